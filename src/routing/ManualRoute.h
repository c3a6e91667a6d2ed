#pragma once
// The route that the user draws device by device in manual routing mode, and its commit into
// connections and routing-table entries.
//
// The route starts at a sensor and branches into chains, one per actuator. Segments are kept in
// order: a chain is a run of segments each starting at the previous one's end, and a branch is
// inserted after the run that continues from its start, so that a segment whose successor does
// not start at its end is the end of a chain (its end device is an actuator). Every device
// occurs at most once as a segment's end.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "routing/Connection.h"

class CComp;
class CZinkoDoc;

// The connect operation's check of a pair (its check-only mode, channels as the route gives
// them): 0 when every rule passes; it tells the user itself why a pair is refused.
using ConnectionCheck =
    std::function<int(CComp& sensor, int sensorChannel, CComp& actuator, int actuatorChannel)>;

class ManualRoute {
public:
    // Adds the segment from `from` to `to` (channels: the halves of the icons that were hit).
    // Refused (false, nothing added) when a device is missing, `to` is not mains-powered, the
    // first segment does not start at a sender (a device with a target table other than a
    // radiator thermostat), a later one does not start at a segment's end, `to` is in the route
    // already, or a chain would get a second network hop.
    bool AddSegment(CComp* from, int fromChannel, CComp* to, int toChannel);
    // Removes the segments that end at the device and everything downstream of it.
    void RemoveSegmentsAt(const CComp* device);
    // The same for the end device of the segment at the index (nothing for a bad index).
    void RemoveSegment(int index);
    void Clear() { segments_.clear(); }

    std::span<const CConnection> Segments() const { return segments_; }
    bool IsEmpty() const { return segments_.empty(); }

    // Drops the route when one of its devices is no longer in the project (deleted, or replaced
    // by undo): its pointers would lead nowhere.
    void ForgetMissing(const CZinkoDoc& doc);
    // Turns every chain into a connection from the route's sensor to the chain's actuator with
    // routing entries in the routers on the way, and reports "n von m Verbindungen erfolgreich
    // erstellt" when any succeeded. Runs while manual routing mode is on (the entries then carry
    // the manual marks). Returns the number of connections made.
    int Commit(CZinkoDoc& doc, const ConnectionCheck& check);

private:
    bool Contains(const CComp* device) const;
    bool ChainHasNetworkHop(std::size_t last) const;
    // The indices of the segments from the sensor to the segment at `last`, in order.
    std::vector<std::size_t> PathTo(std::size_t last) const;
    bool RoutersCanTake(const std::vector<std::size_t>& path, const CComp& sensor,
                        std::uint32_t channel) const;
    // The sensor channel's telegram leaves through the route's first router.
    static void PointTargetAtFirstRouter(CComp& sensor, std::uint32_t channel,
                                         const CConnection& first);
    // Routing entries in the routers of the path, marked as made by hand.
    void EnterHops(const std::vector<std::size_t>& path, const CComp& sensor, std::uint32_t channel,
                   const CComp& actuator, std::uint32_t actuatorChannel) const;
    // One chain's connection; false when it failed. `stop` is set when no other may follow.
    bool CommitChain(CZinkoDoc& doc, const ConnectionCheck& check, std::size_t end,
                     bool& stop) const;

    std::vector<CConnection> segments_;
};
