#pragma once
// The switching telegrams the plan and the dialogs send.

#include <cstdint>

namespace switch_telegram {

// The event that toggles a device's output.
inline constexpr int kToggleEvent = 97;
// How long to wait for the answer, in milliseconds.
inline constexpr std::int32_t kAnswerWait = 200;

}  // namespace switch_telegram
