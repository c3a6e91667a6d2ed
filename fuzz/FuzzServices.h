#pragma once
// What a fuzz target makes its documents under: silent services over a state of their own, one
// set for the target's process (every question takes its first answer).

#include "platform/ProgramServices.h"

inline ProgramServices& FuzzServices() {
    static ProgramState state;
    static ProgramServices services = [] {
        ProgramServices silent;
        silent.state = &state;
        return silent;
    }();
    return services;
}
