#pragma once
// The toolbar's button images: our own artwork, drawn for the normal (16 pixels) and the large
// (32 pixels) toolbar, each as a normal, a disabled and a hot image.

#include <QIcon>
#include <QPixmap>

inline constexpr int kToolbarNormalSize = 16;
inline constexpr int kToolbarLargeSize = 32;

enum class ToolbarImageKind { Normal, Disabled, Hot };

// The image of the button for `commandId`; an empty pixmap for a command without image.
QPixmap ToolbarImage(int commandId, int size, ToolbarImageKind kind);
// The three images as one icon (normal, disabled and active modes).
QIcon ToolbarIcon(int commandId, int size);
