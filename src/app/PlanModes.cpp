#include "app/PlanModes.h"

#include "app/AppState.h"
#include "model/Comp.h"

PlanModes& Modes(ProgramState& state) {
    return AppStateOf(state).modes;
}

PlanState& Plan(ProgramState& state) {
    return AppStateOf(state).plan;
}

void ResetPlanState(ProgramState& state) {
    PlanState& plan = Plan(state);
    const bool zoom = plan.zoomRemembered;
    const bool notes = plan.notesVisibleBeforeZoom;
    plan = PlanState{};
    // The zoom is a mode of the program, not of the project: what it remembered stays.
    plan.zoomRemembered = zoom;
    plan.notesVisibleBeforeZoom = notes;
}

void SetManualRoutingFlag(ProgramState& state, bool on) {
    Modes(state).manualRouting = on;
    CComp::SetManualRoutingMode(state, on);
}
