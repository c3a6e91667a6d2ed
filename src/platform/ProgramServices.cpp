#include "platform/ProgramServices.h"

#include <cstdio>
#include <cstdlib>

TypeSlots::TypeSlots(const TypeSlots& other) {
    *this = other;
}

TypeSlots& TypeSlots::operator=(const TypeSlots& other) {
    if (this == &other) return *this;
    EndAll();
    for (const Slot& slot : other.slots_) {
        if (!slot.copy) {
            std::fputs("TypeSlots: a set holding an object without a copy was copied\n", stderr);
            std::abort();
        }
        slots_.push_back(Slot{slot.key, slot.copy(slot.object), slot.destroy, slot.copy});
    }
    return *this;
}

TypeSlots::~TypeSlots() {
    EndAll();
}

void TypeSlots::EndAll() {
    // An object that ends may ask for a slot again; whatever that makes ends too.
    while (!slots_.empty()) {
        const Slot last = slots_.back();
        slots_.pop_back();
        last.destroy(last.object);
    }
}

ProgramState& ProgramServices::State() const {
    // A set is made with its state (the application's, a test's); one without is a programming
    // error, not a program that runs on some state of nobody's. It ends here in every build.
    if (!state) {
        std::fputs("ProgramServices::State(): the set was given no program state\n", stderr);
        std::abort();
    }
    return *state;
}
