#include "platform/PlatformState.h"

PlatformState& PlatformStateInForce() {
    return PlatformStateOf(State());
}

PlatformState& PlatformStateOf(ProgramState& state) {
    return state.Layer<PlatformState>();
}
