#pragma once
// The one millisecond clock that every wait is measured against.

#include <chrono>
#include <cstdint>

// Milliseconds since program start, wrapping at 2^32; take differences as unsigned values.
std::uint32_t NowMs();

// Milliseconds elapsed since `start`, correct across the wrap of the clock.
inline std::uint32_t ElapsedMs(std::uint32_t start) { return NowMs() - start; }

// Waits the given time without pumping window messages (it sleeps rather than spinning).
void DelayMs(std::uint32_t ms);
// Waits until `until` as DelayMs waits; returns at once when it has passed.
void DelayUntil(std::chrono::steady_clock::time_point until);

// The calling thread's sleeps end when they are due: by default the system lets each of them run
// up to 50 microseconds long, to wake the processor less often, and a transfer's pauses and waits
// follow one another dozens of times a second.
void KeepSleepsOfThisThreadPrecise();
