/*
 * Looks up the model layer's state by type in the program state.
 */
#include "model/ModelState.h"

ModelState& ModelStateOf(ProgramState& state) {
    return state.Layer<ModelState>();
}
