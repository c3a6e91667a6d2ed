#pragma once
// The program-wide reception thresholds of the route search. They follow the project option
// "good connections only" and are set whenever that option is applied or a project is loaded.

#include <cstdint>

struct ProgramState;

struct ReceptionThresholds {
    std::int32_t usable;
    std::int32_t good;
    std::int32_t veryGood;
};

// Sets the thresholds for the option: 80/70/64 with good connections only, else 88/76/68.
void ApplyGoodConnectionsOnly(ProgramState& state, bool goodOnly);
// The thresholds of the state; the wider ones until the option is first applied.
const ReceptionThresholds& ReceptionThresholdsOf(ProgramState& state);

// A reception value as the neighbour and reception lists show it, in percent: below 51 is 100,
// 120 and above (unreachable) 0, 100 to 119 still 1; in between (100 - value) * 2.
int ReceptionToPercent(std::int32_t value);
