/*
 * Turns floating-point numbers into text with a decimal comma, and floats into the double their
 * shortest text denotes, independently of the locale.
 */
#include "platform/Decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {
template <class... Precision>
std::string CommaDecimal(auto value, Precision... decimals) {
    // Fixed notation of the largest double takes 309 digits; with sign and comma, 89 decimals
    // still fit. A longer result gives an empty string.
    std::array<char, 400> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed, decimals...);
    if (ec != std::errc()) return {};
    std::string text(buffer.data(), end);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}
}  // namespace

double ShortestDecimal(float value) {
    if (!std::isfinite(value)) return value;
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    // Plain widening turns 0.1f into 0.10000000149; going through the text "0.1" gives the double
    // nearest 0.1.
    double shortest = value;
    if (error == std::errc()) std::from_chars(text, end, shortest);
    return shortest;
}

std::string DecimalText(double value, int decimals) {
    return CommaDecimal(value, decimals);
}

std::string DecimalText(double value) {
    return CommaDecimal(value);
}

std::string DecimalText(float value) {
    return CommaDecimal(value);
}
