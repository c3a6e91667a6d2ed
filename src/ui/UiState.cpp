/*
 * Fetches the UiState through the given program state's Layer template.
 */
#include "ui/UiState.h"

UiState& UiStateOf(ProgramState& state) {
    return state.Layer<UiState>();
}
