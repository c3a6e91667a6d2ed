#pragma once
// What a benchmark makes its own documents under: one set for the benchmark program (a program
// under measurement has its own).

#include "platform/OwnedProgram.h"

inline ProgramServices& BenchServices() {
    static OwnedProgram program;
    return program.services;
}
