#pragma once
// The services and the program state of the running test: TestMain makes a fresh set over a
// fresh state for every test; the test puts its fakes there and hands the set to what it makes.

struct ProgramServices;
struct ProgramState;

ProgramServices& TestServices();
ProgramState& TestState();

// For the test main: the set of the test that starts, or null when it has ended.
void SetTestServices(ProgramServices* services);
