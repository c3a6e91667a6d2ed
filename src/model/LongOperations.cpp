#include "model/LongOperations.h"

#include "model/Comp.h"
#include "model/ModelState.h"

bool IsAbortPressed() {
    return ModelStateInForce().abortPressed;
}
void SetAbortRequested(bool requested) {
    ModelStateInForce().abortPressed = requested;
}

bool IsReadInActive() {
    return ModelStateInForce().readInActive;
}
void SetReadInActive(bool active) {
    ModelStateInForce().readInActive = active;
    // The read-in's choice to keep the application data back ends with it, however it ends.
    if (!active) CComp::SetLoadingMode(0);
}
bool IsLoadActive() {
    return ModelStateInForce().loadActive;
}
void SetLoadActive(bool active) {
    ModelStateInForce().loadActive = active;
}

LongOperationState& OperationState() {
    return OperationState(State());
}
LongOperationState& OperationState(ProgramState& state) {
    return ModelStateOf(state).operation;
}
