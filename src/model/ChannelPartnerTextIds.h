#pragma once
// String-table numbers of the receivers and senders texts (res/strings/channel_partners.txt).

namespace partner_text {
inline constexpr int kWithChannelNumber = 49000;
inline constexpr int kNone = 49001;
}  // namespace partner_text
