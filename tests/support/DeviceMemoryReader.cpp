/*
 * Turns a device's raw memory image into a list of named, decoded numbers. Constant tables say
 * where each number lies, how it is coded and which versions hold it; ReadDeviceMemory picks the
 * tables for the given type and version and walks them in order. Types with one parameter block go
 * through AddRows, record-based types through AddRecordBlocks, and both end in AddField, which
 * drops whatever does not fit the image and appends the rest. StoredAt does the decoding for that
 * path and again for Reread. Nothing is kept between calls: the tables are constant and the
 * results depend on the arguments alone.
 */
#include "support/DeviceMemoryReader.h"

#include <cstring>
#include <span>
#include <string>
#include <utility>

namespace devicememory {
namespace {

using C = Coding;
using S = Scale;

// The default lower limit of a row. The test in HoldsRow is version >= from, so 0 admits versions
// from 0 upwards; a negative version would match no row at all.
constexpr int kAnyVersion = 0;
// The default upper limit, which is exclusive. It has to stay above any real version number, since
// a version equal to it would already drop every row that names no limit of its own.
constexpr int kNoVersionAbove = 1 << 30;

// One stored number: its address, coding, scale, what it is and the versions that hold it
// (`from` up to below `below`).
struct MemRow {
    // An absolute address in the tables that AddRows walks, but a distance from the record's first
    // address in the tables of a RecordBlock. A row moved from one kind of table to the other
    // needs its offset converted.
    std::size_t offset;
    // Fixes the width, the byte order and the sign together. Nothing checks it against the next
    // row, so a wrong coding reads into the neighbouring number without any complaint.
    Coding coding;
    // Affects only the scaled value; the stored number is kept unscaled beside it.
    Scale scale;
    // A plain pointer that the row does not own. Its text must live until AddRows or
    // AddRecordBlocks has built the field name from it; literals always do, and AddWeekProgramme
    // keeps its strings alive for that long.
    const char* what;
    // The limits form a half-open range, so two rows may share an address when one ends where the
    // other starts. With limits 0 to 10 and from 10, version 9 takes the first row and version 10
    // the second.
    int from = kAnyVersion;
    int below = kNoVersionAbove;
};

// A table of rows and the types and versions it belongs to.
struct MemTable {
    const char* block;
    std::span<const MemRow> rows;
};

// The header every type shares: delay class, header bytes, sample case.
constexpr MemRow kHeaderRows[] = {
    {16, C::U16, S::One, "delayClassCode"},
    {18, C::U8, S::One, "aux9"},
    {19, C::U8, S::One, "aux8"},
    {20, C::U8, S::One, "aux10"},
    {21, C::U8, S::Times10, "aux14"},
    {23, C::U8, S::One, "aux11"},
    {24, C::U8, S::One, "aux12"},
    {25, C::U8, S::One, "aux13"},
    {300, C::U8, S::One, "sampleSlot"},
    {301, C::U32, S::One, "sampleFirst"},
    {305, C::U32, S::One, "sampleLast"},
    {309, C::U32, S::One, "ownSerial"},
    {313, C::U8, S::One, "aux28"},
    {314, C::U8, S::One, "aux29"},
    {315, C::U8, S::One, "aux30"},
    {316, C::U16, S::One, "aux15"},
};

// The measurement block at 280, by type.
constexpr MemRow kMeasureHumidity[] = {
    {280, C::I8, S::One, "aux17"},  {281, C::I16, S::One, "aux18"}, {283, C::U16, S::One, "aux22"},
    {285, C::U16, S::One, "aux23"}, {287, C::I8, S::One, "limit1"}, {288, C::I16, S::One, "limit2"},
};
// The widest of the measurement blocks: its four limits are signed words, so it runs on to address
// 295. It still ends below the sample fields of the header, which start at 300.
constexpr MemRow kMeasureAnalogIn[] = {
    {280, C::I8, S::One, "aux16"},   {281, C::I8, S::One, "aux17"},
    {282, C::I16, S::One, "aux18"},  {284, C::I8, S::One, "aux19"},
    {285, C::I8, S::One, "aux20"},   {286, C::I16, S::One, "aux21"},
    {288, C::I16, S::One, "limit1"}, {290, C::I16, S::One, "limit2"},
    {292, C::I16, S::One, "limit3"}, {294, C::I16, S::One, "limit4"},
};
// Two 32-bit counts fill 280 to 287, the same bytes that kMeasureOther splits into six smaller
// signed numbers. Reading an image with the wrong type therefore gives plausible but meaningless
// numbers, not an error.
constexpr MemRow kMeasureImpulse[] = {
    {280, C::U32, S::One, "aux25"},
    {284, C::U32, S::One, "aux26"},
};
// The limits are signed single bytes here, while kMeasureAnalogIn holds its limits as signed
// words. A stored 0xF6 at 284 reads as -10.
constexpr MemRow kMeasureEnergy[] = {
    {280, C::U32, S::One, "aux25"},
    {284, C::I8, S::One, "limit1"},
    {285, C::I8, S::One, "limit2"},
    {286, C::I8, S::One, "limit3"},
};
// Chosen by ReadDeviceMemory for the room controller below version 10 and not listed in kLayouts.
// It differs from the block of later versions in more than one address: aux18 lies at 282 here and
// at 281 there.
constexpr MemRow kMeasureOldRoomController[] = {
    {280, C::I8, S::One, "aux16"},  {281, C::I8, S::One, "aux17"},  {282, C::I16, S::One, "aux18"},
    {284, C::U16, S::One, "aux22"}, {286, C::U16, S::One, "aux23"},
};
// The meter's extra block holds 280 and 281 (two of its flags); its measurement block the rest.
constexpr MemRow kMeasureMeter[] = {
    {282, C::I16, S::One, "aux18"},
    {284, C::I8, S::One, "aux19"},
    {285, C::I8, S::One, "aux20"},
    {286, C::I16, S::One, "aux21"},
};
// Serves most rows of kLayouts and is also the block a type without a layout gets. A change here
// therefore reaches unlisted types too.
constexpr MemRow kMeasureOther[] = {
    {280, C::I8, S::One, "aux16"}, {281, C::I8, S::One, "aux17"}, {282, C::I16, S::One, "aux18"},
    {284, C::I8, S::One, "aux19"}, {285, C::I8, S::One, "aux20"}, {286, C::I16, S::One, "aux21"},
};

// Parameter blocks (from 222) and extra blocks (from 252 or 260), by type.
constexpr MemRow kSwitchParams[] = {
    {222, C::U16, S::One, "member 4"},   {224, C::U8, S::Half, "member 1"},
    {225, C::U8, S::One, "member 3"},    {226, C::U8, S::One, "member 2"},
    {227, C::U8, S::One, "member 5"},    {228, C::U8, S::One, "member 6"},
    {229, C::U8, S::One, "member 7", 6},
};
// Repeats the shape of kSwitchParams 30 bytes higher: the word at 222 has its counterpart at 252,
// the halved byte at 224 at 254, and so on up to 229 and 259. The member numbers do not keep a
// fixed distance, so they cannot be derived from the address.
constexpr MemRow kSwitchExtra[] = {
    {252, C::U16, S::One, "member 12"}, {254, C::U8, S::Half, "member 8"},
    {255, C::U8, S::One, "member 10"},  {256, C::U8, S::One, "member 9"},
    {257, C::U8, S::One, "member 11"},  {258, C::U8, S::One, "member 13"},
    {259, C::U8, S::One, "member 14"},
};
// Percent bytes use the full byte range: 255 gives 100.0 and 51 gives 20.0. The byte at 226 counts
// halves, so a stored 5 gives 2.5. The block ends at 230, and kAnalogActuatorParams continues
// directly at 231 for type 25.
constexpr MemRow kDimmerParams[] = {
    {222, C::U8, S::Percent, "member 6"}, {223, C::U8, S::Percent, "member 5"},
    {224, C::U16, S::One, "member 12"},   {226, C::U8, S::Half, "member 2"},
    {227, C::U8, S::One, "member 4"},     {228, C::U8, S::One, "member 3"},
    {229, C::U8, S::One, "member 13"},    {230, C::U8, S::One, "member 11"},
};
// The second part of type 25's parameter block, read after kDimmerParams and under the same block
// label. Its member numbers start at 14, above the dimmer's highest, 13, so the field names of the
// two parts stay distinct.
constexpr MemRow kAnalogActuatorParams[] = {
    {231, C::U8, S::One, "member 14"},
    {232, C::U8, S::One, "member 16"},
    {233, C::U8, S::One, "member 15"},
    {234, C::U8, S::One, "member 17"},
    // The characteristic factor (-127..127) the device reads as a signed byte.
    {235, C::I8, S::One, "member 18"},
};
// The dimmer and actuator parameters once more, 30 bytes higher: 252 answers to 222 and the signed
// factor at 265 to the one at 235. The byte at 266 has no such counterpart and is read from
// version 7 on.
constexpr MemRow kAnalogActuatorExtra[] = {
    {252, C::U8, S::Percent, "member 20"},
    {253, C::U8, S::Percent, "member 19"},
    {254, C::U16, S::One, "member 25"},
    {256, C::U8, S::Half, "member 21"},
    {257, C::U8, S::One, "member 23"},
    {258, C::U8, S::One, "member 22"},
    {259, C::U8, S::One, "member 26"},
    {260, C::U8, S::One, "member 24"},
    {261, C::U8, S::One, "member 27"},
    {262, C::U8, S::One, "member 29"},
    {263, C::U8, S::One, "member 28"},
    {264, C::U8, S::One, "member 30"},
    // The characteristic factor (-127..127) the device reads as a signed byte.
    {265, C::I8, S::One, "member 31"},
    {266, C::U8, S::One, "member 32", 7},
};
// Times100 multiplies, so a stored 12 gives 1200.0 and the stored number is the coarser one. The
// field at 229 is a single byte with the same factor and can reach 25500 at most, while the words
// at 222, 224 and 227 go far beyond that.
constexpr MemRow kBlindParams[] = {
    {222, C::U16, S::Times100, "member 1"}, {224, C::U16, S::Times100, "member 3"},
    {226, C::U8, S::One, "member 4"},       {227, C::U16, S::Times100, "member 6"},
    {229, C::U8, S::Times100, "member 5"},
};
// Starts right after the last byte of kBlindParams. Type 27 reads both tables, type 18 only the
// first; both parts carry the label of the parameter block, and the member numbers 7 to 12 do not
// occur in the first part.
constexpr MemRow kBlindSecondParams[] = {
    {230, C::U16, S::One, "member 7"}, {232, C::U8, S::One, "member 8"},
    {233, C::U8, S::One, "member 9"},  {234, C::U8, S::One, "member 10"},
    {235, C::U8, S::One, "member 11"}, {236, C::U8, S::One, "member 12"},
};
// The rows of kBlindParams and kBlindSecondParams again, 30 bytes higher, from 252 for 222 to 266
// for 236, with the same widths and factors. A change of coding in one half usually has to be
// weighed for its counterpart as well.
constexpr MemRow kBlindExtra[] = {
    {252, C::U16, S::Times100, "member 13"}, {254, C::U16, S::Times100, "member 14"},
    {256, C::U8, S::One, "member 15"},       {257, C::U16, S::Times100, "member 17"},
    {259, C::U8, S::Times100, "member 16"},  {260, C::U16, S::One, "member 18"},
    {262, C::U8, S::One, "member 19"},       {263, C::U8, S::One, "member 20"},
    {264, C::U8, S::One, "member 21"},       {265, C::U8, S::One, "member 22"},
    {266, C::U8, S::One, "member 23"},
};
// The heating actuator keeps its flag of address 49 at 234.
constexpr MemRow kHeatingParams[] = {
    {222, C::U16, S::One, "member 5"},   {224, C::U16, S::One, "member 4"},
    {226, C::U16, S::Per60, "member 1"}, {228, C::U8, S::One, "member 6"},
    {229, C::U8, S::One, "member 2"},    {230, C::U8, S::One, "member 7"},
    {231, C::U8, S::One, "member 8"},    {232, C::U8, S::One, "member 9"},
    {233, C::U8, S::One, "member 10"},   {234, C::Flag, S::One, "aux27"},
    {235, C::U8, S::One, "member 16"},   {236, C::U8, S::One, "member 3"},
};
// Matches the first five rows of kHeatingParams at a distance of 38 bytes, not the 30 of the
// switch and blind blocks: 260 for 222, 264 for 226, 267 for 229. Per60 divides, so a stored 90 at
// 264 gives 1.5.
constexpr MemRow kHeatingExtra[] = {
    {260, C::U16, S::One, "member 14"},   {262, C::U16, S::One, "member 13"},
    {264, C::U16, S::Per60, "member 11"}, {266, C::U8, S::One, "member 15"},
    {267, C::U8, S::One, "member 12"},
};
// The interval at 228 carries a fixed addend besides the minutes (a battery device's own time).
constexpr MemRow kBinaryInputParams[] = {
    {222, C::U8, S::One, "member 1"},    {223, C::U8, S::One, "member 2"},
    {224, C::U16, S::Per60, "member 6"}, {226, C::U8, S::One, "member 4"},
    {227, C::U8, S::One, "member 3"},    {228, C::U16, S::Per60, "member 7"},
    {230, C::U8, S::One, "member 5"},    {231, C::U8, S::One, "member 8"},
};
// The addresses 223 and 227 have no row here, although kBinaryInputParams uses them. Bytes without
// a row give no field, so FieldAt finds nothing for them and a caller can tell them from known
// numbers.
constexpr MemRow kBosCosParams[] = {
    {222, C::U8, S::One, "member 1"}, {224, C::U16, S::Per60, "member 4"},
    {226, C::U8, S::One, "member 2"}, {228, C::U16, S::Per60, "member 5"},
    {230, C::U8, S::One, "member 3"},
};
// Has the same addresses, codings and factors as kBinaryInputParams, with each member number one
// higher. The tables stay separate because the field name carries the member number: the word at
// 224 is member 6 there and member 7 here.
constexpr MemRow kBrandedSensorParams[] = {
    {222, C::U8, S::One, "member 2"},    {223, C::U8, S::One, "member 3"},
    {224, C::U16, S::Per60, "member 7"}, {226, C::U8, S::One, "member 5"},
    {227, C::U8, S::One, "member 4"},    {228, C::U16, S::Per60, "member 8"},
    {230, C::U8, S::One, "member 6"},    {231, C::U8, S::One, "member 9"},
};
// Three words in a row, 222 to 227, in the order of their member numbers. They are unsigned, so a
// stored 0xFFFF reads as 65535 and not as -1.
constexpr MemRow kBrandedRouterParams[] = {
    {222, C::U16, S::One, "member 1"},
    {224, C::U16, S::One, "member 2"},
    {226, C::U16, S::One, "member 3"},
};
// Two equal sets of settings 10 bytes apart, written pair by pair: 223 goes with 233, 224 with
// 234, up to 232 with 242. The byte at 222 stands alone. Fields come out in the order of the rows,
// so the result is not sorted by address.
constexpr MemRow kTempSensorParams[] = {
    {222, C::U8, S::One, "member 19"},   {223, C::U8, S::One, "member 7"},
    {233, C::U8, S::One, "member 8"},    {224, C::U16, S::One, "member 9"},
    {234, C::U16, S::One, "member 10"},  {226, C::U16, S::Per60, "member 5"},
    {236, C::U16, S::Per60, "member 6"}, {228, C::U8, S::One, "member 3"},
    {238, C::U8, S::One, "member 4"},    {229, C::U8, S::One, "member 1"},
    {239, C::U8, S::One, "member 2"},    {230, C::U8, S::One, "member 13"},
    {240, C::U8, S::One, "member 14"},   {231, C::U8, S::One, "member 11"},
    {241, C::U8, S::One, "member 12"},   {232, C::U8, S::One, "member 15"},
    {242, C::U8, S::One, "member 16"},
};
// The paired sets lie 11 bytes apart here, not 10, because the first number of a set is a word:
// 223 goes with 234 and 233 with 244. The four floats at 246 to 261 are cut to whole numbers by
// StoredAt, so 21.75 and 21.25 both read as 21.
constexpr MemRow kAnalogInputParams[] = {
    {222, C::U8, S::One, "member 19"},   {223, C::U16, S::One, "member 7"},
    {234, C::U16, S::One, "member 8"},   {225, C::U16, S::One, "member 9"},
    {236, C::U16, S::One, "member 10"},  {227, C::U16, S::Per60, "member 5"},
    {238, C::U16, S::Per60, "member 6"}, {229, C::U8, S::One, "member 3"},
    {240, C::U8, S::One, "member 4"},    {230, C::U8, S::One, "member 1"},
    {241, C::U8, S::One, "member 2"},    {231, C::U8, S::One, "member 13"},
    {242, C::U8, S::One, "member 14"},   {232, C::U8, S::One, "member 11"},
    {243, C::U8, S::One, "member 12"},   {233, C::U8, S::One, "member 15"},
    {244, C::U8, S::One, "member 16"},   {245, C::U8, S::One, "member 20"},
    {246, C::F32, S::One, "member 22"},  {250, C::F32, S::One, "member 23"},
    {254, C::F32, S::One, "member 24"},  {258, C::F32, S::One, "member 25"},
    {262, C::U8, S::One, "member 21"},   {263, C::U8, S::One, "member 26"},
    {264, C::U8, S::One, "member 27"},   {265, C::U8, S::One, "member 28"},
    {266, C::I16, S::One, "member 29"},  {268, C::U8, S::One, "member 30"},
    {269, C::U8, S::One, "member 31"},   {270, C::U8, S::One, "member 32"},
    {271, C::I16, S::One, "member 33"},
};
// Two sets of five numbers, 6 bytes apart: the word at 222 goes with the one at 228, and the byte
// at 227 with the one at 233. The odd member numbers belong to the first set, the even ones to the
// second.
constexpr MemRow kImpulseParams[] = {
    {222, C::U16, S::Per60, "member 3"}, {228, C::U16, S::Per60, "member 4"},
    {224, C::U8, S::One, "member 1"},    {230, C::U8, S::One, "member 2"},
    {225, C::U8, S::One, "member 7"},    {231, C::U8, S::One, "member 8"},
    {226, C::U8, S::One, "member 5"},    {232, C::U8, S::One, "member 6"},
    {227, C::U8, S::One, "member 9"},    {233, C::U8, S::One, "member 10"},
};
// The bytes from 222 to 242 are covered without a gap, but the member numbers jump about: 224 is
// member 25 and 225 is member 14. The address is what ties a row to the image, so sorting the rows
// by member would change only the order of the result.
constexpr MemRow kEnergySensorParams[] = {
    {222, C::U16, S::Per60, "member 5"}, {224, C::U8, S::One, "member 25"},
    {225, C::U8, S::One, "member 14"},   {226, C::U8, S::One, "member 10"},
    {227, C::U8, S::One, "member 18"},   {228, C::U8, S::One, "member 27"},
    {229, C::U8, S::One, "member 16"},   {230, C::U8, S::One, "member 12"},
    {231, C::U8, S::One, "member 20"},   {232, C::U8, S::One, "member 26"},
    {233, C::U8, S::One, "member 15"},   {234, C::U8, S::One, "member 11"},
    {235, C::U8, S::One, "member 19"},   {236, C::U8, S::One, "member 28"},
    {237, C::U8, S::One, "member 29"},   {238, C::U8, S::One, "member 30"},
    {239, C::U8, S::One, "member 31"},   {240, C::U8, S::One, "member 32"},
    {241, C::U8, S::One, "member 33"},   {242, C::U8, S::One, "member 34"},
};
constexpr MemRow kEnergySensorExtra[] = {
    {260, C::U8, S::One, "member 35"},
};
// The room controller's block in its two forms; before version 10 its aux16 lies at 280 in
// the measurement block's place and is read there.
constexpr MemRow kRoomControllerParams[] = {
    {222, C::U8, S::One, "member 14"},        {223, C::U8, S::One, "member 1", 10},
    {223, C::U8, S::One, "member 8", 0, 10},  {224, C::U16, S::One, "member 9"},
    {226, C::U16, S::One, "member 15", 10},   {226, C::U16, S::Per60, "member 3", 0, 10},
    {228, C::U16, S::One, "member 8", 10},    {228, C::U8, S::One, "member 2", 0, 10},
    {229, C::U8, S::One, "member 1", 0, 10},  {230, C::U16, S::Per60, "member 3", 10},
    {230, C::U8, S::One, "member 11", 0, 10}, {231, C::U8, S::One, "member 10", 0, 10},
    {232, C::U8, S::One, "member 2", 10},     {232, C::U8, S::One, "member 12", 0, 10},
    {238, C::I16, S::One, "aux16", 10},       {240, C::I16, S::One, "member 16", 10},
    {247, C::U8, S::One, "member 11", 10},    {248, C::U8, S::One, "member 10", 10},
    {249, C::U8, S::One, "member 12", 10},    {256, C::U8, S::One, "member 5", 10},
};
// These rows have no version limits, so they are read in both forms of the room controller. A set
// point stays in its stored form because the scale is One: 22 degrees are stored as (22 + 50) x 10
// = 720, and 720 is also the value reported.
constexpr MemRow kRoomControllerExtra[] = {
    {260, C::U8, S::One, "member 4"},
    {261, C::U8, S::One, "member 18"},
    {262, C::U8, S::One, "member 17"},
    {263, C::U8, S::One, "member 19"},
    // The OEM set points, (°C + 50) x 10, the device reads as signed words.
    {264, C::U8, S::One, "member 20"},
    {265, C::I16, S::One, "member 22"},
    {267, C::I16, S::One, "member 23"},
};
// Covers 222 to 252 without a gap and then 256, in a single form for any version. The temperatures
// and times keep their stored units except the Per60 words: 150 at 230 gives 2.5.
constexpr MemRow kHumidityParams[] = {
    {222, C::U8, S::One, "member 14"},  {223, C::U8, S::One, "member 1"},
    {224, C::U16, S::One, "member 5"},  {226, C::U16, S::One, "member 15"},
    {228, C::U16, S::One, "member 4"},  {230, C::U16, S::Per60, "member 3"},
    {232, C::U8, S::One, "member 2"},   {233, C::U16, S::Per60, "member 27"},
    {235, C::U8, S::One, "member 26"},  {236, C::I16, S::One, "member 19"},
    {238, C::I16, S::One, "member 18"}, {240, C::I16, S::One, "member 20"},
    {242, C::U16, S::One, "member 16"}, {244, C::U16, S::One, "member 17"},
    {246, C::U8, S::One, "member 21"},  {247, C::U8, S::One, "member 7"},
    {248, C::U8, S::One, "member 6"},   {249, C::U8, S::One, "member 8"},
    {250, C::U8, S::One, "member 23"},  {251, C::U8, S::One, "member 22"},
    {252, C::U8, S::One, "member 24"},  {256, C::U8, S::One, "member 11"},
};
// Uses the same addresses and codings as kRoomControllerExtra, five bytes and then two signed
// words, but different member numbers. The words start at odd addresses, which is no trouble
// because StoredAt puts numbers together byte by byte.
constexpr MemRow kHumidityExtra[] = {
    {260, C::U8, S::One, "member 10"},  {261, C::U8, S::One, "member 29"},
    {262, C::U8, S::One, "member 28"},  {263, C::U8, S::One, "member 30"},
    {264, C::U8, S::One, "member 31"},  {265, C::I16, S::One, "member 33"},
    {267, C::I16, S::One, "member 34"},
};
// Below this version the push-button types give no parameter fields at all. Their header,
// measurement block and the byte of kPushButtonExtra are still read, so the result is shorter but
// never empty for an image of full length.
constexpr int kPushButtonBlockFrom = 137;
constexpr MemRow kPushButtonParams[] = {
    {222, C::U8, S::One, "member 2", kPushButtonBlockFrom},
    {223, C::U8, S::One, "member 3", kPushButtonBlockFrom},
    {224, C::U8, S::One, "member 4", kPushButtonBlockFrom},
    {225, C::U8, S::One, "member 5", kPushButtonBlockFrom},
    {226, C::U8, S::One, "member 1", kPushButtonBlockFrom},
};
// Carries no lower limit, unlike the parameter rows of the same types, so member 6 is read from
// versions before 137 as well.
constexpr MemRow kPushButtonExtra[] = {
    {252, C::U8, S::One, "member 6"},
};
// The whole of type 56's own settings: its layout names no parameter table, so these three bytes
// follow the measurement block directly.
constexpr MemRow kAlarmRemoteExtra[] = {
    {252, C::U8, S::One, "member 1"},
    {253, C::U8, S::One, "member 2"},
    {254, C::U8, S::One, "member 3"},
};
// The radiator thermostat: set points and the offset in tenths of a degree, the week programme
// as minutes of the day in the middle; 270 and 271 the device reports and is never given.
constexpr MemRow kThermostatParams[] = {
    {72, C::U8, S::One, "aux24"},        {1200, C::U8, S::One, "member 1"},
    {1201, C::U8, S::One, "member 7"},   {1202, C::U16, S::One, "member 3"},
    {1204, C::U16, S::One, "member 4"},  {1206, C::U16, S::One, "member 5"},
    {1208, C::U16, S::One, "member 6"},  {1210, C::U16, S::One, "member 8"},
    {1212, C::U16, S::One, "member 9"},  {1214, C::U16, S::One, "member 10"},
    {1300, C::I16, S::One, "member 11"}, {1302, C::U8, S::One, "member 19"},
    {1303, C::U16, S::One, "member 20"}, {1306, C::U8, S::One, "member 27"},
    {1307, C::U8, S::One, "member 28"},  {1308, C::U8, S::One, "member 29"},
    {1310, C::U16, S::One, "member 39"}, {1312, C::U8, S::One, "member 41"},
    {1313, C::U8, S::One, "member 42"},  {1314, C::U8, S::One, "member 43"},
    {270, C::U8, S::One, "member 22"},   {271, C::I8, S::One, "member 40", 10},
};
// Labelled as the extra block although it starts at 222, where many other types keep their
// parameters; the thermostat's parameter rows lie mostly from 1200 on. Address 245 holds member
// 13, out of line with the members around it.
constexpr MemRow kThermostatExtra[] = {
    {222, C::U16, S::One, "member 12"}, {224, C::U16, S::One, "member 14"},
    {226, C::U16, S::One, "member 15"}, {228, C::U8, S::One, "member 16"},
    {229, C::U8, S::One, "member 17"},  {230, C::U8, S::One, "member 18"},
    {231, C::U8, S::One, "member 21"},  {232, C::U8, S::One, "member 23"},
    {233, C::U8, S::One, "member 24"},  {234, C::U8, S::One, "member 25"},
    {235, C::U8, S::One, "member 26"},  {236, C::U8, S::One, "member 30"},
    {237, C::U8, S::One, "member 31"},  {238, C::U8, S::One, "member 32"},
    {239, C::U8, S::One, "member 33"},  {240, C::U8, S::One, "member 34"},
    {241, C::U8, S::One, "member 35"},  {242, C::U8, S::One, "member 36"},
    {243, C::U8, S::One, "member 37"},  {244, C::U8, S::One, "member 38"},
    {245, C::U16, S::One, "member 13"}, {247, C::I8, S::One, "member 44"},
};
// The energy-meter interface; the tariff rows run tariff by tariff. Its on/off settings (the
// tariff outputs among them) and the four confirmation bytes of its extra block are flags.
constexpr MemRow kMeterParams[] = {
    {1240, C::Be16, S::One, "value beside the serial number"},
    {1242, C::Flag, S::One, "configured"},
    {1244, C::Flag, S::One, "cyclic output send"},
    {1245, C::Flag, S::One, "tariff 1 output 1"},
    {1246, C::Flag, S::One, "tariff 1 output 2"},
    {1247, C::Flag, S::One, "tariff 1 output 3"},
    {1248, C::Flag, S::One, "tariff 1 output 4"},
    {1249, C::Flag, S::One, "tariff 2 output 1"},
    {1250, C::Flag, S::One, "tariff 2 output 2"},
    {1251, C::Flag, S::One, "tariff 2 output 3"},
    {1252, C::Flag, S::One, "tariff 2 output 4"},
    {1253, C::Flag, S::One, "tariff 3 output 1"},
    {1254, C::Flag, S::One, "tariff 3 output 2"},
    {1255, C::Flag, S::One, "tariff 3 output 3"},
    {1256, C::Flag, S::One, "tariff 3 output 4"},
    {1257, C::Flag, S::One, "tariff 4 output 1"},
    {1258, C::Flag, S::One, "tariff 4 output 2"},
    {1259, C::Flag, S::One, "tariff 4 output 3"},
    {1260, C::Flag, S::One, "tariff 4 output 4"},
    {1261, C::Flag, S::One, "tariff 1 energy sent"},
    {1262, C::U16, S::One, "tariff 1 interval"},
    {1267, C::Flag, S::One, "tariff 2 energy sent"},
    {1268, C::U16, S::One, "tariff 2 interval"},
    {1273, C::Flag, S::One, "tariff 3 energy sent"},
    {1274, C::U16, S::One, "tariff 3 interval"},
    {1279, C::Flag, S::One, "tariff 4 energy sent"},
    {1280, C::U16, S::One, "tariff 4 interval"},
    {1285, C::Flag, S::One, "tariff info active"},
    {1286, C::U16, S::One, "value beside the tariff info"},
    {1288, C::Flag, S::One, "power value active"},
    {1289, C::U8, S::One, "member after power value 1"},
    {1290, C::U8, S::One, "member after power value 2"},
    {1291, C::U8, S::One, "member after power value 3"},
    {1296, C::Flag, S::One, "energy value active"},
    {1297, C::U16, S::One, "value beside the energy value"},
};
// The flags at 280 and 281 take the first two bytes of the usual measurement block. kMeasureMeter
// starts at 282 for that reason; with kMeasureOther the two bytes would be reported twice, once as
// flags and once as signed numbers.
constexpr MemRow kMeterExtra[] = {
    {270, C::U16, S::One, "last member"}, {272, C::U16, S::One, "member before the last"},
    {278, C::Flag, S::One, "flag 1"},     {279, C::Flag, S::One, "flag 2"},
    {280, C::Flag, S::One, "flag 3"},     {281, C::Flag, S::One, "flag 4"},
};
// The network interfaces: IPv4 addresses byte by byte, first octet lowest; the Redir's DHCP and
// server login are flags.
constexpr MemRow kRedirParams[] = {
    {1200, C::U8, S::One, "IPv4 address octet 1"},
    {1201, C::U8, S::One, "IPv4 address octet 2"},
    {1202, C::U8, S::One, "IPv4 address octet 3"},
    {1203, C::U8, S::One, "IPv4 address octet 4"},
    {1204, C::U8, S::One, "subnet mask octet 1"},
    {1205, C::U8, S::One, "subnet mask octet 2"},
    {1206, C::U8, S::One, "subnet mask octet 3"},
    {1207, C::U8, S::One, "subnet mask octet 4"},
    {1208, C::U8, S::One, "gateway octet 1"},
    {1209, C::U8, S::One, "gateway octet 2"},
    {1210, C::U8, S::One, "gateway octet 3"},
    {1211, C::U8, S::One, "gateway octet 4"},
    {1212, C::Flag, S::One, "DHCP"},
    {1213, C::Flag, S::One, "server login"},
};
// The Be16 rows have the high byte first: the bytes 0x20 0x01 at 1216 read as 0x2001, which is
// 8193. The other words in this reader are little-endian. Stretches without rows, such as 1209 to
// 1214, give no fields.
constexpr MemRow kEthernetParams[] = {
    {1206, C::Be16, S::One, "value beside the MAC address"},
    {1208, C::U8, S::One, "setting after that value"},
    {1215, C::U8, S::One, "setting after the IPv6 address"},
    {1216, C::Be16, S::One, "IPv6 group 1"},
    {1218, C::Be16, S::One, "IPv6 group 2"},
    {1220, C::Be16, S::One, "IPv6 group 3"},
    {1222, C::Be16, S::One, "IPv6 group 4"},
    {1224, C::Be16, S::One, "IPv6 group 5"},
    {1226, C::Be16, S::One, "IPv6 group 6"},
    {1228, C::Be16, S::One, "IPv6 group 7"},
    {1230, C::Be16, S::One, "IPv6 group 8"},
    {1232, C::U8, S::One, "IPv4 address octet 1"},
    {1233, C::U8, S::One, "IPv4 address octet 2"},
    {1234, C::U8, S::One, "IPv4 address octet 3"},
    {1235, C::U8, S::One, "IPv4 address octet 4"},
    {1236, C::U8, S::One, "subnet mask octet 1"},
    {1237, C::U8, S::One, "subnet mask octet 2"},
    {1238, C::U8, S::One, "subnet mask octet 3"},
    {1239, C::U8, S::One, "subnet mask octet 4"},
    {1240, C::U8, S::One, "gateway octet 1"},
    {1241, C::U8, S::One, "gateway octet 2"},
    {1242, C::U8, S::One, "gateway octet 3"},
    {1243, C::U8, S::One, "gateway octet 4"},
    {1280, C::U8, S::One, "setting after the network key"},
};

// Which tables a type's memory holds.
struct TypeLayout {
    // Compared with the type passed to ReadDeviceMemory. Types with a path of their own, the room
    // controller and the record-based devices, have no entry.
    int type;
    std::span<const MemRow> measurement;
    std::span<const MemRow> parameters;
    // A second run of parameter rows, for types that share their first run with a simpler type. It
    // is reported under the same label as the first, so a member number must not occur in both.
    std::span<const MemRow> moreParameters;
    std::span<const MemRow> extra;
};

// An empty span, over which AddRows loops zero times. It lets ReadDeviceMemory treat each layout
// alike without asking whether a block exists.
constexpr std::span<const MemRow> kNone{};

// Each type stands here once. The search in ReadDeviceMemory does not stop at the first match, so
// with a type listed twice the later entry would win. The spans point at the constant tables above
// and own nothing, so copying an entry is cheap.
constexpr TypeLayout kLayouts[] = {
    {1, kMeasureOther, kPushButtonParams, kNone, kPushButtonExtra},
    {2, kMeasureOther, kPushButtonParams, kNone, kPushButtonExtra},
    {3, kMeasureOther, kPushButtonParams, kNone, kPushButtonExtra},
    {16, kMeasureOther, kSwitchParams, kNone, kSwitchExtra},
    {52, kMeasureOther, kSwitchParams, kNone, kNone},
    {17, kMeasureOther, kDimmerParams, kNone, kNone},
    {25, kMeasureOther, kDimmerParams, kAnalogActuatorParams, kAnalogActuatorExtra},
    {18, kMeasureOther, kBlindParams, kNone, kNone},
    {27, kMeasureOther, kBlindParams, kBlindSecondParams, kBlindExtra},
    {55, kMeasureOther, kHeatingParams, kNone, kHeatingExtra},
    {19, kMeasureOther, kBinaryInputParams, kNone, kNone},
    {20, kMeasureOther, kBinaryInputParams, kNone, kNone},
    {29, kMeasureOther, kBinaryInputParams, kNone, kNone},
    {57, kMeasureOther, kBosCosParams, kNone, kNone},
    {68, kMeasureOther, kBrandedSensorParams, kNone, kNone},
    {69, kMeasureOther, kBrandedRouterParams, kNone, kNone},
    {23, kMeasureOther, kTempSensorParams, kNone, kNone},
    {24, kMeasureAnalogIn, kAnalogInputParams, kNone, kNone},
    {53, kMeasureImpulse, kImpulseParams, kNone, kNone},
    {54, kMeasureEnergy, kEnergySensorParams, kNone, kEnergySensorExtra},
    {51, kMeasureHumidity, kHumidityParams, kNone, kHumidityExtra},
    {56, kMeasureOther, kNone, kNone, kAlarmRemoteExtra},
    {65, kMeasureOther, kThermostatParams, kNone, kThermostatExtra},
    {62, kMeasureMeter, kMeterParams, kNone, kMeterExtra},
    {63, kMeasureOther, kRedirParams, kNone, kNone},
    {70, kMeasureOther, kEthernetParams, kNone, kNone},
};

// --- the Divo-Zovavez and the display remote ---------------------------------------------------
//
// These keep their settings in many small records instead of one parameter block. A record is
// written down once, its rows at offsets from its first address, and repeats `stride` bytes apart
// as many times as the version gives. Texts are left out, and so are the fixed zeros of the
// general settings; the use bytes, flags and link-derived bytes the device holds are read. A
// setting the device takes as on whenever its byte is not 0 reads as a flag.

// Where a record keeps a week programme, and in which form.
enum class WeekForm : std::uint8_t {
    // The record has no week programme, and AddRecordBlocks then ignores weekAt. Week fields would
    // otherwise be read from the record's first byte, because weekAt is 0 by default.
    None,
    // 7 days x 3 ranges x (start, end), each a byte: hour x 8 + minutes / 10.
    Ranges,
    // 7 days x (start, end) of the day's first range, each a word of minutes of the day.
    Minutes,
};

// Describes a run of equal records: record i, counted from 0, starts at first + i x stride. The
// second room starts at 14000 + 200 = 14200, so its row at offset 68, member 10, is read at 14268.
struct RecordBlock {
    // The start of each field name. A block with more than one record has the record's number,
    // counted from 1, added behind it.
    const char* block;
    std::size_t first;
    // Is 0 for blocks with a single record, where it is multiplied by 0 anyway. In the repeated
    // blocks the rows and the week programme end within the stride, so neighbouring records do not
    // overlap; a new row has to respect that.
    std::size_t stride;
    // Records up to the record-count version, then from it on.
    int countBefore;
    // Also decides the naming: records are numbered when this count is above 1, whatever the
    // version, so a record keeps its name when the device moves to a later version.
    int countFrom;
    std::span<const MemRow> rows;
    WeekForm week = WeekForm::None;
    // Counted from the record's first address, like the row offsets. A programme of the Ranges
    // form takes 42 bytes from here, one of the Minutes form 28, and the rows have to leave them
    // free.
    std::size_t weekAt = 0;
    // Limits for the block as a whole, tested before the limits of its rows. A row is read only
    // when both admit the version.
    int from = kAnyVersion;
    int below = kNoVersionAbove;
};

// The Divo-Zovavez's records grow in number, and some fields appear, from this version on.
constexpr int kRmFull = 37;
// The software versions from which the device keeps its security and smoke records, its energy
// records, its modem records and its phone data.
constexpr int kRmSecurity = 28;
// Between this version and kRmFull the energy inputs are four records from 21050; from kRmFull on
// they are five longer ones from 24300. The two blocks share a name and their limits meet, so one
// version never gets both.
constexpr int kRmEnergy = 29;
constexpr int kRmModem = 30;
constexpr int kRmPhoneData = 32;
// The heating valve beside the sensor slot in a room's byte 106 is read back from this one on.
constexpr int kRmHeatingValve = 39;

constexpr MemRow kRmGeneralRows[] = {
    {0, C::U8, S::One, "summer/winter time flag"},
    {3, C::U8, S::One, "switch-over EIN mode"},
    {4, C::U8, S::One, "switch-over AUS mode"},
    {5, C::U8, S::One, "switch-over EIN modes"},
    {6, C::U8, S::One, "switch-over AUS modes"},
    {7, C::U16, S::One, "operator code"},
    {11, C::U8, S::One, "data point 10 in use"},
    {12, C::U8, S::One, "trend reset flag"},
    {13, C::U8, S::One, "trend reset minute"},
    {14, C::U8, S::One, "trend reset hour"},
    {15, C::U8, S::One, "data point 12 in use"},
    {16, C::U8, S::One, "data point 14 in use"},
    {17, C::U8, S::One, "ask code flag"},
    {18, C::U8, S::One, "data point 16 in use"},
    {19, C::U8, S::One, "data point 17 in use"},
    {20, C::U8, S::One, "switch-over source"},
    {21, C::U16, S::One, "display page mask", kRmFull},
    {23, C::U8, S::One, "additional display 1 kind", kRmFull},
    {24, C::U8, S::One, "additional display 1 index", kRmFull},
    {25, C::U8, S::One, "additional display 2 kind", kRmFull},
    {26, C::U8, S::One, "additional display 2 index", kRmFull},
};
// Six single bytes, with the week programme directly behind them at offset 6. A further row here
// would fall into the programme's 42 bytes, which end at offset 47.
constexpr MemRow kRmPresenceRows[] = {
    {0, C::U8, S::One, "release set"},   {1, C::U8, S::One, "release kind"},
    {2, C::U8, S::One, "release index"}, {3, C::U8, S::One, "release sub"},
    {4, C::U8, S::One, "member 2"},      {5, C::U8, S::One, "member 3"},
};
constexpr MemRow kRmInputRows[] = {
    {0, C::U8, S::One, "in use"},    {61, C::U8, S::One, "member 5"},
    {62, C::U8, S::One, "member 4"}, {63, C::U8, S::One, "member 6"},
    {64, C::U8, S::One, "member 8"},
};
// Output 3 starts at 9000 + 2 x 50 = 9100, so its member 2 at offset 21 is read at 9121. The bytes
// between the use byte and offset 21 have no row.
constexpr MemRow kRmOutputRows[] = {
    {0, C::U8, S::One, "in use"},    {21, C::U8, S::One, "member 2"},
    {22, C::U8, S::One, "member 3"}, {23, C::U8, S::One, "member 5"},
    {24, C::U8, S::One, "member 4"}, {25, C::U8, S::One, "member 7"},
    {26, C::U8, S::One, "member 8"},
};
// The gap between the two rows holds the week programme: it starts at offset 21 and takes 7 x 3 x
// 2 = 42 bytes, so it ends at 62 and the next setting follows at 63.
constexpr MemRow kRmTimeSwitchRows[] = {
    {0, C::U8, S::One, "in use"},
    {63, C::U8, S::One, "cyclic sending"},
};
// The last three rows exist from version 37 on, the same version that raises the number of groups
// from three to six. The float at 67 is reported as a whole number, so a change behind the decimal
// point does not show.
constexpr MemRow kRmShadingRows[] = {
    {0, C::U8, S::One, "in use"},
    {63, C::U8, S::One, "cyclic sending"},
    {64, C::U8, S::One, "release kind"},
    {65, C::U8, S::One, "release index"},
    {66, C::U8, S::One, "release sub"},
    {67, C::F32, S::One, "release value", kRmFull},
    {71, C::U16, S::One, "hysteresis", kRmFull},
    {73, C::U16, S::One, "minimum time", kRmFull},
};
constexpr MemRow kRmVentilationRows[] = {
    {0, C::U8, S::One, "in use"},
};
// A room: its feature bits (0), the window contacts' data-point flags (95, 97, 99), the sensor
// slot in 106's high nibble and the data-point mask (107) follow the project's links.
constexpr MemRow kRmRoomRows[] = {
    {0, C::U8, S::One, "feature bits"},
    {63, C::U8, S::One, "programme value 1"},
    {64, C::U8, S::One, "programme value 2"},
    {65, C::U8, S::One, "programme value 3"},
    {66, C::U8, S::One, "member 9"},
    {67, C::U8, S::One, "member 2"},
    {68, C::I16, S::One, "member 10"},
    {70, C::I16, S::One, "member 11"},
    {72, C::I16, S::One, "member 12"},
    {74, C::I16, S::One, "member 13"},
    {76, C::I16, S::One, "member 14"},
    {78, C::I16, S::One, "member 15"},
    {80, C::I16, S::One, "member 16"},
    {82, C::I16, S::One, "member 17"},
    {84, C::I16, S::One, "member 18"},
    {86, C::U8, S::One, "own sensor flag"},
    {87, C::U8, S::One, "member 25"},
    {88, C::U8, S::One, "member 26"},
    {89, C::U8, S::One, "member 27"},
    {90, C::U8, S::One, "member 28"},
    {91, C::U8, S::One, "member 29"},
    {92, C::U8, S::One, "member 30"},
    {93, C::U8, S::One, "member 31"},
    {94, C::U8, S::One, "member 32"},
    {95, C::U8, S::One, "window contact 1 in use"},
    {96, C::U8, S::One, "member 21"},
    {97, C::U8, S::One, "window contact 2 in use"},
    {98, C::U8, S::One, "member 22"},
    {99, C::U8, S::One, "window contact 3 in use"},
    {100, C::U8, S::One, "member 23"},
    {101, C::U8, S::One, "member 3"},
    {102, C::U8, S::One, "member 4"},
    {103, C::U8, S::One, "member 5"},
    {104, C::U8, S::One, "member 6", kRmFull},
    {105, C::U8, S::One, "member 7", kRmFull},
    {106, C::U8, S::One, "sensor slot and member 8", kRmHeatingValve},
    {107, C::U8, S::One, "data-point mask"},
};
// The three numbers at the end are read from version 37 on. They bring the record to 39 bytes,
// still within the 50 bytes from one link to the next.
constexpr MemRow kRmLogicRows[] = {
    {0, C::U8, S::One, "in use"},
    {21, C::U8, S::One, "operator"},
    {22, C::U8, S::One, "operand 1 kind"},
    {23, C::U8, S::One, "operand 1 index"},
    {24, C::U8, S::One, "operand 1 sub"},
    {25, C::U8, S::One, "operand 2 kind"},
    {26, C::U8, S::One, "operand 2 index"},
    {27, C::U8, S::One, "operand 2 sub"},
    {28, C::U8, S::One, "target kind"},
    {29, C::U8, S::One, "target index"},
    {30, C::U8, S::One, "target sub"},
    {31, C::F32, S::One, "fixed value", kRmFull},
    {35, C::U16, S::One, "hysteresis", kRmFull},
    {37, C::U16, S::One, "minimum time", kRmFull},
};
// Each action takes three bytes, so action n starts at offset 24 + 3 x (n - 1): action 4 lies at
// 33 to 35. The last one ends at 41, well inside the 100 bytes of a scene.
constexpr MemRow kRmSceneRows[] = {
    {0, C::U8, S::One, "in use"},          {21, C::U8, S::One, "release kind"},
    {22, C::U8, S::One, "release index"},  {23, C::U8, S::One, "release sub"},
    {24, C::U8, S::One, "action 1 kind"},  {25, C::U8, S::One, "action 1 index"},
    {26, C::U8, S::One, "action 1 sub"},   {27, C::U8, S::One, "action 2 kind"},
    {28, C::U8, S::One, "action 2 index"}, {29, C::U8, S::One, "action 2 sub"},
    {30, C::U8, S::One, "action 3 kind"},  {31, C::U8, S::One, "action 3 index"},
    {32, C::U8, S::One, "action 3 sub"},   {33, C::U8, S::One, "action 4 kind"},
    {34, C::U8, S::One, "action 4 index"}, {35, C::U8, S::One, "action 4 sub"},
    {36, C::U8, S::One, "action 5 kind"},  {37, C::U8, S::One, "action 5 index"},
    {38, C::U8, S::One, "action 5 sub"},   {39, C::U8, S::One, "action 6 kind"},
    {40, C::U8, S::One, "action 6 index"}, {41, C::U8, S::One, "action 6 sub"},
};
constexpr MemRow kRmSecurityInputRows[] = {
    {0, C::U8, S::One, "in use"},   {61, C::U8, S::One, "alarm state"},
    {62, C::U8, S::One, "delayed"}, {63, C::U8, S::One, "cyclic reception"},
    {64, C::U8, S::One, "zone"},    {65, C::U8, S::One, "value E"},
    {66, C::U8, S::One, "value F"},
};
constexpr MemRow kRmWindowContactRows[] = {
    {0, C::U8, S::One, "in use"},
    {41, C::U8, S::One, "value H"},
    {42, C::U8, S::One, "value G"},
    {43, C::U8, S::One, "value I"},
    {44, C::U8, S::One, "cyclic reception"},
    {45, C::U8, S::One, "value J"},
};
// Flag and U8 rows are mixed on purpose of comparison: a Flag row reads 1 and 200 alike as 1,
// while a U8 row reports the byte itself. Changing a row from one to the other changes which
// differences between two images can be seen.
constexpr MemRow kRmSecurityGeneralRows[] = {
    {0, C::U8, S::One, "in use"},
    {1, C::U8, S::One, "member 20"},
    {2, C::U8, S::One, "member 21"},
    {3, C::U8, S::One, "member 22"},
    {4, C::U8, S::One, "member 23"},
    {5, C::U8, S::One, "member 25"},
    {6, C::U8, S::One, "member 26"},
    {7, C::U8, S::One, "member 27"},
    {8, C::U8, S::One, "member 28"},
    {9, C::U8, S::One, "member 30"},
    {10, C::U8, S::One, "member 31"},
    {11, C::U8, S::One, "member 32"},
    {12, C::U8, S::One, "member 33"},
    {13, C::U16, S::One, "member 1"},
    {15, C::Flag, S::One, "member 2"},
    {16, C::Flag, S::One, "member 3"},
    {17, C::U8, S::One, "member 4"},
    {18, C::Flag, S::One, "member 5"},
    {19, C::Flag, S::One, "member 6"},
    {20, C::Flag, S::One, "member 7"},
    {21, C::U8, S::One, "member 9"},
    {22, C::U8, S::One, "member 10"},
    {23, C::U8, S::One, "member 11"},
    {24, C::U8, S::One, "member 15"},
    {25, C::U8, S::One, "member 35"},
    {26, C::U8, S::One, "member 36"},
    {27, C::U8, S::One, "member 37"},
    {28, C::U8, S::One, "member 39"},
    {29, C::U8, S::One, "member 40"},
    {30, C::U8, S::One, "member 41"},
    {31, C::Flag, S::One, "member 8"},
    {32, C::U8, S::One, "member 43"},
    {33, C::U8, S::One, "member 44"},
    {34, C::U8, S::One, "member 45"},
    {35, C::Flag, S::One, "member 12"},
    {36, C::Flag, S::One, "member 13"},
    {37, C::Flag, S::One, "member 14"},
    {38, C::U8, S::One, "member 17"},
    {39, C::U8, S::One, "member 18", kRmFull},
};
constexpr MemRow kRmSmokeRows[] = {
    {0, C::U8, S::One, "in use"},
    {61, C::U8, S::One, "alarm state"},
    {62, C::U8, S::One, "cyclic reception"},
    {63, C::U8, S::One, "value E"},
    {64, C::U8, S::One, "value F"},
};
// The device takes the first 8 bytes of the general smoke settings; the ninth (beeper on
// faults) the builder puts in the image is never transferred, so the device holds no such field.
constexpr MemRow kRmSmokeGeneralRows[] = {
    {0, C::U8, S::One, "in use"},
    {1, C::Flag, S::One, "action on"},
    {2, C::Flag, S::One, "beeper on"},
    {3, C::U8, S::One, "action minutes"},
    {4, C::U8, S::One, "beeper minutes"},
    {5, C::U8, S::One, "action target kind"},
    {6, C::U8, S::One, "action target index"},
    {7, C::U8, S::One, "action target sub"},
};
// The energy overview; a pair of members is one word, the first member the high byte.
constexpr MemRow kRmEnergyGeneralRows[] = {
    {0, C::U8, S::One, "in use"},
    {1, C::U8, S::One, "member 1"},
    {22, C::U8, S::One, "member 3"},
    {23, C::Flag, S::One, "member 4"},
    {24, C::U8, S::One, "member 5"},
    {45, C::U8, S::One, "member 7"},
    {46, C::Flag, S::One, "member 8"},
    {47, C::U8, S::One, "member 9"},
    {68, C::U8, S::One, "member 11"},
    {69, C::Flag, S::One, "member 12"},
    {70, C::U8, S::One, "member 14", kRmFull},
    {71, C::U8, S::One, "member 19", kRmFull},
    {72, C::U8, S::One, "member 24", kRmFull},
    {73, C::U16, S::One, "members 15 and 40", kRmFull},
    {75, C::U16, S::One, "members 16 and 39", kRmFull},
    {77, C::U16, S::One, "members 17 and 38", kRmFull},
    {79, C::U16, S::One, "members 18 and 37", kRmFull},
    {81, C::U16, S::One, "members 20 and 36", kRmFull},
    {83, C::U16, S::One, "members 21 and 35", kRmFull},
    {85, C::U16, S::One, "members 22 and 34", kRmFull},
    {87, C::U16, S::One, "members 23 and 33", kRmFull},
    {89, C::U16, S::One, "members 25 and 32", kRmFull},
    {91, C::U16, S::One, "members 26 and 31", kRmFull},
    {93, C::U16, S::One, "members 27 and 30", kRmFull},
    {95, C::U16, S::One, "members 28 and 29", kRmFull},
    {97, C::U8, S::One, "member 43", kRmFull},
    {98, C::U8, S::One, "member 42", kRmFull},
    {99, C::U8, S::One, "member 41", kRmFull},
    {100, C::U8, S::One, "member 55", kRmFull},
    {101, C::U8, S::One, "member 44", kRmFull},
    {123, C::U8, S::One, "member 45", kRmFull},
    {124, C::U16, S::One, "members 53 and 52", kRmFull},
    {126, C::U8, S::One, "member 51", kRmFull},
    {128, C::U8, S::One, "member 50", kRmFull},
    {129, C::U8, S::One, "member 47", kRmFull},
    {130, C::U8, S::One, "member 49", kRmFull},
    {131, C::U8, S::One, "member 46", kRmFull},
    {132, C::U8, S::One, "member 56", kRmFull},
    {133, C::I16, S::One, "member 57", kRmFull},
    {135, C::I16, S::One, "member 58", kRmFull},
    {137, C::I16, S::One, "member 59", kRmFull},
    {139, C::I16, S::One, "member 60", kRmFull},
    {141, C::I16, S::One, "member 61", kRmFull},
    {143, C::U8, S::One, "member 62 kind", kRmFull},
    {144, C::U8, S::One, "member 62 index", kRmFull},
    {145, C::U8, S::One, "member 62 sub", kRmFull},
    {146, C::U8, S::One, "member 63 kind", kRmFull},
    {147, C::U8, S::One, "member 63 index", kRmFull},
    {148, C::U8, S::One, "member 63 sub", kRmFull},
    {149, C::U8, S::One, "member 64 kind", kRmFull},
    {150, C::U8, S::One, "member 64 index", kRmFull},
    {151, C::U8, S::One, "member 64 sub", kRmFull},
    {152, C::U8, S::One, "member 65 kind", kRmFull},
    {153, C::U8, S::One, "member 65 index", kRmFull},
    {154, C::U8, S::One, "member 65 sub", kRmFull},
};
// An energy input; the older and the newer record share their first 79 bytes.
constexpr MemRow kRmEnergyInputRows[] = {
    {0, C::U8, S::One, "in use"},
    {41, C::U8, S::One, "member 5"},
    {42, C::Flag, S::One, "member 4"},
    {43, C::U32, S::One, "member 6"},
    {47, C::U32, S::One, "member 7"},
    {51, C::U8, S::One, "member 8"},
    {52, C::U16, S::One, "member 9"},
    {54, C::U16, S::One, "member 10"},
    {56, C::U16, S::One, "member 12"},
    {58, C::U8, S::One, "member 17"},
    {59, C::U8, S::One, "member 19"},
    {60, C::U8, S::One, "member 20"},
    {61, C::U8, S::One, "member 21"},
    {62, C::U8, S::One, "member 22"},
    {63, C::U8, S::One, "member 23"},
    {64, C::U8, S::One, "member 24"},
    {65, C::Flag, S::One, "member 25"},
    {66, C::U8, S::One, "member 33 kind"},
    {67, C::U8, S::One, "member 33 index"},
    {68, C::U8, S::One, "member 33 sub"},
    {72, C::U8, S::One, "member 28"},
    {73, C::U8, S::One, "member 27"},
    {74, C::U8, S::One, "member 18"},
    {75, C::U16, S::One, "member 14"},
    {77, C::U8, S::One, "member 15"},
    {78, C::U8, S::One, "member 16"},
    {79, C::U16, S::One, "member 11", kRmFull},
    {81, C::U16, S::One, "member 13", kRmFull},
    {83, C::U8, S::One, "member 30", kRmFull},
    {84, C::U8, S::One, "member 29", kRmFull},
    {85, C::U8, S::One, "member 31", kRmFull},
};
// Apart from the marker, the settings start at offset 246, which is address 21746. The record ends
// at 21757, before the first modem alarm record at 21800.
constexpr MemRow kRmModemRows[] = {
    {0, C::U8, S::One, "marker"},       {246, C::U8, S::One, "member 1"},
    {247, C::Flag, S::One, "member 2"}, {248, C::U8, S::One, "member 3"},
    {249, C::U8, S::One, "member 4"},   {250, C::U8, S::One, "member 6"},
    {251, C::U8, S::One, "member 8"},   {252, C::U16, S::One, "member 9"},
    {254, C::U16, S::One, "member 10"}, {256, C::U8, S::One, "member 7"},
    {257, C::U8, S::One, "member 5"},
};
constexpr MemRow kRmModemAlarmRows[] = {
    {0, C::Flag, S::One, "member 1"}, {1, C::U8, S::One, "member 2"},
    {2, C::U8, S::One, "member 3"},   {3, C::U8, S::One, "member 4"},
    {4, C::U8, S::One, "member 5"},   {5, C::U8, S::One, "member 6"},
    {6, C::U8, S::One, "member 9"},   {7, C::U8, S::One, "member 12"},
    {8, C::Flag, S::One, "member 7"}, {9, C::Flag, S::One, "member 10"},
    {10, C::U16, S::One, "member 8"}, {12, C::U16, S::One, "member 11"},
};
constexpr MemRow kRmTextTemplateRows[] = {
    {0, C::U8, S::One, "marker"},
    {1, C::U8, S::One, "member 8"},
};
// The call actions: two transfers, 5 bytes at 22600 and 11 at 22625.
constexpr MemRow kRmCallRows[] = {
    {0, C::Flag, S::One, "member 11"}, {1, C::U8, S::One, "member 12"},
    {2, C::U8, S::One, "member 13"},   {3, C::U8, S::One, "member 14"},
    {4, C::U8, S::One, "member 15"},   {25, C::Flag, S::One, "member 1"},
    {26, C::U8, S::One, "member 2"},   {27, C::U8, S::One, "member 3"},
    {28, C::U8, S::One, "member 4"},   {29, C::U16, S::One, "member 10"},
    {31, C::U8, S::One, "member 5"},   {32, C::U8, S::One, "member 6"},
    {33, C::U8, S::One, "member 7"},   {34, C::U8, S::One, "member 8"},
    {35, C::U8, S::One, "member 9"},
};
// Thirty records of 50 bytes fill 22800 to 24299 exactly, and the newer energy inputs start at
// 24300. A larger count or stride would read into them.
constexpr MemRow kRmPhoneDataRows[] = {
    {0, C::U8, S::One, "in use"},
    {45, C::U16, S::One, "member 4"},
    {47, C::U16, S::One, "member 5"},
};

// The order here is the order of the fields in the result. At version 36 it gives three rooms and
// the energy inputs from 21050; at version 37 six rooms and the inputs from 24300. Blocks without
// limits of their own are read at any version from 0 up.
constexpr RecordBlock kRoomManagerRecords[] = {
    {"general settings", 6000, 0, 1, 1, kRmGeneralRows},
    {"presence simulation", 6900, 0, 1, 1, kRmPresenceRows, WeekForm::Ranges, 6},
    {"input", 7000, 100, 10, 10, kRmInputRows},
    {"output", 9000, 50, 10, 10, kRmOutputRows},
    {"time switch", 10000, 120, 3, 3, kRmTimeSwitchRows, WeekForm::Ranges, 21},
    {"shading group", 11000, 120, 3, 6, kRmShadingRows, WeekForm::Ranges, 21},
    {"ventilation", 12000, 0, 1, 1, kRmVentilationRows, WeekForm::Ranges, 21},
    {"room", 14000, 200, 3, 6, kRmRoomRows, WeekForm::Ranges, 21},
    {"logic link", 16000, 50, 3, 5, kRmLogicRows},
    {"scene", 17000, 100, 2, 5, kRmSceneRows},
    {"security input", 18000, 100, 10, 10, kRmSecurityInputRows, WeekForm::None, 0, kRmSecurity},
    {"window contact", 19400, 70, 3, 3, kRmWindowContactRows, WeekForm::None, 0, kRmSecurity},
    {"security general", 19800, 0, 1, 1, kRmSecurityGeneralRows, WeekForm::None, 0, kRmSecurity},
    {"smoke detector", 20000, 100, 5, 5, kRmSmokeRows, WeekForm::None, 0, kRmSecurity},
    {"smoke general", 20800, 0, 1, 1, kRmSmokeGeneralRows, WeekForm::None, 0, kRmSecurity},
    {"energy general", 20900, 0, 1, 1, kRmEnergyGeneralRows, WeekForm::None, 0, kRmEnergy},
    {"energy input", 21050, 100, 4, 4, kRmEnergyInputRows, WeekForm::None, 0, kRmEnergy, kRmFull},
    {"energy input", 24300, 150, 5, 5, kRmEnergyInputRows, WeekForm::None, 0, kRmFull},
    {"modem", 21500, 0, 1, 1, kRmModemRows, WeekForm::None, 0, kRmModem},
    {"modem alarm", 21800, 50, 3, 3, kRmModemAlarmRows, WeekForm::None, 0, kRmModem},
    {"text template", 22000, 200, 3, 3, kRmTextTemplateRows, WeekForm::None, 0, kRmModem},
    {"call actions", 22600, 0, 1, 1, kRmCallRows, WeekForm::None, 0, kRmModem},
    {"phone data", 22800, 50, 30, 30, kRmPhoneDataRows, WeekForm::None, 0, kRmPhoneData},
};

// The display remote: its options, twelve outputs and three time switches.
constexpr MemRow kDisplayOptionRows[] = {
    {0, C::U8, S::One, "field 1"},
    {1, C::U16, S::One, "field 3"},
    {3, C::U16, S::One, "field 2"},
    {5, C::U8, S::One, "field 4"},
};
constexpr MemRow kDisplayOutputRows[] = {
    {0, C::U8, S::One, "marker"},
    {21, C::U8, S::One, "field 3"},
    {22, C::U8, S::One, "field 2"},
    {23, C::U8, S::One, "field 5"},
};
// The week programme of the Minutes form lies between the first two rows: 7 days x 2 words are 28
// bytes, offsets 21 to 48, and field 3 follows at 49.
constexpr MemRow kDisplayTimeSwitchRows[] = {
    {0, C::U8, S::One, "field 4"},
    {49, C::U8, S::One, "field 3"},
    {50, C::U8, S::One, "field 5"},
};
// Both counts are equal in each block, because AddRecordBlocks compares the version with kRmFull,
// a limit that belongs to the other record-based device. Different counts here would take effect
// at that version.
constexpr RecordBlock kDisplayRemoteRecords[] = {
    {"options", 6000, 0, 1, 1, kDisplayOptionRows},
    {"output", 7000, 50, 12, 12, kDisplayOutputRows},
    {"time switch", 8000, 120, 3, 3, kDisplayTimeSwitchRows, WeekForm::Minutes, 21},
};

constexpr int kRoomController = 5;
// The first version with the new form. It must agree with the limit 10 written in the rows of
// kRoomControllerParams; otherwise the measurement block and the parameter block would be read in
// different forms.
constexpr int kRoomControllerNewLayout = 10;
constexpr int kDisplayRemote = 50;
// The one type for which LaysOut answers no, so ReadDeviceMemory returns an empty list for it.
constexpr int kTestDevice = 58;
// This type and kRoomManagerNew share one record table. What differs between devices is settled by
// the version alone, not by which of the two types is given.
constexpr int kRoomManagerOld = 26;
constexpr int kRoomManagerNew = 67;
// The programme has 7 x 3 x 2 = 42 words, so it fills 1216 to 1299. The parameter row for member
// 11 follows at 1300, and that leaves no room for another range.
constexpr std::size_t kWeekProgrammeAt = 1216;
constexpr int kThermostat = 65;

// The number of bytes StoredAt touches for a coding. The two must agree: AddField checks the image
// against this width and then lets StoredAt read without any check, so a width that is too small
// would allow a read past the end.
std::size_t WidthOf(Coding coding) {
    switch (coding) {
        case C::U8:
        case C::I8:
        case C::Flag:
            return 1;
        case C::U16:
        case C::I16:
        case C::Be16:
            return 2;
        case C::U32:
        case C::F32:
            return 4;
    }
    // Reached only by a coding without a case above. The switch has no default, so compilers that
    // warn about unhandled enumerators can point out a newly added coding.
    return 1;
}

// The factor from the stored number to the value a user would set. Per60 turns 90 into 1.5,
// Times100 turns 12 into 1200.0, and Percent turns 255 into 100.0.
double FactorOf(Scale scale) {
    switch (scale) {
        case S::One:
            return 1.0;
        case S::Half:
            return 0.5;
        case S::Per60:
            // The operands must be floating point: 1 / 60 in whole numbers is 0 and would turn
            // each such value into 0. The same holds for the 100 / 255 of Percent.
            return 1.0 / 60.0;
        case S::Times100:
            return 100.0;
        case S::Percent:
            return 100.0 / 255.0;
        case S::Times10:
            return 10.0;
    }
    return 1.0;
}

// Short names for the text that Describe builds. They are string literals, so the returned pointer
// stays valid and must not be freed.
const char* CodingName(Coding coding) {
    switch (coding) {
        case C::U8:
            return "u8";
        case C::I8:
            return "i8";
        case C::U16:
            return "u16";
        case C::I16:
            return "i16";
        case C::U32:
            return "u32";
        case C::F32:
            return "f32";
        case C::Be16:
            return "be16";
        case C::Flag:
            return "flag";
    }
    return "?";
}

// Decodes one number as it lies in the image, before scaling. It does not check the length: the
// caller must make sure that at plus the width of the coding stays within memory, as AddField
// does. The 64-bit result holds both the full unsigned 32-bit range and negative numbers.
std::int64_t StoredAt(const std::vector<std::uint8_t>& memory, std::size_t at, Coding coding) {
    // Widens each byte to an unsigned 32-bit number before it is shifted. A plain byte would be
    // promoted to int, and a top byte of 0x80 or more shifted by 24 would run into the sign bit.
    const auto byte = [&](std::size_t i) { return std::uint32_t{memory[at + i]}; };
    switch (coding) {
        case C::U8:
            return byte(0);
        case C::I8:
            // The cast to a signed byte brings in the sign before the number is widened: 0xFF
            // becomes -1, where the unsigned coding gives 255.
            return static_cast<std::int8_t>(byte(0));
        case C::Flag:
            // Any byte other than 0 counts as 1, so two images holding 1 and 255 in a flag compare
            // as equal.
            return byte(0) != 0 ? 1 : 0;
        case C::U16:
            // Low byte first: 0x34 0x12 gives 0x1234, which is 4660. The shift binds tighter than
            // the or, so no brackets are needed.
            return byte(0) | byte(1) << 8;
        case C::I16:
            // The word is put together unsigned and then narrowed to 16 bits with a sign: 0x9C
            // 0xFF gives 0xFF9C and so -100.
            return static_cast<std::int16_t>(byte(0) | byte(1) << 8);
        case C::Be16:
            return byte(0) << 8 | byte(1);
        case C::U32:
            // The sum stays unsigned until it is widened to 64 bits, so four bytes of 0xFF give
            // 4294967295 and not -1.
            return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        case C::F32: {
            const std::uint32_t bits = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
            float value = 0;
            // Copies the bit pattern into the float. A numeric conversion would turn the bits into
            // a large number, and reading them through a float pointer would break the aliasing
            // rules.
            std::memcpy(&value, &bits, sizeof value);
            // A NaN is not equal to itself and fails the first test; the limits keep the number
            // inside the signed 64-bit range, beyond which the conversion is undefined. Such
            // inputs give 0. The rest is cut towards zero: 21.75 gives 21 and -2.75 gives -2.
            return value == value && value > -9.2e18F && value < 9.2e18F
                       ? static_cast<std::int64_t>(value)
                       : 0;
        }
    }
    return 0;
}

// The single place where fields are appended. It takes an absolute address, so callers with
// records add the record's start first. A number that lies wholly or partly beyond the image is
// left out without a message, so a short image gives a shorter list.
void AddField(std::vector<FieldValue>& out, std::string name, std::size_t offset, Coding coding,
              Scale scale, const std::vector<std::uint8_t>& memory) {
    const std::size_t width = WidthOf(coding);
    // The first test guards the subtraction, which is unsigned and would wrap to a huge number for
    // an offset behind the end. With 300 bytes, a word at 299 has one byte left and is skipped,
    // while a single byte at 299 is read.
    if (offset > memory.size() || memory.size() - offset < width) return;
    FieldValue field;
    field.name = std::move(name);
    field.offset = offset;
    field.width = width;
    field.coding = coding;
    field.scale = scale;
    field.stored = StoredAt(memory, offset, coding);
    // The conversion to double loses nothing: the integer codings have at most 32 bits, and a
    // number that came from a float has no more significant digits than a float holds.
    field.value = static_cast<double>(field.stored) * FactorOf(scale);
    out.push_back(std::move(field));
}

// The lower limit is included, the upper one is not. That is what lets the two rows for address
// 223 of the room controller meet at version 10 without a gap and without both being read.
bool HoldsRow(const MemRow& row, int version) {
    return version >= row.from && version < row.below;
}

// Reads one table of absolute addresses in the order of its rows. The name is the label, a space
// and the row's text, such as "header aux9", and it is copied into the field, so neither text
// needs to outlive the call.
void AddRows(std::vector<FieldValue>& out, const char* block, std::span<const MemRow> rows,
             int version, const std::vector<std::uint8_t>& memory) {
    for (const MemRow& row : rows) {
        if (!HoldsRow(row, version)) continue;
        AddField(out, std::string(block) + " " + row.what, row.offset, row.coding, row.scale,
                 memory);
    }
}

// The thermostat's week programme: day by day, range by range, start and end as minutes of
// the day.
void AddWeekProgramme(std::vector<FieldValue>& out, const std::vector<std::uint8_t>& memory) {
    constexpr int kDays = 7;
    constexpr int kRanges = 3;
    std::vector<std::string> names;
    std::vector<MemRow> rows;
    // Room for the 42 names, reserved in one go. The row pointers do not depend on this, since
    // they are taken only after the last name has been added.
    names.reserve(kDays * kRanges * 2);
    for (int day = 1; day <= kDays; ++day) {
        for (int range = 1; range <= kRanges; ++range) {
            for (const char* end : {"start", "end"}) {
                names.push_back("day " + std::to_string(day) + " range " + std::to_string(range) +
                                " " + end);
            }
        }
    }
    // A second loop, because the rows hold pointers into the names. If rows were built while names
    // still grew, a reallocation could move the strings and leave earlier pointers dangling.
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Each name stands for one word, so name i lies 2 x i bytes in. Day 2 range 1 start is
        // name 6 and is read at 1216 + 12 = 1228.
        rows.push_back({kWeekProgrammeAt + 2 * i, C::U16, S::One, names[i].c_str()});
    }
    // The rows have the default limits, so kAnyVersion passes the version test and the programme
    // is read from any thermostat version. AddRows has copied the names by the time the local
    // strings are destroyed.
    AddRows(out, "week programme", rows, kAnyVersion, memory);
}

// A record's week programme, day by day (and range by range), start then end.
void AddRecordWeek(std::vector<FieldValue>& out, const std::string& record, WeekForm form,
                   std::size_t at, const std::vector<std::uint8_t>& memory) {
    constexpr int kDays = 7;
    const bool ranges = form == WeekForm::Ranges;
    const int rangesPerDay = ranges ? 3 : 1;
    // Ranges packs a time into one byte, Minutes uses a word. The number is reported as stored,
    // without unpacking: 7:30 in the Ranges form is 7 x 8 + 3 = 59, and in the Minutes form it is
    // 450.
    const Coding coding = ranges ? C::U8 : C::U16;
    std::size_t offset = at;
    for (int day = 1; day <= kDays; ++day) {
        for (int range = 1; range <= rangesPerDay; ++range) {
            for (const char* end : {"start", "end"}) {
                std::string name = record + " week day " + std::to_string(day);
                if (ranges) name += " range " + std::to_string(range);
                AddField(out, name + " " + end, offset, coding, S::One, memory);
                // Moves on even when AddField left the field out, so later addresses stay right.
                // For time switch 2 the programme starts at 10120 + 21 = 10141, and day 3 range 2
                // start, 14 bytes further, is read at 10155.
                offset += WidthOf(coding);
            }
        }
    }
}

// Every record of the blocks the version holds: "room 2 member 10".
void AddRecordBlocks(std::vector<FieldValue>& out, std::span<const RecordBlock> blocks, int version,
                     const std::vector<std::uint8_t>& memory) {
    for (const RecordBlock& block : blocks) {
        // Tests the limits of the block before any record is visited, so the week programme, which
        // has no limits of its own, is left out together with the rows.
        if (version < block.from || version >= block.below) continue;
        // One version limit switches the count for all blocks. A block whose number of records
        // never changes simply gives the same count twice.
        const int count = version >= kRmFull ? block.countFrom : block.countBefore;
        for (int i = 0; i < count; ++i) {
            // The index is converted before the multiplication to keep the arithmetic in
            // std::size_t. All row offsets and weekAt are added to this address.
            const std::size_t first = block.first + static_cast<std::size_t>(i) * block.stride;
            const std::string record =
                std::string(block.block) +
                (block.countFrom > 1 ? " " + std::to_string(i + 1) : std::string());
            for (const MemRow& row : block.rows) {
                if (!HoldsRow(row, version)) continue;
                AddField(out, record + " " + row.what, first + row.offset, row.coding, row.scale,
                         memory);
            }
            // The week programme follows the rows of its own record, so the fields of one record
            // stay together in the result before the next record begins.
            if (block.week != WeekForm::None) {
                AddRecordWeek(out, record, block.week, first + block.weekAt, memory);
            }
        }
    }
}

}  // namespace

