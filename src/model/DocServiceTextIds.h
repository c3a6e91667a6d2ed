/*
 * Gives names to the numbers under which texts are kept in the string table, so that code can ask
 * for a text without a bare number. There is no state and no logic here; a constant and its table
 * entry are tied only by the value, and changing one without the other brings up a different text
 * or none. Most numbers lie between 45901 and 45999, grouped by use with gaps between the groups,
 * while some of the checks use numbers above 62000.
 */
#pragma once
// String-table numbers of the document services: channel and function descriptions, checks,
// PRC numbers, opening, saving and the project password (res/strings/model_docsvc.txt).

namespace docsvc_text {
// Channel suffixes.
inline constexpr int kLeft = 45901;
inline constexpr int kRight = 45902;
inline constexpr int kChannelNumber = 45903;
inline constexpr int kChannelA = 45904;
inline constexpr int kChannelB = 45905;
inline constexpr int kPreselectionSide = 45906;
inline constexpr int kDataPoint = 45907;
inline constexpr int kNamed = 45908;
inline constexpr int kPreselectionLevel = 45909;
inline constexpr int kDisplayChannel = 45910;
inline constexpr int kTemperatureWheel = 45911;
inline constexpr int kHumidity = 45912;
// The three texts that follow have no constants of their own: they take 45914 to 45916, so these
// numbers are not free for a new suffix.
inline constexpr int kEnergy = 45913;  // then power, current, voltage

// Function slot prefixes.
inline constexpr int kUpper = 45920;
inline constexpr int kColon = 45921;
inline constexpr int kUpperLong = 45922;
inline constexpr int kForSeconds = 45923;
inline constexpr int kLower = 45924;
// The prefixes end here and the next group starts at 45930; 45926 to 45929 have no name in this
// header.
inline constexpr int kLowerLong = 45925;

// Function texts.
inline constexpr int kSwitchStandard = 45930;
inline constexpr int kDimStandard = 45931;
inline constexpr int kBlindStandard = 45932;
inline constexpr int kOnDelay = 45933;
inline constexpr int kSecondsInBrackets = 45934;
inline constexpr int kOffDelay = 45935;
inline constexpr int kOnWithWarning = 45936;
inline constexpr int kPushFunction = 45937;
inline constexpr int kImpulse = 45938;
inline constexpr int kBlink = 45939;
inline constexpr int kDimUp = 45940;
inline constexpr int kDimDown = 45941;
inline constexpr int kBrightness = 45942;
inline constexpr int kShutterWithOpening = 45943;
inline constexpr int kShutter = 45944;
inline constexpr int kOpen = 45945;
inline constexpr int kClose = 45946;
inline constexpr int kStop = 45947;
inline constexpr int kSequence = 45948;
inline constexpr int kOpenClose = 45949;
inline constexpr int kSafetyOn = 45950;
inline constexpr int kSafetyOff = 45951;
inline constexpr int kSafetyAcknowledge = 45952;

// Function details.
inline constexpr int kPercentInBrackets = 45960;
inline constexpr int kDimmingTime = 45961;
inline constexpr int kPushOperation = 45962;
inline constexpr int kRunTime = 45963;
inline constexpr int kNoAutomaticStop = 45964;
inline constexpr int kComma = 45965;
inline constexpr int kNoCyclicReception = 45966;
inline constexpr int kCyclicReceptionEvery = 45967;
inline constexpr int kSafetyPosition = 45968;

// Checks and PRC numbers.
inline constexpr int kPrcLimit = 45970;
// The cyclic checks come in pairs, a list text and a text for one, and the list has the lower
// number. These numbers stand outside the 459xx range, so they do not continue from the constant
// above.
inline constexpr int kBinaryInputCyclicList = 62255;
inline constexpr int kBinaryInputCyclicOne = 62256;
inline constexpr int kUnknownDeviceTypes = 62362;
inline constexpr int kTempSensorCyclicList = 62383;
inline constexpr int kTempSensorCyclicOne = 62384;
inline constexpr int kAnalogInCyclicList = 62385;
inline constexpr int kAnalogInCyclicOne = 62386;

// Opening, saving and the project password.
inline constexpr int kOverwriteNotice = 45980;
inline constexpr int kOpenedNotFullyLoaded = 45981;
inline constexpr int kSensorDataPrepared = 45982;
inline constexpr int kOneIncompatible = 45983;
inline constexpr int kSeveralIncompatible = 45984;
// One line per incompatible device below the count: name, serial number, type and version.
inline constexpr int kIncompatibleDevice = 45999;
// The count goes on from 45984 here; 45999 above stands out of order, beside the texts it is used
// with.
inline constexpr int kOneWrongPassword = 45985;
inline constexpr int kSeveralWrongPasswords = 45986;
inline constexpr int kFoundDevicesPasswordPrompt = 45987;
inline constexpr int kDeleteUnconfirmedQuestion = 45988;
inline constexpr int kLoadPasswordNowQuestion = 45989;
inline constexpr int kProjectPasswordGiven = 45990;
inline constexpr int kNotFullyLoaded = 45991;
inline constexpr int kDefinePasswordPrompt = 45992;
inline constexpr int kRemovePasswordQuestion = 45993;
inline constexpr int kResetAllQuestion = 45994;
inline constexpr int kAskToSave = 45995;
inline constexpr int kUntitled = 45996;
inline constexpr int kPasswordSet = 45997;
// With 45999 taken further up, this is the last number below 46000, so a new text of this group
// needs a number from elsewhere.
inline constexpr int kNoPassword = 45998;
}  // namespace docsvc_text
