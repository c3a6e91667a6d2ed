/*
 * Pins down the three scales that map times to slider positions and back, and the texts made from
 * times. Tables fix the ends of the segments, a counting loop checks each position of a scale
 * against the definition of the inverse, and further tests cover times between steps and values
 * outside the range. Time to position rounds down, so only times that lie on a step survive the
 * way there and back.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ui/TimeScale.h"

namespace {

// One scale with both directions and its last position, so that a single loop can check them all.
struct ScaleCase {
    const char* name;
    std::function<int(int)> toPos;
    std::function<int(int)> toTime;
    int maxPos;
};

// Both directions have the same signature, so swapping them would still compile; time to position
// comes first. A scale added here is covered by the inverse test.
const ScaleCase kScales[] = {
    {"fine", SecondsToSliderPos, SliderPosToSeconds, kSliderMaxPos},
    {"coarse", SecondsToSliderPosCoarse, SliderPosToSecondsCoarse, kSliderMaxPosCoarse},
    {"safety cycle", SecondsToSafetyCyclePos, SafetyCyclePosToSeconds, kSafetyCycleMaxPos},
};

}  // namespace

// Each segment's first and last position against the tables' times.
TEST(TimeScale, FineScaleSegmentsMapToTheirTimes) {
    // Neighbouring pairs show where the step changes: up to 10 it is 1, from 12 to 20 it is 2,
    // from 25 to 60 it is 5.
    const std::pair<int, int> posTime[] = {
        {0, 0},     {10, 10},    {11, 12},    {15, 20},    {16, 25},   {23, 60},
        {24, 75},   {27, 120},   {28, 150},   {33, 300},   {34, 360},  {38, 600},
        {39, 720},  {43, 1200},  {44, 1500},  {51, 3600},  {52, 4500}, {55, 7200},
        {56, 9000}, {71, 36000}, {72, 39600}, {79, 64800},
    };
    for (const auto& [pos, time] : posTime) {
        EXPECT_EQ(SliderPosToSeconds(pos), time) << "position " << pos;
        EXPECT_EQ(SecondsToSliderPos(time), pos) << "time " << time;
    }
}

TEST(TimeScale, CoarseScaleSegmentsMapToTheirTimes) {
    // This scale goes from 10 straight to steps of 5, without the fine scale's steps of 2. That
    // saves three positions, so 60 sits at 20 instead of 23 and the end at 76 instead of 79.
    const std::pair<int, int> posTime[] = {
        {0, 0},     {10, 10},   {11, 15},   {20, 60},    {21, 75},    {24, 120},   {25, 150},
        {30, 300},  {31, 360},  {35, 600},  {36, 720},   {40, 1200},  {41, 1500},  {48, 3600},
        {49, 4500}, {52, 7200}, {53, 9000}, {68, 36000}, {69, 39600}, {76, 64800},
    };
    for (const auto& [pos, time] : posTime) {
        EXPECT_EQ(SliderPosToSecondsCoarse(pos), time) << "position " << pos;
        EXPECT_EQ(SecondsToSliderPosCoarse(time), pos) << "time " << time;
    }
}

// Position 0 is "no cyclic reception"; the steps start at 600 s.
TEST(TimeScale, SafetyCycleScaleSegmentsMapToTheirTimes) {
    // From 600 on, these are the fine scale's times moved down by 37 positions: 600 is at 38 there
    // and at 1 here, 64800 at 79 and 42.
    const std::pair<int, int> posTime[] = {
        {0, 0},     {1, 600},   {6, 1200},   {7, 1500},   {14, 3600},  {15, 4500},
        {18, 7200}, {19, 9000}, {34, 36000}, {35, 39600}, {42, 64800},
    };
    for (const auto& [pos, time] : posTime) {
        EXPECT_EQ(SafetyCyclePosToSeconds(pos), time) << "position " << pos;
        EXPECT_EQ(SecondsToSafetyCyclePos(time), pos) << "time " << time;
    }
    // Below the first step nothing is left; between steps the lower one counts.
    EXPECT_EQ(SecondsToSafetyCyclePos(1), 0);
    EXPECT_EQ(SecondsToSafetyCyclePos(599), 0);
    // 700 lies between the steps 600 (position 1) and 720 (position 2).
    EXPECT_EQ(SecondsToSafetyCyclePos(700), 1);
    EXPECT_EQ(SecondsToSafetyCyclePos(70000), 42);
}

// The inverse is defined as "the smallest time, counting up from 0, whose position reaches p".
TEST(TimeScale, InverseIsTheSmallestTimeReachingThePosition) {
    for (const ScaleCase& scale : kScales) {
        // The time is carried from one position to the next, which works because positions never
        // fall as time grows. On the safety cycle scale it stays 0 for position 0, then counts to
        // 600 for position 1. A maxPos the scale cannot reach would keep the inner loop running
        // without end.
        int t = 0;
        for (int p = 0; p <= scale.maxPos; ++p) {
            while (scale.toPos(t) < p) ++t;
            EXPECT_EQ(scale.toTime(p), t) << scale.name << " position " << p;
            EXPECT_EQ(scale.toPos(scale.toTime(p)), p) << scale.name << " position " << p;
        }
    }
}

TEST(TimeScale, TimesBetweenStepsFallToTheLowerStep) {
    EXPECT_EQ(SecondsToSliderPos(11), 10);
    EXPECT_EQ(SliderPosToSeconds(SecondsToSliderPos(11)), 10);
    EXPECT_EQ(SliderPosToSeconds(SecondsToSliderPos(13)), 12);
    // The steps here are 300 apart, so 3599 falls back to 3300, although 3600 is only one second
    // away.
    EXPECT_EQ(SliderPosToSeconds(SecondsToSliderPos(3599)), 3300);
    EXPECT_EQ(SliderPosToSecondsCoarse(SecondsToSliderPosCoarse(14)), 10);
}

TEST(TimeScale, TimesBeyondTheEndSitAtTheLastPosition) {
    for (int t : {64801, 100000}) {
        EXPECT_EQ(SecondsToSliderPos(t), 79);
        EXPECT_EQ(SecondsToSliderPosCoarse(t), 76);
        EXPECT_EQ(SliderPosToSeconds(SecondsToSliderPos(t)), 64800);
        EXPECT_EQ(SliderPosToSecondsCoarse(SecondsToSliderPosCoarse(t)), 64800);
    }
}

// Counting upwards would never reach a position past the end; those give the last time.
TEST(TimeScale, PositionsPastTheEndGiveTheLastTime) {
    EXPECT_EQ(SliderPosToSeconds(80), 64800);
    EXPECT_EQ(SliderPosToSeconds(1000), 64800);
    EXPECT_EQ(SliderPosToSecondsCoarse(77), 64800);
    // Below the start the result is held at the first time, just as it is held at the last one
    // past the end.
    EXPECT_EQ(SliderPosToSeconds(-3), 0);
}

// The unit changes at 60 and at 3600, and the smaller rest is dropped: 5430 is 1 h 30 min 30 s and
// reads "1:30 Stunden". The plural stays even for 1.
TEST(TimeScale, FormatSecondsTexts) {
    const std::pair<int, const char*> cases[] = {
        {0, "keine Funktion"},  {1, "1 Sekunden"},      {59, "59 Sekunden"},
        {60, "1:00 Minuten"},   {61, "1:01 Minuten"},   {3599, "59:59 Minuten"},
        {3600, "1:00 Stunden"}, {5430, "1:30 Stunden"}, {64800, "18:00 Stunden"},
    };
    for (const auto& [t, text] : cases) EXPECT_EQ(FormatSeconds(t), text) << t;
}

// The same pattern one unit higher, with a single change at 60: 61 gives "1:01 Stunden", and 1080
// / 60 gives "18:00 Stunden".
TEST(TimeScale, FormatMinutesTexts) {
    const std::pair<int, const char*> cases[] = {
        {0, "keine Funktion"}, {1, "1 Minuten"},     {59, "59 Minuten"},
        {60, "1:00 Stunden"},  {61, "1:01 Stunden"}, {1080, "18:00 Stunden"},
    };
    for (const auto& [m, text] : cases) EXPECT_EQ(FormatMinutes(m), text) << m;
}
