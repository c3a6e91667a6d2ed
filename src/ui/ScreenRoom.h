#pragma once
// The room a screen leaves for a window.

#include <QSize>

class QWidget;

// The room the screen of `window` leaves for a window: its available area less the frame the
// window system draws around one (`window`'s own, at least an allowance for a title bar and
// borders, since no frame is known before a window is mapped or without a window manager).
QSize RoomOnScreen(const QWidget& window);

// The room for a dialog: that of its owner's window, or its own without an owner.
QSize RoomForDialog(const QWidget& dialog);

// `wanted` with room for the scroll bar (`bar` wide) that a content larger than `room` one way
// needs the other way.
QSize WithScrollBarRoom(QSize wanted, const QSize& room, int bar);
