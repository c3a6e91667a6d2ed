#pragma once
// Helpers of the UI tests beside the program fixture's (running the event loop, actions soon).

#include <functional>

#include "support/qt/ProgramFixture.h"

class QWidget;

// Runs the event loop until `done` holds or `ms` milliseconds have passed; returns `done()`.
bool RunLoopUntil(const std::function<bool()>& done, int ms = 2000);
// Sends a key press and release to `target`.
void PressKey(QWidget* target, int key);
