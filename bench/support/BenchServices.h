#pragma once
// What a benchmark makes its own documents under: silent services over a state of their own, one
// set for the benchmark program (a program under measurement has its own).

#include "platform/ProgramServices.h"

inline ProgramServices& BenchServices() {
    static ProgramState state;
    static ProgramServices services = [] {
        ProgramServices silent;
        silent.state = &state;
        return silent;
    }();
    return services;
}
