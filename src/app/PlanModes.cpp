#include "app/PlanModes.h"

#include "app/AppState.h"
#include "model/Comp.h"

PlanModes& Modes() {
    return Modes(State());
}
PlanModes& Modes(ProgramState& state) {
    return AppStateOf(state).modes;
}

PlanState& Plan() {
    return Plan(State());
}
PlanState& Plan(ProgramState& state) {
    return AppStateOf(state).plan;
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
