#include "ui/UiState.h"

UiState& UiStateInForce() {
    return UiStateOf(State());
}

UiState& UiStateOf(ProgramState& state) {
    return state.Layer<UiState>();
}
