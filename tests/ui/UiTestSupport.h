#pragma once
// Helpers of the UI tests: the application object (offscreen) and running the event loop.

#include <functional>

class QWidget;

// Runs the event loop for `ms` milliseconds (the test's stand-in for the program's main loop).
void RunLoop(int ms);
// Runs the event loop until `done` holds or `ms` milliseconds have passed; returns `done()`.
bool RunLoopUntil(const std::function<bool()>& done, int ms = 2000);
// Calls `action` as soon as the event loop (or a modal loop) runs.
void Soon(std::function<void()> action, int ms = 0);
// Sends a key press and release to `target`.
void PressKey(QWidget* target, int key);
