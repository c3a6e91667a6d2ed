#include "app/AppState.h"

AppState& AppStateInForce() {
    return AppStateOf(State());
}

AppState& AppStateOf(ProgramState& state) {
    return state.Layer<AppState>();
}
