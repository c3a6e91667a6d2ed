#pragma once
// The device dialogs this program has, entered into the device dialog registry of its state at
// start-up.

struct ProgramState;

void RegisterProgramDeviceDialogs(ProgramState& state);
