#pragma once
// The hand-made test telegrams of the "Msg" menu: each is built, sent once and forgotten.

#include <memory>

class CMsg;
struct ProgramServices;

inline constexpr int kTestTelegramCount = 6;

// The request of entry `index` (0 "PWM" .. 5 "Direkt"); null for an index outside the table.
std::unique_ptr<CMsg> BuildTestTelegram(int index);
// Sends it once, without repeat or gap; false when it was not sent (no gateway, bad index).
// Through the interface of the given services' program state.
bool SendTestTelegram(const ProgramServices& services, int index);
