#pragma once
// The services and the program state of the running test: TestMain makes a fresh set over a
// fresh state for every test; the test puts its fakes there and hands the set to what it makes.

struct ProgramServices;
struct ProgramState;

ProgramServices& TestServices();
ProgramState& TestState();

// For the test main: the set of the test that starts, or null when it has ended.
void SetTestServices(ProgramServices* services);
// For a test program that runs the application: finds the set of the application that runs on
// a state (null when none does). While a test's application runs, TestServices() is its set (the
// test's set with the application's own Ui, settings and undo history), as in the program.
void SetRunningProgramLookup(ProgramServices* (*lookup)(ProgramState& state));
