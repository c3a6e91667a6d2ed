#pragma once
// String-table numbers of the data-point list's texts (res/strings/datapointlist.txt).

namespace dpl_text {
inline constexpr int kTextFilter = 48650;
inline constexpr int kImageFilter = 48651;
inline constexpr int kTextNameZevi = 48652;   // default file name for a Zevi Vavadur
inline constexpr int kTextNameOther = 48653;  // default file name for every other list device
inline constexpr int kImageName = 48654;
inline constexpr int kUsbToHm = 48655;  // the data point
inline constexpr int kHmToUsb = 48656;  // the data point
inline constexpr int kNamed = 48657;    // a point or input text
inline constexpr int kCreateFailed = 48658;
inline constexpr int kTooLarge = 48659;
inline constexpr int kTransferFailed = 48660;
inline constexpr int kTransferred = 48661;
}  // namespace dpl_text
