#include "images/ImagesState.h"

ImagesState& ImagesStateInForce() {
    return State().Layer<ImagesState>();
}
