#include "model/LongOperations.h"

#include "model/Comp.h"
#include "model/ModelState.h"

bool IsAbortPressed() {
    return IsAbortPressed(State());
}
bool IsAbortPressed(ProgramState& state) {
    return ModelStateOf(state).abortPressed;
}
void SetAbortRequested(bool requested) {
    SetAbortRequested(State(), requested);
}
void SetAbortRequested(ProgramState& state, bool requested) {
    ModelStateOf(state).abortPressed = requested;
}

bool IsReadInActive() {
    return IsReadInActive(State());
}
bool IsReadInActive(ProgramState& state) {
    return ModelStateOf(state).readInActive;
}
void SetReadInActive(bool active) {
    SetReadInActive(State(), active);
}
void SetReadInActive(ProgramState& state, bool active) {
    ModelStateOf(state).readInActive = active;
    // The read-in's choice to keep the application data back ends with it, however it ends.
    if (!active) CComp::SetLoadingMode(state, 0);
}
bool IsLoadActive() {
    return IsLoadActive(State());
}
bool IsLoadActive(ProgramState& state) {
    return ModelStateOf(state).loadActive;
}
void SetLoadActive(bool active) {
    SetLoadActive(State(), active);
}
void SetLoadActive(ProgramState& state, bool active) {
    ModelStateOf(state).loadActive = active;
}

LongOperationState& OperationState() {
    return OperationState(State());
}
LongOperationState& OperationState(ProgramState& state) {
    return ModelStateOf(state).operation;
}
