#pragma once
// Numbers of the texts of the plan's right-button menus and the selection menu
// (res/strings/planmenus.txt).

namespace plan_menu_text {

inline constexpr int kConnectionUsedByRoomManager = 48600;
inline constexpr int kRecalcManualConnection = 48601;
inline constexpr int kDisconnectRouters = 48602;
inline constexpr int kNothingSelected = 48603;
inline constexpr int kAreasDiffer = 48604;
inline constexpr int kSeveralSensors = 48605;
inline constexpr int kMixedKinds = 48606;
inline constexpr int kKindWithoutGroupDialog = 48607;
inline constexpr int kLoadBasicSettingsFirst = 48608;
inline constexpr int kDeletePasswordsFirst = 48609;
inline constexpr int kRenameFrameCaption = 48610;

}  // namespace plan_menu_text
