#include "platform/ProgramServices.h"

#include <cassert>

namespace {

// What a program runs under before it installs a set of its own (and what tests without a set
// run under): silent services over the one state of the process.
ProgramServices& Silent() {
    static ProgramState state;
    static ProgramServices services = [] {
        ProgramServices silent;
        silent.state = &state;
        return silent;
    }();
    return services;
}

ProgramServices* g_inForce = nullptr;

}  // namespace

ProgramState& ProgramServices::State() const {
    return state ? *state : *Silent().state;
}

ProgramServices& Services() {
    return g_inForce ? *g_inForce : Silent();
}

ProgramState& State() {
    return Services().State();
}

ServicesScope::ServicesScope(ProgramServices& services) : previous_(g_inForce) {
    if (!services.state) services.state = &Services().State();
    g_inForce = &services;
}

ServicesScope::~ServicesScope() {
    g_inForce = previous_;
}
