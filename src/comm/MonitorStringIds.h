#pragma once
// String-table numbers of the message monitor's texts.

namespace monitor_text {
inline constexpr int kResend = 62144;        // "(resend)"
inline constexpr int kStart = 62145;         // the stop button while stopped
inline constexpr int kStop = 62146;          // the stop button while running
inline constexpr int kDataPoint = 62366;     // " (DP:%d)"
inline constexpr int kObjectNumber = 62470;  // " (%d)"
}  // namespace monitor_text
