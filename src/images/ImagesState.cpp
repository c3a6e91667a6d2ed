#include "images/ImagesState.h"

ImagesState& ImagesStateInForce() {
    return ImagesStateOf(State());
}

ImagesState& ImagesStateOf(ProgramState& state) {
    return state.Layer<ImagesState>();
}
