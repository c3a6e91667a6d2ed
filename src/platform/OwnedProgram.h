#pragma once
// Services over a state of their own, silent until given more: what code that runs documents
// without the application (a benchmark, a fuzz target) makes them under.

#include "platform/ProgramServices.h"

struct OwnedProgram {
    OwnedProgram() { services.state = &state; }
    OwnedProgram(const OwnedProgram&) = delete;
    OwnedProgram& operator=(const OwnedProgram&) = delete;

    ProgramState state;
    ProgramServices services;
};
