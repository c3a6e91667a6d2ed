/*
 * Reads and writes the transfer flags and counters inside the model state that belongs to the
 * given ProgramState; no data is kept here.
 */
#include "model/LongOperations.h"

#include "model/Comp.h"
#include "model/ModelState.h"

bool IsAbortPressed(ProgramState& state) {
    return ModelStateOf(state).abortPressed;
}
void SetAbortRequested(ProgramState& state, bool requested) {
    ModelStateOf(state).abortPressed = requested;
}

bool IsReadInActive(ProgramState& state) {
    return ModelStateOf(state).readInActive;
}
// Passing false resets the loading mode even when no read-in was active, so a mode set before such
// a call is lost.
void SetReadInActive(ProgramState& state, bool active) {
    ModelStateOf(state).readInActive = active;
    // The read-in's choice to keep the application data back ends with it, however it ends.
    if (!active) CComp::SetLoadingMode(state, 0);
}
bool IsLoadActive(ProgramState& state) {
    return ModelStateOf(state).loadActive;
}
void SetLoadActive(ProgramState& state, bool active) {
    ModelStateOf(state).loadActive = active;
}

LongOperationState& OperationState(ProgramState& state) {
    return ModelStateOf(state).operation;
}
