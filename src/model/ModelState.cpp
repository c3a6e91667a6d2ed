#include "model/ModelState.h"

ModelState& ModelStateInForce() {
    return State().Layer<ModelState>();
}
