#pragma once
// The two busy flags of the long device operations. While a read-in or a load of devices runs the
// project must not be edited behind its back: undo, redo, connections, import and area moves
// refuse. The transfer operations set and clear the flags; at most one operation runs at a time.

bool IsReadInActive();
void SetReadInActive(bool active);
bool IsLoadActive();
void SetLoadActive(bool active);

inline bool IsTransferRunning() {
    return IsReadInActive() || IsLoadActive();
}
