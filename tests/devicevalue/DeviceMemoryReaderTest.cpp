// The tests' own memory reader, which the device-value and round-trip sweeps judge the program
// by, reads the device's bytes as the device does: the byte order, the sign and the version a
// field exists from, on the examples a device's memory gives.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/DeviceMemoryReader.h"

namespace device_memory_reader_test {

namespace {

constexpr std::size_t kMemorySize = 30000;

struct ReadCase {
    const char* what;
    int type;
    int version;
    std::size_t address;
    std::vector<std::uint8_t> bytes;
    // The field found at `address`: its name, or nullptr when none is to be found there.
    const char* field;
    std::int64_t stored;
};

std::optional<devicememory::FieldValue> ReadAt(const ReadCase& c) {
    std::vector<std::uint8_t> memory(kMemorySize, 0);
    for (std::size_t i = 0; i < c.bytes.size(); ++i) memory[c.address + i] = c.bytes[i];
    return devicememory::FieldAt(devicememory::ReadDeviceMemory(c.type, c.version, memory),
                                 c.address);
}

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
    {"meter tariff 3 output 4", 62, 0, 1256, {3}, "parameter block tariff 3 output 4", 3},
    {"meter interval, low byte first",
     62,
     0,
     1268,
     {0x10, 0x0E},
     "parameter block tariff 2 interval",
     3600},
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
    {"display remote: not laid out", 50, 0, 1210, {1}, nullptr, 0},
};

TEST(DeviceMemoryReader, ReadsEachFieldAsTheDeviceHoldsIt) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.what);
        const std::optional<devicememory::FieldValue> field = ReadAt(c);
        if (!c.field) {
            EXPECT_FALSE(field.has_value()) << devicememory::Describe(*field);
            continue;
        }
        ASSERT_TRUE(field.has_value());
        EXPECT_EQ(field->name, c.field);
        EXPECT_EQ(field->offset, c.address);
        EXPECT_EQ(field->stored, c.stored);
    }
}

// A field whose last byte would lie past the memory is not read.
TEST(DeviceMemoryReader, LeavesOutFieldsPastTheMemory) {
    const std::vector<std::uint8_t> shortMemory(1301, 0xFF);
    const auto fields = devicememory::ReadDeviceMemory(65, 0, shortMemory);
    EXPECT_FALSE(devicememory::FieldAt(fields, 1300).has_value());
    EXPECT_TRUE(devicememory::FieldAt(fields, 1214).has_value());
}

}  // namespace

}  // namespace device_memory_reader_test
