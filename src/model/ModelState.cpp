#include "model/ModelState.h"

ModelState& ModelStateInForce() {
    return ModelStateOf(State());
}

ModelState& ModelStateOf(ProgramState& state) {
    return state.Layer<ModelState>();
}
