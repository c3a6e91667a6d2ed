#include "ui/UiState.h"

UiState& UiStateInForce() {
    return State().Layer<UiState>();
}
