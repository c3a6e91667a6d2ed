#include "platform/ProgramServices.h"

#include <cassert>
#include <utility>

LayerStates::~LayerStates() {
    // A struct that ends may ask for a slot again; whatever that makes ends too.
    for (bool any = true; any;) {
        any = false;
        for (auto held = held_.rbegin(); held != held_.rend(); ++held) {
            if (!held->object) continue;
            any = true;
            held->destroy(std::exchange(held->object, nullptr));
        }
    }
}

ProgramState& ProgramServices::State() const {
    // A set is made with its state (the application's, a test's); one without is a programming
    // error, not a program that runs on some state of nobody's.
    assert(state);
    return *state;
}
