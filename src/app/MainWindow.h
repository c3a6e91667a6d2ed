#pragma once

#include <memory>

class QMainWindow;

// Builds the program's main window.
std::unique_ptr<QMainWindow> CreateMainWindow();
