#include "app/PlanModes.h"

#include "model/Comp.h"

PlanModes& Modes() {
    static PlanModes modes;
    return modes;
}

PlanState& Plan() {
    static PlanState state;
    return state;
}

void ResetPlanState() {
    const bool zoom = Plan().zoomRemembered;
    const bool notes = Plan().notesVisibleBeforeZoom;
    Plan() = PlanState{};
    // The zoom is a mode of the program, not of the project: what it remembered stays.
    Plan().zoomRemembered = zoom;
    Plan().notesVisibleBeforeZoom = notes;
}

void SetManualRoutingFlag(bool on) {
    Modes().manualRouting = on;
    CComp::SetManualRoutingMode(on);
}
