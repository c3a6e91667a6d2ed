#pragma once
// A reading of a device's parameter memory that knows nothing of the program's image code: the
// layout of each device type's blocks is written down here once more, as tables, so that a test
// can say what a device holds without asking the code that wrote it.
//
// Given the device type, its software version and the memory bytes as the device holds them
// (index = address), DeviceMemoryReader returns the device's number fields: where each lies, how
// it is stored and what it reads as. Texts and copied records are not among them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devicememory {

// How a number is stored: width, sign and byte order. A flag is a byte the device takes as on
// whenever it is not 0 (it reads as 0 or 1).
enum class Coding : std::uint8_t { U8, I8, U16, I16, U32, F32, Be16, Flag };

// What the stored number stands for in the member: the member is the stored number times
// `factor` (a doubled count 0.5, minutes kept as seconds 1/60, hundredths 100, a percentage in
// 255ths 100/255, tenths kept whole 10).
enum class Scale : std::uint8_t { One, Half, Per60, Times100, Percent, Times10 };

struct FieldValue {
    std::string name;  // the block and the member ("parameter block member 8")
    std::size_t offset = 0;
    std::size_t width = 0;
    Coding coding = Coding::U8;
    Scale scale = Scale::One;
    // The stored number as the device reads it (sign-extended where the coding is signed; a
    // float's value truncated toward zero) and the member it stands for.
    std::int64_t stored = 0;
    double value = 0.0;
};

// Whether the reader lays out the blocks of this device type (the test device's it does not).
bool LaysOut(int type);

// Every number field of the device's blocks at that version (the Divo-Zovavez's: the software
// version it tells at 355); a field whose bytes lie beyond the memory is left out.
std::vector<FieldValue> ReadDeviceMemory(int type, int version,
                                         const std::vector<std::uint8_t>& memory);

// The same field read from another memory of the device (the memory holds its bytes).
FieldValue Reread(const FieldValue& field, const std::vector<std::uint8_t>& memory);

// The field holding byte `address`, if any.
std::optional<FieldValue> FieldAt(const std::vector<FieldValue>& fields, std::size_t address);

// "parameter block member 8 (u16 at 1210)".
std::string Describe(const FieldValue& field);

}  // namespace devicememory
