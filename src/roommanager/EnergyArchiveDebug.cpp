/*
 * Turns the numbers of a text file into the byte layout of the archive buffer. The time stamp and
 * the values touch separate bytes, so the two can be written in either order.
 */
#include "roommanager/EnergyArchiveDebug.h"

#include <cctype>
#include <fstream>
#include <limits>

namespace archivedebug {

namespace {
constexpr int kMaxCharacters = 100;
}

std::string ReadNumber(std::istream& in) {
    std::string digits;
    // Skipped characters count towards the limit too, so a long stretch without digits ends in an
    // empty result.
    for (int n = 0; n < kMaxCharacters; ++n) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) break;
        if (std::isdigit(c)) {
            digits.push_back(static_cast<char>(c));
        } else if (!digits.empty()) {
            // The character that ends a number is consumed with it.
            break;
        }
    }
    return digits;
}

std::uint32_t ToUnsigned(const std::string& digits) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    std::uint64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Stopping here also keeps the 64-bit sum from overflowing on long digit strings.
        if (value > kMax) return static_cast<std::uint32_t>(kMax);
    }
    return static_cast<std::uint32_t>(value);
}

void PutTimeStamp(std::array<std::uint8_t, kEnergyArchiveBytes>& buffer, int year, int month,
                  int day, int hour) {
    buffer[0] = static_cast<std::uint8_t>(year % 100);
    buffer[1] = static_cast<std::uint8_t>(month);
    buffer[2] = static_cast<std::uint8_t>(day);
    buffer[3] = static_cast<std::uint8_t>(hour);
    // As a number '>' is 62, the last ring index, so the export writes entries 0 to 62 in file
    // order.
    buffer[kMarkOffset] = '>';
}

bool ReadArchiveValues(const std::string& path,
                       std::array<std::uint8_t, kEnergyArchiveBytes>& buffer) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    for (std::size_t i = 0; i < kValues; ++i) {
        const std::uint32_t value = ToUnsigned(ReadNumber(in));
        for (std::size_t b = 0; b < 4; ++b) {
            buffer[kValuesOffset + 4 * i + b] = static_cast<std::uint8_t>(value >> (8 * b));
        }
    }
    return true;
}

}  // namespace archivedebug
