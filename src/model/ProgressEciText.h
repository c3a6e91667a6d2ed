#pragma once
// String-table numbers of the progress window's and the Ethernet-interface list's texts.

namespace progress_text {
inline constexpr int kToBatteryPhase = 47250;      // phase button while the mains phase runs
inline constexpr int kToMainsPhase = 47251;        // phase button while the battery phase runs
inline constexpr int kSearchingMains = 47252;      // heading of the mains phase of a load
inline constexpr int kSearchingMainsHelp = 47253;  // explanation of the mains phase of a load
inline constexpr int kSearchedDevices = 47254;     // head item of the tree of devices still to do
inline constexpr int kSkipButton = 47255;
inline constexpr int kEndButton = 47256;
inline constexpr int kCancelButton = 47257;
}  // namespace progress_text

namespace eci_text {
inline constexpr int kOneEciReset = 47260;
inline constexpr int kEcisReset = 47261;  // the count
inline constexpr int kNetworkTestListInvalid = 47262;
inline constexpr int kNetworkTestListDiffers = 47263;
inline constexpr int kChecking = 47264;  // the wait window while a device is read
// Dialog 329.
inline constexpr int kDpSettingsCaption = 47270;
inline constexpr int kDpManualAddress = 47271;
inline constexpr int kDpExtendedHeader = 47272;
inline constexpr int kDpSaveAsFile = 47273;
inline constexpr int kDpLoadByRadio = 47274;
inline constexpr int kDpMaxSize = 47275;
inline constexpr int kDpName = 47276;
inline constexpr int kDpRadioGroup = 47277;
inline constexpr int kDpHexPrefix = 47278;
}  // namespace eci_text
