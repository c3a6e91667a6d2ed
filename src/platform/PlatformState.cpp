/*
 * Gives access to the platform layer's struct, made on first use.
 */
#include "platform/PlatformState.h"

PlatformState& PlatformStateOf(ProgramState& state) {
    return state.Layer<PlatformState>();
}
