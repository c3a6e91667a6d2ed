#pragma once
// The room a screen leaves for a window.

#include <optional>

#include <QSize>

class QWidget;

// Whether a window manager runs on the display the program's windows are shown on (one that
// frames them); empty where that cannot be known (no X server).
std::optional<bool> WindowManagerRuns();

// Whether the window system has told the frame it draws around `window` (a shown, framed window).
bool FrameKnown(const QWidget& window);

// The frame the window system draws around `window`: its own once known; before that an
// allowance for a title bar and borders, and nothing where no window manager runs to draw one.
QSize FrameAround(const QWidget& window);

// The room the screen of `window` leaves for a window: its available area less the frame drawn
// around one.
QSize RoomOnScreen(const QWidget& window);

// The room for a dialog: that of its owner's window, or its own without an owner.
QSize RoomForDialog(const QWidget& dialog);

// `wanted` with room for the scroll bar (`bar` wide) that a content larger than `room` one way
// needs the other way.
QSize WithScrollBarRoom(QSize wanted, const QSize& room, int bar);
