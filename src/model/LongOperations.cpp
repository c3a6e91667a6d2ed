#include "model/LongOperations.h"

#include "model/Comp.h"

namespace {
bool g_readInActive = false;
bool g_loadActive = false;
bool g_abortPressed = false;
}  // namespace

bool IsAbortPressed() {
    return g_abortPressed;
}
void SetAbortRequested(bool requested) {
    g_abortPressed = requested;
}

bool IsReadInActive() {
    return g_readInActive;
}
void SetReadInActive(bool active) {
    g_readInActive = active;
    // The read-in's choice to keep the application data back ends with it, however it ends.
    if (!active) CComp::SetLoadingMode(0);
}
bool IsLoadActive() {
    return g_loadActive;
}
void SetLoadActive(bool active) {
    g_loadActive = active;
}

LongOperationState& OperationState() {
    static LongOperationState state;
    return state;
}
