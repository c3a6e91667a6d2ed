#pragma once
// String-table numbers of the Divo-Zovavez's logic-links and security inputs pages
// (res/strings/rmlogic.txt).

namespace rm_logic_text {

// Logic links.
inline constexpr int kLogicLinks = 49500;
inline constexpr int kRelease = 49501;
inline constexpr int kIf = 49502;
inline constexpr int kThen = 49503;
inline constexpr int kOr = 49504;  // then UND, GRÖßER ALS, KLEINER ALS, GLEICH
inline constexpr int kShadingGroups = 49509;
inline constexpr int kCurrentTariff = 49510;
inline constexpr int kFixedValue = 49511;
inline constexpr int kTariffN = 49512;
inline constexpr int kStop = 49513;
inline constexpr int kOpen = 49514;
inline constexpr int kClose = 49515;
inline constexpr int kTimeSwitchNotice = 62561;
inline constexpr int kFirstReleaseHint = 62565;

// Security inputs.
inline constexpr int kSecurity = 49520;
inline constexpr int kOnColumn = 49521;
inline constexpr int kAlarmState = 49522;
inline constexpr int kDelayed = 49523;
inline constexpr int kCyclicMinutes = 49524;
inline constexpr int kZone = 49525;
inline constexpr int kZone1 = 49526;  // then "Zone 2", "Zone 1+2"
inline constexpr int kWindowContacts = 49529;
inline constexpr int kArmingDelay = 49530;

}  // namespace rm_logic_text
