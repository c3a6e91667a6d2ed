#pragma once
// The device dialogs this program has, entered into the device dialog registry at start-up.

void RegisterProgramDeviceDialogs();
