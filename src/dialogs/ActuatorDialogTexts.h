#pragma once
// String-table numbers of the actuator OEM parameter dialogs and of the heating and analog
// actuator dialogs (res/strings/actuator_dialogs.txt).

namespace act_text {

inline constexpr int kValuesLostOnReset = 48900;
inline constexpr int kInvalidRunTime = 48901;
inline constexpr int kShutterWithOpeningRunTime = 48902;
inline constexpr int kRunTimeHint = 48904;

}  // namespace act_text
