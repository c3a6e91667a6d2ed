// The tests' own memory reader, which the device-value and round-trip sweeps judge the program
// by, reads the device's bytes as the device does: the byte order, the sign, a byte taken as on
// or off, and the version a field exists from, on the examples a device's memory gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/DeviceMemoryReader.h"

namespace device_memory_reader_test {

namespace {

// Checks the memory reader of the test support against hand-worked examples and against its own
// layout. Each example row places a few bytes in an otherwise zero memory, has the whole memory
// read for one type and version, and looks up the field at the row's address, which must be absent
// or have the expected name, offset and value. Two further tests need no example values: one walks
// the types and versions for fields that overlap, the other cuts the memory short in the middle of
// a field.
constexpr std::size_t kMemorySize = 30000;

// One row of the example table. The rows are filled by position, so a member added or moved here
// shifts the meaning of every row below.
struct ReadCase {
    const char* what;
    int type;
    int version;
    std::size_t address;
    // Laid down from `address` upwards. A braced single number such as {200} makes a vector of one
    // byte with that value, not one of 200 bytes.
    std::vector<std::uint8_t> bytes;
    // The field found at `address`: its name, or nullptr when none is to be found there.
    const char* field;
    // The value after sign, byte order and flag handling, wide enough for signed and unsigned
    // fields alike. A row whose `field` is nullptr never has it compared, so the 0 there is only a
    // filler.
    std::int64_t stored;
};

// Builds a fresh memory for each row, so no bytes of one example can influence the next, and reads
// all of it before picking out the one field.
std::optional<devicememory::FieldValue> ReadAt(const ReadCase& c) {
    std::vector<std::uint8_t> memory(kMemorySize, 0);
    // Nothing checks the bounds here: a row's address plus its byte count must stay within
    // kMemorySize. The highest row, two bytes at 24979, does.
    for (std::size_t i = 0; i < c.bytes.size(); ++i) memory[c.address + i] = c.bytes[i];
    return devicememory::FieldAt(devicememory::ReadDeviceMemory(c.type, c.version, memory),
                                 c.address);
}

// Worked values: {0xF1, 0xFF} is 0xFFF1 low byte first, as a signed word -15, so tenths of a
// degree; the byte 200 read as signed is 200 - 256 = -56; {0x28, 0x05} is 0x0528 = 1320 minutes,
// 22 times 60. Flags turn any nonzero byte into 1, which is why their rows hold 5, 2, 7 or 9.
// Float bytes 00 00 48 C2 are 0xC2480000, that is -50. Version limits come as pairs on both sides
// of the change, and address 223 of type 5 changes its name at version 10 instead of vanishing.
const ReadCase kReadCases[] = {
    {"thermostat offset -1.5 degrees", 65, 0, 1300, {0xF1, 0xFF}, "parameter block member 11", -15},
    {"thermostat day set point", 65, 0, 1210, {0xD2, 0x00}, "parameter block member 8", 210},
    {"thermostat member 44 is a signed byte", 65, 0, 247, {200}, "extra block member 44", -56},
    {"thermostat week programme 22:00",
     65,
     0,
     1218,
     {0x28, 0x05},
     "week programme day 1 range 1 end",
     1320},
    {"thermostat member 40 before version 10", 65, 9, 271, {0xFF}, nullptr, 0},
    {"thermostat member 40 from version 10", 65, 10, 271, {0xFF}, "parameter block member 40", -1},
    {"Ethernet IPv6 group, high byte first",
     70,
     0,
     1216,
     {0xFE, 0x80},
     "parameter block IPv6 group 1",
     0xFE80},
    {"meter tariff 3 output 4, on or off",
     62,
     0,
     1256,
     {3},
     "parameter block tariff 3 output 4",
     1},
    {"meter interval, low byte first",
     62,
     0,
     1268,
     {0x10, 0x0E},
     "parameter block tariff 2 interval",
     3600},
    {"analog actuator factor, a signed byte", 25, 0, 235, {175}, "parameter block member 18", -81},
    {"analog actuator OEM factor, a signed byte", 25, 7, 265, {175}, "extra block member 31", -81},
    {"heating actuator's flag at 234", 55, 0, 234, {5}, "parameter block aux27", 1},
    {"meter confirmation byte, a flag", 62, 0, 280, {5}, "extra block flag 3", 1},
    {"Redir DHCP byte, a flag", 63, 0, 1212, {2}, "parameter block DHCP", 1},
    {"switching actuator member 7 before version 6", 16, 5, 229, {9}, nullptr, 0},
    {"switching actuator member 7 from version 6", 16, 6, 229, {9}, "parameter block member 7", 9},
    {"push button block before version 137", 1, 136, 222, {4}, nullptr, 0},
    {"push button block from version 137", 1, 137, 222, {4}, "parameter block member 2", 4},
    {"room controller 223 before version 10", 5, 9, 223, {1}, "parameter block member 8", 1},
    {"room controller 223 from version 10", 5, 10, 223, {1}, "parameter block member 1", 1},
    {"room controller OEM comfort set point, signed",
     5,
     11,
     265,
     {0x00, 0x80},
     "extra block member 22",
     -32768},
    {"analog input limit, signed word", 24, 0, 292, {0x9C, 0xFF}, "measurement block limit3", -100},
    {"impulse input count, four bytes",
     53,
     0,
     284,
     {1, 2, 3, 4},
     "measurement block aux26",
     0x04030201},
    {"analog input float, read whole",
     24,
     0,
     246,
     {0x00, 0x00, 0x48, 0xC2},
     "parameter block member 22",
     -50},
    {"display remote code, low byte first", 50, 0, 6001, {0x39, 0x30}, "options field 3", 12345},
    {"display remote output 12", 50, 0, 7573, {7}, "output 12 field 5", 7},
    {"display remote time switch 3", 50, 0, 8289, {4}, "time switch 3 field 3", 4},
    {"display remote week in minutes",
     50,
     0,
     8143,
     {0x28, 0x05},
     "time switch 2 week day 1 end",
     1320},
    {"display remote: the name is a text", 50, 0, 7005, {65}, nullptr, 0},
    {"Divo-Zovavez room 2 set point, signed",
     67,
     37,
     14270,
     {0x9C, 0xFF},
     "room 2 member 11",
     -100},
    {"Divo-Zovavez room 4 at version 36", 26, 36, 14600, {1}, nullptr, 0},
    {"Divo-Zovavez room 4 at version 37", 26, 37, 14600, {1}, "room 4 feature bits", 1},
    {"Divo-Zovavez room week, time byte",
     67,
     37,
     14224,
     {0x88},
     "room 2 week day 1 range 2 end",
     0x88},
    {"Divo-Zovavez heating valve before version 39", 67, 38, 14106, {3}, nullptr, 0},
    {"Divo-Zovavez heating valve from version 39",
     67,
     39,
     14106,
     {0x23},
     "room 1 sensor slot and member 8",
     0x23},
    {"Divo-Zovavez logic value before version 37", 67, 36, 16031, {0, 0, 0x48, 0x42}, nullptr, 0},
    {"Divo-Zovavez logic value from version 37, a float",
     67,
     37,
     16181,
     {0x00, 0x00, 0x48, 0x42},
     "logic link 4 fixed value",
     50},
    {"Divo-Zovavez scene 5 at version 36", 67, 36, 17421, {1}, nullptr, 0},
    {"Divo-Zovavez energy input at 21050 before version 37",
     67,
     36,
     21393,
     {1, 2, 3, 4},
     "energy input 4 member 6",
     0x04030201},
    {"Divo-Zovavez energy input moves to 24300 at version 37",
     67,
     37,
     24979,
     {0x10, 0x27},
     "energy input 5 member 11",
     10000},
    {"Divo-Zovavez energy input at 21050 is gone at version 37", 67, 37, 21093, {1}, nullptr, 0},
    {"Divo-Zovavez energy pair, second member's byte first",
     67,
     37,
     20973,
     {0x05, 0x01},
     "energy general members 15 and 40",
     0x0105},
    {"Divo-Zovavez code changeable, a flag", 67, 37, 19815, {7}, "security general member 2", 1},
    {"Divo-Zovavez low-battery beeper, a byte",
     67,
     37,
     19838,
     {7},
     "security general member 17",
     7},
    {"Divo-Zovavez modem alarm's confirmation wait, a flag",
     67,
     37,
     21858,
     {9},
     "modem alarm 2 member 7",
     1},
    {"Divo-Zovavez security inputs before version 28", 67, 27, 18061, {1}, nullptr, 0},
    {"Divo-Zovavez security inputs from version 28",
     67,
     28,
     18961,
     {1},
     "security input 10 alarm state",
     1},
    {"Divo-Zovavez phone data before version 32", 67, 31, 22845, {1}, nullptr, 0},
    {"Divo-Zovavez phone data 30", 67, 32, 24295, {0x34, 0x12}, "phone data 30 member 4", 0x1234},
    {"Divo-Zovavez smoke settings' ninth byte is never transferred",
     67,
     37,
     20808,
     {1},
     nullptr,
     0},
    {"Divo-Zovavez general settings' fixed zero", 67, 37, 6009, {1}, nullptr, 0},
    {"Divo-Zovavez call actions' duration",
     67,
     37,
     22629,
     {0x2C, 0x01},
     "call actions member 10",
     300},
};

TEST(DeviceMemoryReader, ReadsEachFieldAsTheDeviceHoldsIt) {
    for (const ReadCase& c : kReadCases) {
        // All rows share the same assertions, so without this a failure would not tell which row
        // it came from.
        SCOPED_TRACE(c.what);
        const std::optional<devicememory::FieldValue> field = ReadAt(c);
        if (!c.field) {
            // The streamed part is evaluated only when the expectation fails, that is when a field
            // was found, so `*field` is never taken from an empty optional.
            EXPECT_FALSE(field.has_value()) << devicememory::Describe(*field);
            continue;
        }
        // Must be an ASSERT, since the lines after it dereference the optional. It also ends the
        // test, so the rows after a missing field are not tried.
        ASSERT_TRUE(field.has_value());
        EXPECT_EQ(field->name, c.field);
        // The field has to begin at the address, not merely cover it.
        EXPECT_EQ(field->offset, c.address);
        EXPECT_EQ(field->stored, c.stored);
    }
}

// Each byte of a device's memory belongs to one field at most, at every version: a row typed
// twice, one table reaching into another's bytes, or a record that outgrew its stride shows.
// The Divo-Zovavez's tables follow the version it tells; every other type's its major version.
TEST(DeviceMemoryReader, NoTwoFieldsShareAByte) {
    // Zeros will do, as only offsets and widths are compared, not the values read.
    const std::vector<std::uint8_t> memory(kMemorySize, 0);
    for (int type = 0; type <= 80; ++type) {
        if (!devicememory::LaysOut(type)) continue;
        const int lastVersion = type == 26 || type == 67 ? 40 : 255;
        for (int version = 0; version <= lastVersion; ++version) {
            std::vector<devicememory::FieldValue> fields =
                devicememory::ReadDeviceMemory(type, version, memory);
            // Once sorted by offset, comparing neighbours is enough: if each field starts at or
            // after the end of the one before, no two of them can overlap.
            std::sort(fields.begin(), fields.end(),
                      [](const auto& a, const auto& b) { return a.offset < b.offset; });
            // Starting at 1 leaves a list of no fields or one field without a comparison.
            for (std::size_t i = 1; i < fields.size(); ++i) {
                // A two-byte field at 1210 lets the next one start at 1212 at the earliest; gaps
                // are allowed. EXPECT lets the loop go on, so one run lists every clash.
                EXPECT_GE(fields[i].offset, fields[i - 1].offset + fields[i - 1].width)
                    << "type " << type << " version " << version << ": "
                    << devicememory::Describe(fields[i - 1]) << " and "
                    << devicememory::Describe(fields[i]);
            }
        }
    }
}

// A field whose last byte would lie past the memory is not read.
TEST(DeviceMemoryReader, LeavesOutFieldsPastTheMemory) {
    // The last index is 1300, so the thermostat's two-byte offset at 1300 has its first byte
    // inside and its second outside.
    const std::vector<std::uint8_t> shortMemory(1301, 0xFF);
    const auto fields = devicememory::ReadDeviceMemory(65, 0, shortMemory);
    EXPECT_FALSE(devicememory::FieldAt(fields, 1300).has_value());
    // A field that lies wholly inside is still read, which shows that a short memory costs only
    // the fields it cuts.
    EXPECT_TRUE(devicememory::FieldAt(fields, 1214).has_value());
}

}  // namespace

}  // namespace device_memory_reader_test
