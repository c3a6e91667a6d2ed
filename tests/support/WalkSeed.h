#pragma once
// The seed of the memories a walk fills at random. A run takes the same seed every time, so that
// a test run cannot fail by the luck of the draw; ZK_WALK_SEED walks other memories, and a
// failure names the seed that repeats it.

#include <cstdint>
#include <cstdlib>
#include <string>

inline std::uint32_t WalkSeed() {
    static const std::uint32_t seed = [] {
        constexpr std::uint32_t kFixedSeed = 20261215;
        const char* given = std::getenv("ZK_WALK_SEED");
        if (!given || !*given) return kFixedSeed;
        return static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10));
    }();
    return seed;
}
