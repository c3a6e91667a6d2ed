/*
 * Gives the device settings dialogs compile-time names for texts they look up by number, so a
 * number changed here without its table entry changes what the user reads.
 */
#pragma once
// String-table numbers of the device settings dialogs (res/strings/devicedialogs.txt).

namespace dlg_text {

inline constexpr int kOkAndLoad = 48450;
inline constexpr int kInfo = 48451;
inline constexpr int kTitleGroup = 48452;
inline constexpr int kTitleMultiSwitch = 48453;

// The impulse input.
inline constexpr int kChannelA = 48460;
inline constexpr int kChannelB = 48461;
inline constexpr int kSendingOn = 48462;
inline constexpr int kCyclicEvery = 48463;
inline constexpr int kMaxAccuracy = 48464;
inline constexpr int kMinSendRate = 48465;
inline constexpr int kInternalInfo = 48466;

// The energy sensor.
inline constexpr int kTransmissionOn = 48470;
inline constexpr int kMaxCurrentFactorOne = 48471;
inline constexpr int kMaxPowerFactorOne = 48472;
inline constexpr int kMaxCurrent = 48473;
inline constexpr int kMaxPower = 48474;
inline constexpr int kCalibrationGroup = 48475;
inline constexpr int kCalibrationCv = 48476;
inline constexpr int kCalibrationCi = 48477;
// The numbering has a gap before this one: 48478 and 48479 have no name, so never compute a text
// number from its neighbour.
inline constexpr int kTransferFactor = 48480;
inline constexpr int kKeptAfterReset = 48481;

}  // namespace dlg_text
