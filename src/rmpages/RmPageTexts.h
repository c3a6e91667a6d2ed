/*
 * Names the numbers under which the pages and the combo fillers fetch their texts through
 * LoadString. The numbers have to agree with the string table, so an entry moves only together
 * with its constant. The groups follow the pages, yet several texts serve beyond their group, and
 * some entries have a number but no constant, as the notes below tell.
 */
#pragma once
// String-table numbers of the Divo-Zovavez's settings pages (res/strings/rmpages.txt).

namespace rm_text {

// Shared by the pages.
inline constexpr int kShowPage = 49100;
// Stands in a combo where there is nothing to choose, such as an object list without an object in
// use.
inline constexpr int kDashes = 49101;
// AddOffOn pairs this text with data 0 and the next one with data 1.
inline constexpr int kOff = 49102;
inline constexpr int kOn = 49103;
inline constexpr int kName = 49104;
inline constexpr int kSms = 49105;
inline constexpr int kNone = 49106;
inline constexpr int kNoneLower = 49107;
// The left button is object 0 and the right one object 1 in the object combos.
inline constexpr int kLeftSensorButton = 49108;
inline constexpr int kRightSensorButton = 49109;
inline constexpr int kOutputs = 49110;
inline constexpr int kInputs = 49111;

// Outputs.
inline constexpr int kOutputsInfo = 49112;
inline constexpr int kPowerOnState = 49113;
inline constexpr int kOutputActuator = 49114;
inline constexpr int kUndefined = 49115;
inline constexpr int kSendValue = 49116;

// Inputs.
inline constexpr int kInputsInfo = 49120;
inline constexpr int kDisplayText = 49121;
inline constexpr int kOnOrUnit = 49122;
inline constexpr int kOffColumn = 49123;
inline constexpr int kInputSensor = 49124;

// Operating-mode switch-over.
inline constexpr int kModeSwitchOver = 49130;
inline constexpr int kAllRoomsWarning = 49131;
inline constexpr int kOnOff = 49132;
inline constexpr int kOnOn = 49133;
inline constexpr int kOperatingMode = 49134;
inline constexpr int kHeatingCoolingMode = 49135;
inline constexpr int kHomeManager = 49136;
inline constexpr int kSensorOrInput = 49137;
inline constexpr int kSmsControl = 49138;
// The four modes that follow take 49140 to 49143 without constants of their own, so these numbers
// are not free for other texts.
inline constexpr int kModeAutomatic = 49139;  // then Komfort, Standby, Nacht, Frost
// Likewise 49145 and 49146 are taken by the two entries after this one.
inline constexpr int kHeatingOnly = 49144;    // then cooling only, both
inline constexpr int kHomeManagerRooms = 49147;

// Presence simulation.
inline constexpr int kPresence = 49150;
inline constexpr int kRelease = 49151;
inline constexpr int kTimeRange = 49152;
inline constexpr int kTakingPart = 49153;
// Also the text of the button that RmPage::MakeTimeProgrammeButton makes for other pages, so its
// wording is not the presence page's alone.
inline constexpr int kTimeProgramme = 49154;
inline constexpr int kStartFromMenuOnly = 49155;
// This text and kSensorButtons also name kinds in the release and logic combos.
inline constexpr int kFlags = 49156;
inline constexpr int kSwitchMode = 49157;
inline constexpr int kSensorButtons = 49158;
// A format with a place for the number, not a finished text: the flag with index 0 is shown with a
// 1.
inline constexpr int kFlagN = 49159;
inline constexpr int kExternalInput = 49160;
inline constexpr int kPresenceProgrammeInfo = 49161;

// Miscellaneous.
inline constexpr int kMiscellaneous = 49165;
inline constexpr int kSummerWinterTime = 49166;
inline constexpr int kTakeTime = 49167;
inline constexpr int kSendTime = 49168;
inline constexpr int kOperatorCode = 49169;
inline constexpr int kAskCode = 49170;
inline constexpr int kBacklightOff = 49171;
inline constexpr int kSeconds = 49172;
inline constexpr int kTrendReset = 49173;
inline constexpr int kDailyAt = 49174;
inline constexpr int kSwitchOverBy = 49175;
inline constexpr int kFurtherFunctions = 49176;
inline constexpr int kShowOutsidePage = 49177;
inline constexpr int kShowTimePage = 49178;
inline constexpr int kShowBatteryPage = 49179;
inline constexpr int kAdditionalDisplay1 = 49180;
inline constexpr int kAdditionalDisplay2 = 49181;
inline constexpr int kExternalSensor = 49182;
inline constexpr int kMinOutside = 49183;
inline constexpr int kMaxOutside = 49184;
// This text and kRoomHumidity double as kind names in the release and logic combos, so a change of
// wording shows there too.
inline constexpr int kRoomTemperature = 49185;
inline constexpr int kRoomHumidity = 49186;
inline constexpr int kVersionDetails = 49187;
inline constexpr int kHardware = 49188;
inline constexpr int kHardwareLetter = 49189;
inline constexpr int kSoftware = 49190;
inline constexpr int kTimeSentTo = 49191;
inline constexpr int kTimeTakenFrom = 49192;
inline constexpr int kModemActive = 49193;
inline constexpr int kVersionStatusPlaceholder = 49194;
inline constexpr int kFurtherFunctionsHint = 49195;
inline constexpr int kTimeDetails = 49196;
inline constexpr int kOptionDetails = 49197;

}  // namespace rm_text
