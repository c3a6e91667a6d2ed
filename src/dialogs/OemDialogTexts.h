#pragma once
// String-table numbers of the actuators' OEM parameter dialogs
// (res/strings/oem_dialogs.txt).

namespace oem_text {

inline constexpr int kValuesLostOnReset = 48900;
inline constexpr int kInvalidRunTime = 48901;
inline constexpr int kShutterWithOpeningRunTime = 48902;
inline constexpr int kRunTimeHint = 48903;

}  // namespace oem_text
