#pragma once
// String-table numbers of the diagnosis commands (res/strings/diagnosis.txt).

namespace diagnosis_text {
inline constexpr int kDelayLine = 48800;          // "%s: %d\n"
inline constexpr int kOneToNLine = 48801;         // "Gerät: %s (1:%d) \n"
inline constexpr int kNoOneToN = 48802;
inline constexpr int kPasswordMismatch = 48803;
inline constexpr int kPasswordConfirmPrompt = 48804;
}  // namespace diagnosis_text
