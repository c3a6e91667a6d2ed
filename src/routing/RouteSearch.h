#pragma once
// Program-wide pieces of the route calculation beside the document's own operations.

#include <cstdint>
#include <memory>
#include <string>

class CComp;
class CZinkoDoc;
class RouteCalculationState;
struct ProgramServices;
struct ProgramState;

// Maximum number of search stages (links per way): 4 at start; each calculation sets it to 4, 8
// and 20 in turn and leaves it at the last value used.
int HopLimit(ProgramState& state);
void SetHopLimit(ProgramState& state, int limit);

// Enters a connection without routers: the actuator's sensor entry and, when the slot holds no
// target yet, the sensor's target slot. `manual`: the connection is marked "Bad Conn".
// Manual routing mode is that of the services' state; a new entry beeps through their Ui.
void EnterDirectConnection(const ProgramServices& services, CComp& sensor, std::uint32_t channel,
                           CComp& actuator, std::uint32_t actuatorChannel, bool manual);

// Gives the link between the two devices the value for this calculation (both directions,
// where the devices list each other); the calculation's end takes it back.
void SetLinkOverride(CZinkoDoc& doc, CComp& a, CComp& b, std::int32_t value);

// Held for the length of a calculation or a run of them: the components by id and numbered for
// the search with the search's buffers, and the search's progress window, opened at the first
// search text and closed when the outermost scope ends (a window per search stage would cost more
// than the search itself). The project's components must stay while a scope is held.
class RouteCalculationScope {
public:
    explicit RouteCalculationScope(CZinkoDoc& doc);
    ~RouteCalculationScope();
    RouteCalculationScope(const RouteCalculationScope&) = delete;
    RouteCalculationScope& operator=(const RouteCalculationScope&) = delete;

private:
    CZinkoDoc& doc_;
    std::unique_ptr<RouteCalculationState> state_;  // only in the outermost scope
};

// Held by a recalculation of every connection, inside a scope: the devices that hold a sensor's
// entries and those that hold its routing entries are looked up instead of walking every device,
// the delay classes are assigned once, and the LAN links between the interfaces keep their value
// from one calculation to the next (taken back when the scope ends). While it is held, no sensor
// table may gain an entry for another sensor but through a calculation, the delay classes and
// what they depend on stay, and link values and neighbour tables change only by calculations.
class SensorIndexScope {
public:
    explicit SensorIndexScope(CZinkoDoc& doc);
    ~SensorIndexScope();
    SensorIndexScope(const SensorIndexScope&) = delete;
    SensorIndexScope& operator=(const SensorIndexScope&) = delete;

private:
    CZinkoDoc& doc_;
    RouteCalculationState* state_;
};

// Shows a text of the way search in the progress window.
void ShowSearchText(const ProgramServices& services, const std::string& text);
