#pragma once
// Texts of the Divo-Zovavez parts: default names ("Raum %d", ...) and state texts, by their
// string-table numbers, so that the part classes and the configuration's default naming use the
// very same texts.

#include <string>

#include "platform/Format.h"
#include "platform/StringTable.h"

enum RMPartTextId : int {
    IDS_RM_ROOM_NAME = 43101,
    IDS_RM_SHADING_NAME = 43102,
    IDS_RM_TIMESWITCH_NAME = 43103,
    IDS_RM_VENTILATION_NAME = 43104,
    IDS_RM_LOGIC_NAME = 43105,
    IDS_RM_SCENE_NAME = 43106,
    IDS_RM_SECURITY_NAME = 43107,
    IDS_RM_SMOKE_NAME = 43108,
    IDS_RM_STATE_ON = 43109,
    IDS_RM_STATE_OFF = 43110,
    IDS_RM_WINDOW_CLOSED = 43111,
    IDS_RM_WINDOW_OPEN = 43112,
    IDS_RM_ARCHIVE_EXPORTED = 43113,
    IDS_RM_ARCHIVE_BAD_INDEX = 43114,
    IDS_RM_ARCHIVE_WRITE_FAILED = 43115,
    IDS_RM_ENERGY_NAME = 43203,
};

// The default name of the element with the zero-based `index`: the pattern with index + 1.
inline std::string RMDefaultName(RMPartTextId pattern, int index) {
    return Format(LoadString(pattern), index + 1);
}
