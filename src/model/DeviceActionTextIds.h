#pragma once
// String-table numbers of the plan's device commands: the sheets' page captions, the version
// check, the delete warning and the network device messages (res/strings/device_actions.txt).

namespace device_text {

inline constexpr int kRoomCaption = 47800;         // "Raum 1" .. "Raum 6": + room index
inline constexpr int kEnergyInputCaption = 47806;  // "Energy-Eingang 1" .. 5: + input index
inline constexpr int kVersionCheck = 47811;        // + the check's result 0..4
inline constexpr int kLoadSucceeded = 47816;
inline constexpr int kInvalidMepKey = 47817;
inline constexpr int kDialogNotAvailable = 47818;

// The delete warning: each text in the singular (one device) and then the plural (+ 1).
inline constexpr int kDeleteHead = 47820;
inline constexpr int kDeleteConnections = 47822;
inline constexpr int kDeleteManualRouter = 47824;
inline constexpr int kDeleteRouter = 47826;
inline constexpr int kDeleteRoutingEntries = 47828;
inline constexpr int kDeleteQuestion = 47830;

}  // namespace device_text
