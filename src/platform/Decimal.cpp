#include "platform/Decimal.h"

#include <charconv>
#include <cmath>
#include <system_error>

double ShortestDecimal(float value) {
    if (!std::isfinite(value)) return value;
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    double shortest = value;
    if (error == std::errc()) std::from_chars(text, end, shortest);
    return shortest;
}
