// Reading archive values to be sent from a text file, and the time stamp before them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "roommanager/EnergyArchiveDebug.h"

namespace {

using Buffer = std::array<std::uint8_t, kEnergyArchiveBytes>;

std::uint32_t ValueAt(const Buffer& b, int i) {
    const std::size_t at = archivedebug::kValuesOffset + 4 * static_cast<std::size_t>(i);
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}

std::string WriteTemp(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

TEST(EnergyArchiveDebug, ReadNumberSkipsToDigitsAndStopsAfterThem) {
    struct Case {
        std::string text;
        std::vector<std::string> numbers;
    };
    const Case cases[] = {
        {"12 34\r\n56", {"12", "34", "56", ""}},
        {"abc-7x", {"7", ""}},
        {"", {""}},
        {"0042", {"0042", ""}},
        // Only 100 characters are looked at for one number.
        {std::string(100, ' ') + "9", {"", "9"}},
        {std::string(99, ' ') + "95", {"9", "5"}},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        for (const std::string& expected : c.numbers) {
            EXPECT_EQ(archivedebug::ReadNumber(in), expected) << c.text.size();
        }
    }
}

TEST(EnergyArchiveDebug, ConversionSaturatesAtTheLargestValue) {
    EXPECT_EQ(archivedebug::ToUnsigned(""), 0u);
    EXPECT_EQ(archivedebug::ToUnsigned("4294967295"), 4294967295u);
    EXPECT_EQ(archivedebug::ToUnsigned("4294967296"), 4294967295u);
    EXPECT_EQ(archivedebug::ToUnsigned("99999999999999999999999"), 4294967295u);
}

TEST(EnergyArchiveDebug, TimeStampAndValuesFillTheBuffer) {
    Buffer b;
    b.fill(0xEE);
    archivedebug::PutTimeStamp(b, 2031, 12, 24, 18);
    const std::string path = WriteTemp("archive-values.txt", "1\n258\n65536 4294967295\n");
    ASSERT_TRUE(archivedebug::ReadArchiveValues(path, b));
    EXPECT_EQ(b[0], 31);
    EXPECT_EQ(b[1], 12);
    EXPECT_EQ(b[2], 24);
    EXPECT_EQ(b[3], 18);
    EXPECT_EQ(b[4], 0xEE);  // not written
    EXPECT_EQ(b[5], 0xEE);
    EXPECT_EQ(b[6], '>');
    EXPECT_EQ(b[7], 0xEE);
    EXPECT_EQ(ValueAt(b, 0), 1u);
    EXPECT_EQ(b[12 + 4], 2);  // little-endian
    EXPECT_EQ(b[12 + 5], 1);
    EXPECT_EQ(ValueAt(b, 2), 65536u);
    EXPECT_EQ(ValueAt(b, 3), 4294967295u);
    EXPECT_EQ(ValueAt(b, 4), 0u);  // missing values are 0
    EXPECT_EQ(ValueAt(b, 62), 0u);
    EXPECT_EQ(b[12 + 63 * 4], 0xEE);  // nothing after the 63 values
}

// An exported archive is no input: its values come first, so its time-stamp line, read from the
// start, is not what is taken; a file that begins with the stamp gives its five numbers first.
TEST(EnergyArchiveDebug, ATimeStampLineGivesItsFiveNumbersAsValues) {
    Buffer b{};
    const std::string path = WriteTemp("archive-stamp.txt", "Timestamp: 3:10:11 14:00\r\n");
    ASSERT_TRUE(archivedebug::ReadArchiveValues(path, b));
    const std::uint32_t expected[] = {3, 10, 11, 14, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ValueAt(b, i), expected[i]) << i;
}

TEST(EnergyArchiveDebug, AFileThatCannotBeOpenedLeavesTheBuffer) {
    Buffer b{};
    b[12] = 7;
    EXPECT_FALSE(archivedebug::ReadArchiveValues("/nonexistent/archive.txt", b));
    EXPECT_EQ(b[12], 7);
}

}  // namespace
