#include "ui/TimeScale.h"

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

// Up to 10 the position is the time itself; a time between two steps falls to the lower step.
int TimeToPos(std::span<const Segment> scale, int maxPos, int t) {
    if (t <= 10) return t;
    for (const Segment& s : scale) {
        if (t <= s.upper) return s.base + (t - s.lower) / s.step;
    }
    return maxPos;
}

// The smallest time whose position reaches `pos`. Positions beyond the scale's end give its last
// time (counting upwards would never reach them).
int PosToTime(std::span<const Segment> scale, int maxPos, int pos) {
    if (pos <= 10) return pos < 0 ? 0 : pos;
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
