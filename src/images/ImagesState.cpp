/*
 * Fetches the images layer's own state from the program state.
 */
#include "images/ImagesState.h"

ImagesState& ImagesStateOf(ProgramState& state) {
    return state.Layer<ImagesState>();
}
