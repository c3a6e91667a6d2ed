/*
 * Counts milliseconds from a start point taken during static initialisation and puts the calling
 * thread to sleep, both by the steady clock.
 */
#include "platform/Clock.h"

#include <sys/prctl.h>

#include <chrono>
#include <thread>

namespace {
const auto g_start = std::chrono::steady_clock::now();
}

std::uint32_t NowMs() {
    const auto elapsed = std::chrono::steady_clock::now() - g_start;
    // The cast keeps the low 32 bits: 4294967301 ms comes back as 5.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void DelayMs(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void DelayUntil(std::chrono::steady_clock::time_point until) { std::this_thread::sleep_until(until); }

void KeepSleepsOfThisThreadPrecise() {
    // One nanosecond, the least the system takes (0 would mean its default).
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}
