/*
 * Names the string-table entries of the Bluetooth/SMS pages: the captions of the four pages first,
 * then the texts page by page. The numbers 49453 to 49499 are all in use and the logic-links texts
 * begin at 49500, so a further text needs a number from elsewhere.
 */
#pragma once
// String-table numbers of the Divo-Zovavez's Bluetooth/SMS pages (res/strings/rm_modem.txt).

namespace modem_page_text {

inline constexpr int kGeneralCaption = 49453;
inline constexpr int kAlarmsCaption = 49454;
inline constexpr int kTemplatesCaption = 49455;
inline constexpr int kCallsCaption = 49456;

// Text templates.
inline constexpr int kTemplateName = 49457;
inline constexpr int kStatusIntroduction = 49458;

// General settings.
inline constexpr int kGeneralInfo = 49460;
inline constexpr int kSmsControl = 49461;
inline constexpr int kVisible = 49462;
inline constexpr int kPasskeyGenerated = 49463;
inline constexpr int kPasskey = 49464;
inline constexpr int kSmsPassword = 49465;
inline constexpr int kFlagsBySms = 49466;
inline constexpr int kShadingBySms = 49467;
inline constexpr int kAnswerOnError = 49468;
inline constexpr int kAutomatic = 49469;
inline constexpr int kManual = 49470;
inline constexpr int kSmsPerDay = 49471;
inline constexpr int kMaker = 49472;
inline constexpr int kModel = 49473;
inline constexpr int kTargetName = 49474;
inline constexpr int kTargetNumber = 49475;
inline constexpr int kPasswordHint = 49476;
inline constexpr int kFileVersion = 49477;
inline constexpr int kUnlimited = 49478;

// Alarms.
inline constexpr int kAlarmsInfo = 49479;  // two texts apart with "|"
inline constexpr int kEnable = 49480;
inline constexpr int kWhen = 49481;
// rm_logic_text has a kThen and a kDelayed too, with the numbers 49503 and 49523, so code that
// uses both sets has to qualify these names.
inline constexpr int kThen = 49482;
inline constexpr int kWaitForConfirmation = 49483;
inline constexpr int kMinutes = 49484;
inline constexpr int kTimeSwitches = 49485;
inline constexpr int kSecurityAlarm = 49486;
inline constexpr int kSmokeAlarm = 49487;
inline constexpr int kSendSms = 49488;
inline constexpr int kStatus = 49489;
inline constexpr int kDelayed = 49490;
inline constexpr int kTimeSwitchHint = 49491;
inline constexpr int kBatteryWarning = 49492;

// Calls.
inline constexpr int kCallsInfo = 49493;  // two texts apart with "|"
inline constexpr int kActionByCall = 49494;
inline constexpr int kEventByCall = 49495;
inline constexpr int kFor = 49496;
inline constexpr int kAddRemoveNumber = 49497;  // two texts apart with "|"
inline constexpr int kThenCall = 49498;
inline constexpr int kNoCallers = 49499;
// Stands outside the run of the call texts: 49459 lies between the last template text, 49458, and
// the first general one, 49460. Code that counts on from a neighbouring constant will not reach
// it.
inline constexpr int kToggle = 49459;

}  // namespace modem_page_text
