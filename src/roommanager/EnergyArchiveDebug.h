#pragma once
// Preparing one energy-archive transfer by hand: the archive values to be sent come from a text
// file, behind a time stamp, in the Divo-Zovavez's archive buffer.

#include <array>
#include <cstdint>
#include <istream>
#include <string>

#include "roommanager/EnergyArchiveExport.h"

namespace archivedebug {

inline constexpr int kValues = 63;
inline constexpr std::size_t kValuesOffset = 12;
inline constexpr std::size_t kMarkOffset = 6;

// The next decimal number of the text: skips to a digit, collects digits, stops at the first
// other character or the end; at most 100 characters are read. Empty when no digit came.
std::string ReadNumber(std::istream& in);

// The digits as an unsigned 32-bit value; 0 when empty, the largest value when too large.
std::uint32_t ToUnsigned(const std::string& digits);

// Bytes 0..3: year modulo 100, month, day, hour; byte 6: '>'.
void PutTimeStamp(std::array<std::uint8_t, kEnergyArchiveBytes>& buffer, int year, int month,
                  int day, int hour);

// Reads 63 values into bytes 12.. (little-endian, missing values 0); false when the file cannot
// be opened, the buffer then unchanged.
bool ReadArchiveValues(const std::string& path,
                       std::array<std::uint8_t, kEnergyArchiveBytes>& buffer);

}  // namespace archivedebug
