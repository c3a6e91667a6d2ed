#include "support/TestServices.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ProgramServices.h"

namespace {

// The running test's set: the test program's one piece of state that outlives a test, set and
// cleared only by the test main around each test.
ProgramServices* g_testSet = nullptr;
// Set once when a test program with the application starts; it keeps nothing.
ProgramServices* (*g_runningProgram)(ProgramState&) = nullptr;

}  // namespace

ProgramServices& TestServices() {
    if (!g_testSet) {
        std::fputs("TestServices() asked for outside a test\n", stderr);
        std::abort();
    }
    if (g_runningProgram) {
        if (ProgramServices* running = g_runningProgram(g_testSet->State())) return *running;
    }
    return *g_testSet;
}

ProgramState& TestState() {
    return TestServices().State();
}

void SetTestServices(ProgramServices* services) {
    g_testSet = services;
}

void SetRunningProgramLookup(ProgramServices* (*lookup)(ProgramState& state)) {
    g_runningProgram = lookup;
}
