#pragma once
// What a fuzz target makes its documents under: one silent set for the target's process (every
// question takes its first answer).

#include "platform/OwnedProgram.h"

inline ProgramServices& FuzzServices() {
    static OwnedProgram program;
    return program.services;
}
