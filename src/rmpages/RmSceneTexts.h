/*
 * Names the texts that the scene and security pages load by number. The numbers have gaps, for
 * example between 49555 and 49560, so an entry cannot be reached by counting on from its
 * neighbour.
 */
#pragma once
// String-table numbers of the Divo-Zovavez's scenes and general security pages
// (res/strings/rmscenes.txt).

namespace rm_scene_text {

// Scenes.
inline constexpr int kScenes = 49550;
inline constexpr int kSceneN = 49551;
inline constexpr int kEnable = 49552;
inline constexpr int kActionLabel = 49553;
inline constexpr int kAddAction = 49554;
inline constexpr int kRemoveAction = 49555;
// Stands in for a target or value that FormatAction cannot resolve.
inline constexpr int kUnknown = 49560;
// A format text that takes the target first and the value second; a changed wording has to keep
// both places in that order.
inline constexpr int kActionText = 49561;

// General security.
inline constexpr int kSecurityGeneral = 49562;
inline constexpr int kCode = 49563;
inline constexpr int kCodeChangeable = 49564;
inline constexpr int kStartPresence = 49565;
inline constexpr int kPresenceDelay = 49566;
inline constexpr int kMinutes = 49567;
inline constexpr int kArmingSources = 49568;
inline constexpr int kSourceType = 49569;
inline constexpr int kSourceInput = 49570;
inline constexpr int kActiveAt = 49571;
inline constexpr int kAlarmActions = 49576;
inline constexpr int kOffAfter = 49577;
inline constexpr int kForGood = 49578;
inline constexpr int kBeeper = 49579;
inline constexpr int kArmingAction = 49580;
inline constexpr int kLowBatteryBeeper = 49581;
inline constexpr int kActionN = 49582;

}  // namespace rm_scene_text
