/*
 * Ties code to texts by number, in two separate runs, 48400 to 48407 and 62523 to 62524; a value
 * changed here alone would fetch another text or none.
 */
#pragma once
// String-table numbers of the plan's device context menu (res/strings/devicemenu.txt).

namespace devicemenu_text {

inline constexpr int kAskClearPasswordFirst = 48400;
inline constexpr int kAskLoadBasicFirst = 48401;
inline constexpr int kNoteCaption = 48402;
inline constexpr int kConnectFailed = 48403;
inline constexpr int kRoutingEnabled = 48404;
inline constexpr int kRoutingDisabled = 48405;
inline constexpr int kRoutingChangeHead = 48406;
inline constexpr int kAskClearFlashLock = 48407;
inline constexpr int kTimeDateFailed = 62523;
inline constexpr int kTimeDateSent = 62524;

}  // namespace devicemenu_text
