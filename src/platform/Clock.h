#pragma once
// The one millisecond clock that every wait is measured against.

#include <cstdint>

// Milliseconds since program start, wrapping at 2^32; take differences as unsigned values.
std::uint32_t NowMs();

// Milliseconds elapsed since `start`, correct across the wrap of the clock.
inline std::uint32_t ElapsedMs(std::uint32_t start) { return NowMs() - start; }

// Waits the given time without pumping window messages (it sleeps rather than spinning).
void DelayMs(std::uint32_t ms);
