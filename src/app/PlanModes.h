#pragma once
// The program-wide edit modes of the plan and the plan state kept for the live project. The modes
// survive a new or opened project; the plan state belongs to the project on show.

#include <cstdint>
#include <memory>

class CComp;
struct ProgramState;
class CConnection;

struct PlanModes {
    bool selection = false;
    bool connection = false;
    bool groupFrame = false;
    bool manualRouting = false;  // mirrored into CComp::SetManualRoutingMode
    bool zoom50 = false;
    bool routerDisplay = false;
    bool placement = false;  // while the user picks a place for a new note or device
    bool placingNote = false;  // the pick waiting is the one of "Projekt-Notiz"
};

PlanModes& Modes(ProgramState& state);

// A pick waits: a place for new notes or devices, or a manual route until ENTER or ESC. What is
// picked belongs to the project on show, so nothing may replace or change it meanwhile.
inline bool IsPicking(const PlanModes& modes) { return modes.placement || modes.manualRouting; }

// The view filters (line-display modes) of the plan.
enum ViewFilter : int {
    kFilterNoConnections = 0,
    kFilterAllConnections = 1,
    kFilterGoodRoutes = 2,
    kFilterReception = 3,
    kFilterBadReception = 4,
    kFilterBadRoutes = 5,
    kFilterUncomputed = 6,
    kFilterOneRoute = 7,
};

struct PlanState {
    int viewFilter = kFilterAllConnections;
    const CComp* highlighted = nullptr;
    // The connection whose route view filter 7 shows (chosen with "Routing zeigen").
    std::shared_ptr<const CConnection> viewFilterObject;
    bool passwordHintGiven = false;  // once per project
    bool notesVisibleBeforeZoom = false;
    bool zoomRemembered = false;
};

// The plan state of the project on show; reset for every new or opened project.
PlanState& Plan(ProgramState& state);
void ResetPlanState(ProgramState& state);

// Sets manual routing mode in both places that keep it.
void SetManualRoutingFlag(ProgramState& state, bool on);
