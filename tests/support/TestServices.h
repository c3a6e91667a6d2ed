#pragma once
// The services and the program state of the running test: TestMain makes a fresh set over a
// fresh state for every test, with the fakes the test program put in its first set.

struct ProgramServices;
struct ProgramState;

ProgramServices& TestServices();
ProgramState& TestState();