// Answers yes for unknown types as well; for those ReadDeviceMemory gives the header and the
// common measurement block. A yes therefore does not mean that a type has a layout of its own.
bool LaysOut(int type) {
    // The test device's blocks are the five records it copies as they are.
    return type != kTestDevice;
}

// The entry point. The special types are settled first and return early; the others get the
// header, the measurement block, up to two runs of parameters and the extra block, in that order.
// The version selects rows and record counts. An empty list comes back for the test device and
// also for an image too short for any row.
std::vector<FieldValue> ReadDeviceMemory(int type, int version,
                                         const std::vector<std::uint8_t>& memory) {
    std::vector<FieldValue> fields;
    if (!LaysOut(type)) return fields;
    // The Divo-Zovavez and the display remote keep their settings in records of their own.
    if (type == kRoomManagerOld || type == kRoomManagerNew) {
        // Returns before the header table is read, so the result for these devices holds record
        // fields alone.
        AddRecordBlocks(fields, kRoomManagerRecords, version, memory);
        return fields;
    }
    if (type == kDisplayRemote) {
        AddRecordBlocks(fields, kDisplayRemoteRecords, version, memory);
        return fields;
    }
    AddRows(fields, "header", kHeaderRows, version, memory);
    if (type == kRoomController) {
        // One arm is made a span explicitly so that both arms have a common type. The two arrays
        // differ in length, and without the span they would decay to pointers and lose their
        // number of rows.
        AddRows(fields, "measurement block",
                version >= kRoomControllerNewLayout ? std::span<const MemRow>(kMeasureHumidity)
                                                    : kMeasureOldRoomController,
                version, memory);
        AddRows(fields, "parameter block", kRoomControllerParams, version, memory);
        AddRows(fields, "extra block", kRoomControllerExtra, version, memory);
        return fields;
    }
    // A type no table names keeps the header and the common measurement block only.
    TypeLayout found{type, kMeasureOther, kNone, kNone, kNone};
    // Replaces the fallback as a whole when the type is found, so a layout has to name its
    // measurement block even when it is the common one.
    for (const TypeLayout& layout : kLayouts) {
        if (layout.type == type) found = layout;
    }
    AddRows(fields, "measurement block", found.measurement, version, memory);
    AddRows(fields, "parameter block", found.parameters, version, memory);
    AddRows(fields, "parameter block", found.moreParameters, version, memory);
    AddRows(fields, "extra block", found.extra, version, memory);
    // Comes last, after the extra block, so the programme's fields end the list although their
    // addresses lie between two groups of parameter rows.
    if (type == kThermostat) AddWeekProgramme(fields, memory);
    return fields;
}

// Decodes the same field from another image, for instance one taken after a change, and leaves the
// given field as it was. Name, address, coding and scale are carried over. The length is not
// checked here, so the image must reach at least to offset + width.
FieldValue Reread(const FieldValue& field, const std::vector<std::uint8_t>& memory) {
    FieldValue again = field;
    again.stored = StoredAt(memory, field.offset, field.coding);
    again.value = static_cast<double>(again.stored) * FactorOf(field.scale);
    return again;
}

// Finds the field that covers an address, not just one that starts there: the 4 bytes of
// sampleFirst at 301 answer for 301 to 304, and 305 belongs to the next field. The first match in
// list order wins, and the caller gets a copy that does not depend on the list.
std::optional<FieldValue> FieldAt(const std::vector<FieldValue>& fields, std::size_t address) {
    for (const FieldValue& field : fields) {
        if (address >= field.offset && address < field.offset + field.width) return field;
    }
    return std::nullopt;
}

// Gives texts such as "header sampleFirst (u32 at 301)". The numbers themselves are left out, so
// the text is the same for a field and for its reread copy.
std::string Describe(const FieldValue& field) {
    return field.name + " (" + CodingName(field.coding) + " at " + std::to_string(field.offset) +
           ")";
}

}  // namespace devicememory
