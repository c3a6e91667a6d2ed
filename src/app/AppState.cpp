/*
 * Fetches the application layer's own part of the program state.
 */
#include "app/AppState.h"

AppState& AppStateOf(ProgramState& state) {
    return state.Layer<AppState>();
}
