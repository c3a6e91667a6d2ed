#include "ui/TimeScale.h"

#include <algorithm>
#include <span>

#include "platform/Format.h"
#include "platform/StringTable.h"
#include "ui/UiStrings.h"

namespace {

// One stretch of a scale: times in (lower, upper] map to base + (t - lower) / step.
struct Segment {
    int lower;
    int upper;
    int base;
    int step;
};

constexpr Segment kFine[] = {
    {10, 20, 10, 2},         {20, 60, 15, 5},          {60, 120, 23, 15},     {120, 300, 27, 30},
    {300, 600, 33, 60},      {600, 1200, 38, 120},     {1200, 3600, 43, 300}, {3600, 7200, 51, 900},
    {7200, 36000, 55, 1800}, {36000, 64800, 71, 3600},
};

constexpr Segment kCoarse[] = {
    {10, 20, 10, 5},         {20, 60, 12, 5},          {60, 120, 20, 15},     {120, 300, 24, 30},
    {300, 600, 30, 60},      {600, 1200, 35, 120},     {1200, 3600, 40, 300}, {3600, 7200, 48, 900},
    {7200, 36000, 52, 1800}, {36000, 64800, 68, 3600},
};

// The safety cycle of the blind actuators: nothing, or 600 s up to 18 hours.
constexpr Segment kSafetyCycle[] = {
    {480, 1200, 0, 120},     {1200, 3600, 6, 300},     {3600, 7200, 14, 900},
    {7200, 36000, 18, 1800}, {36000, 64800, 34, 3600},
};

// Up to `linearTo` the position is the time itself; a time between two steps falls to the lower
// step.
int TimeToPos(std::span<const Segment> scale, int maxPos, int t, int linearTo = 10) {
    if (t <= linearTo) return t < 0 ? 0 : t;
    for (const Segment& s : scale) {
        if (t <= s.upper) return std::max(0, s.base + (t - s.lower) / s.step);
    }
    return maxPos;
}

// The smallest time whose position reaches `pos`. Positions beyond the scale's end give its last
// time (counting upwards would never reach them).
int PosToTime(std::span<const Segment> scale, int maxPos, int pos, int linearTo = 10) {
    if (pos <= linearTo) return pos < 0 ? 0 : pos;
    if (pos >= maxPos) return kSliderMaxTime;
    for (const Segment& s : scale) {
        const int lastPos = s.base + (s.upper - s.lower) / s.step;
        if (pos <= lastPos) return s.lower + (pos - s.base) * s.step;
    }
    return kSliderMaxTime;
}

}  // namespace

int SecondsToSliderPos(int t) {
    return TimeToPos(kFine, kSliderMaxPos, t);
}
int SliderPosToSeconds(int pos) {
    return PosToTime(kFine, kSliderMaxPos, pos);
}
int SecondsToSliderPosCoarse(int t) {
    return TimeToPos(kCoarse, kSliderMaxPosCoarse, t);
}
int SliderPosToSecondsCoarse(int pos) {
    return PosToTime(kCoarse, kSliderMaxPosCoarse, pos);
}

int SecondsToSafetyCyclePos(int t) {
    return TimeToPos(kSafetyCycle, kSafetyCycleMaxPos, t, 0);
}
int SafetyCyclePosToSeconds(int pos) {
    return PosToTime(kSafetyCycle, kSafetyCycleMaxPos, pos, 0);
}

std::string FormatSeconds(int t) {
    if (t == 0) return LoadString(kStrNoFunction);
    if (t < 60) return Format(LoadString(kStrSeconds), t);
    if (t < 3600) return Format(LoadString(kStrMinutesSeconds), t / 60, t % 60);
    return Format(LoadString(kStrHoursMinutes), t / 3600, (t % 3600) / 60);
}

std::string FormatMinutes(int m) {
    if (m == 0) return LoadString(kStrNoFunction);
    if (m < 60) return Format(LoadString(kStrMinutes), m);
    return Format(LoadString(kStrHoursMinutes), m / 60, m % 60);
}
