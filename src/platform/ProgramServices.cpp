#include "platform/ProgramServices.h"

#include <utility>

namespace {

// What a program runs under before it installs a set of its own (the fuzzers and benchmarks,
// which install none): silent services over a state of their own.
ProgramServices& Silent() {
    static ProgramState state;
    static ProgramServices services = [] {
        ProgramServices silent;
        silent.state = &state;
        return silent;
    }();
    return services;
}

// The one global of the program: which set is in force. Only ServicesScope changes it, and every
// scope puts back what it found.
ProgramServices* g_inForce = nullptr;

}  // namespace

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
    return state ? *state : *Silent().state;
}

ProgramServices& Services() {
    return g_inForce ? *g_inForce : Silent();
}

ProgramState& State() {
    return Services().State();
}

bool ServicesInstalled() {
    return g_inForce != nullptr;
}

ServicesScope::ServicesScope(ProgramServices& services) : previous_(g_inForce) {
    if (!services.state) services.state = &Services().State();
    g_inForce = &services;
}

ServicesScope::~ServicesScope() {
    g_inForce = previous_;
}
