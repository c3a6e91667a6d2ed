#pragma once
// String-table numbers of the receivers and senders texts (res/strings/channel_partners.txt).

namespace partner_text {
inline constexpr int kWithDataPoint = 49000;
inline constexpr int kWithPointText = 49001;
inline constexpr int kWithChannelNumber = 49002;
inline constexpr int kWithChannel = 49003;
inline constexpr int kSeparator = 49004;
inline constexpr int kNone = 49005;
}  // namespace partner_text
