#pragma once
// String-table numbers of the firmware download's texts.

namespace firmware_text {
inline constexpr int kFileFilter = 47900;
// Dialog 318: template caption, the two captions, the file text before a choice, the controls.
inline constexpr int kDialogCaption = 47901;
inline constexpr int kDeviceCaption = 47902;  // the device's name
inline constexpr int kGatewayCaption = 47903;
inline constexpr int kChooseFileFirst = 47904;
inline constexpr int kChooseButton = 47905;
inline constexpr int kLoadButton = 47906;
inline constexpr int kInfoButton = 47907;
inline constexpr int kEndButton = 47908;
inline constexpr int kFallbackCheck = 47909;
inline constexpr int kBootloaderCheck = 47910;
inline constexpr int kAddressLabel = 47911;
// The bootloader check.
inline constexpr int kCheckingBootloader = 47915;
inline constexpr int kBootloaderOk = 47916;
inline constexpr int kBootloaderFailed = 47917;
// The file check.
inline constexpr int kSeconds = 47920;         // seconds
inline constexpr int kMinutesSeconds = 47921;  // minutes, seconds
inline constexpr int kDuration = 47922;        // one of the two above
inline constexpr int kWrongType = 47923;
inline constexpr int kWrongVariant = 47924;
inline constexpr int kVersion1TooHigh = 47925;
inline constexpr int kVersion1TooLow = 47926;
inline constexpr int kVersion2TooHigh = 47927;
inline constexpr int kVersion2TooLow = 47928;
inline constexpr int kBadImageChecksum = 47929;
// The download's steps and failures.
inline constexpr int kReadingFile = 47930;
inline constexpr int kLengthMismatch = 47931;
inline constexpr int kTooMuchData = 47932;
inline constexpr int kReadingInfoHeader = 47933;
inline constexpr int kInfoHeaderUnreadable = 47934;
inline constexpr int kResettingInfoHeaders = 47935;
inline constexpr int kLengthUnreadable = 47936;
inline constexpr int kFallbackWouldBeLost = 47937;
inline constexpr int kCancelledByUser = 47938;
inline constexpr int kInfoHeaderResetFailed = 47939;
inline constexpr int kTransferring = 47940;
inline constexpr int kLoadFailed = 47941;
inline constexpr int kComputingCrc = 47942;
inline constexpr int kWritingInfoHeader = 47943;
inline constexpr int kStartingBootloader = 47944;
inline constexpr int kLoaded = 47945;
inline constexpr int kLoadSucceeded = 47946;
inline constexpr int kBadStartAddress = 47947;
inline constexpr int kImageOverBootloader = 47948;  // the lowest allowed address
// Dialog 2139, the download progress window.
inline constexpr int kDownloadRunning = 47960;
}  // namespace firmware_text
