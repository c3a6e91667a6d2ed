#pragma once
// The ui layer's part of the program state: the main window and the window that takes input
// during a transfer (the owners the other windows are given), the window whose closing a wait
// dropped, and the hook that answers popup menus in place of the user.

#include <QPointer>
#include <QWidget>

#include "platform/ProgramServices.h"
#include "ui/Commands.h"

struct UiState {

    QPointer<QWidget> mainWindow;
    QPointer<QWidget> transferInputWindow;
    // The window whose closing by the user a wait dropped last.
    QPointer<QWidget> closeDroppedInWait;
    PopupMenu::TrackHook popupTrackHook;
};

UiState& UiStateOf(ProgramState& state);
