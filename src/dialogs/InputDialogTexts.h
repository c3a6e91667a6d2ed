#pragma once
// String-table numbers of the binary input, BOS/COS and analog input dialogs
// (res/strings/inputs.txt).

namespace input_text {

// The binary inputs and the BOS/COS interface.
inline constexpr int kModeCaption = 49050;
inline constexpr int kModeLockedNote = 49051;
inline constexpr int kContactA = 49052;
inline constexpr int kContactB = 49053;
inline constexpr int kBreakContact = 49054;
inline constexpr int kMakeContact = 49055;
inline constexpr int kOpeningGroup = 49056;
inline constexpr int kFastestReaction = 49057;
inline constexpr int kLongestBatteryLife = 49058;
inline constexpr int kDelay = 49059;
inline constexpr int kMinimumWait = 49060;
inline constexpr int kDelayClass = 49061;
inline constexpr int kSensorA = 49062;
inline constexpr int kSensorB = 49063;
// "Mode 1: A,B = Taster" .. "Mode 4: Wippe (A = oben, B = unten)", one per operating mode.
inline constexpr int kFirstMode = 62210;

// The analog input.
inline constexpr int kFirstRange =
    49070;  // "0 bis 10 Volt", "0 bis 20 mA", "4 bis 20 mA", "PT 1000"
inline constexpr int kValueRange = 49074;
inline constexpr int kRangeTo = 49075;
inline constexpr int kSendSwitching = 49076;
inline constexpr int kSendValue = 49077;
inline constexpr int kSendPercentage = 49078;
inline constexpr int kSwitchPoint = 49079;
inline constexpr int kHysteresis = 49080;
inline constexpr int kPercentMin = 49081;
inline constexpr int kPercentMax = 49082;
inline constexpr int kInvert = 49083;
inline constexpr int kOffset = 49084;
// A switch point or hysteresis the user left alone that a typed range end moves off the device's
// units: the value shown and the two nearest values the units hold.
inline constexpr int kSwitchPointMoved = 49085;
inline constexpr int kHysteresisMoved = 49086;
// A switch point or hysteresis a group member's own range cannot hold: the value, the member's
// name and its range.
inline constexpr int kSwitchPointNotInMember = 48210;
inline constexpr int kHysteresisNotInMember = 48211;

// The analog input's refusals, channel A (channel B has the next number).
inline constexpr int kBadRangeA = 62322;
inline constexpr int kBadSwitchPointA = 62324;
inline constexpr int kBadHysteresisA = 62326;
inline constexpr int kBadPercentRangeA = 62574;
inline constexpr int kBadTemperatureSwitchPointA = 62613;

}  // namespace input_text
