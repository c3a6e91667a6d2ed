#include "support/DeviceMemoryReader.h"

#include <cstring>
#include <span>

namespace devicememory {
namespace {

using C = Coding;
using S = Scale;

constexpr int kAnyVersion = 0;
constexpr int kNoVersionAbove = 1 << 30;

// One stored number: its address, coding, scale, what it is and the versions that hold it
// (`from` up to below `below`).
struct MemRow {
    std::size_t offset;
    Coding coding;
    Scale scale;
    const char* what;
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
constexpr MemRow kMeasureAnalogIn[] = {
    {280, C::I8, S::One, "aux16"},   {281, C::I8, S::One, "aux17"},
    {282, C::I16, S::One, "aux18"},  {284, C::I8, S::One, "aux19"},
    {285, C::I8, S::One, "aux20"},   {286, C::I16, S::One, "aux21"},
    {288, C::I16, S::One, "limit1"}, {290, C::I16, S::One, "limit2"},
    {292, C::I16, S::One, "limit3"}, {294, C::I16, S::One, "limit4"},
};
constexpr MemRow kMeasureImpulse[] = {
    {280, C::U32, S::One, "aux25"},
    {284, C::U32, S::One, "aux26"},
};
constexpr MemRow kMeasureEnergy[] = {
    {280, C::U32, S::One, "aux25"},
    {284, C::I8, S::One, "limit1"},
    {285, C::I8, S::One, "limit2"},
    {286, C::I8, S::One, "limit3"},
};
constexpr MemRow kMeasureOldRoomController[] = {
    {280, C::I8, S::One, "aux16"},  {281, C::I8, S::One, "aux17"},  {282, C::I16, S::One, "aux18"},
    {284, C::U16, S::One, "aux22"}, {286, C::U16, S::One, "aux23"},
};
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
constexpr MemRow kSwitchExtra[] = {
    {252, C::U16, S::One, "member 12"}, {254, C::U8, S::Half, "member 8"},
    {255, C::U8, S::One, "member 10"},  {256, C::U8, S::One, "member 9"},
    {257, C::U8, S::One, "member 11"},  {258, C::U8, S::One, "member 13"},
    {259, C::U8, S::One, "member 14"},
};
constexpr MemRow kDimmerParams[] = {
    {222, C::U8, S::Percent, "member 6"}, {223, C::U8, S::Percent, "member 5"},
    {224, C::U16, S::One, "member 12"},   {226, C::U8, S::Half, "member 2"},
    {227, C::U8, S::One, "member 4"},     {228, C::U8, S::One, "member 3"},
    {229, C::U8, S::One, "member 13"},    {230, C::U8, S::One, "member 11"},
};
constexpr MemRow kAnalogActuatorParams[] = {
    {231, C::U8, S::One, "member 14"}, {232, C::U8, S::One, "member 16"},
    {233, C::U8, S::One, "member 15"}, {234, C::U8, S::One, "member 17"},
    {235, C::U8, S::One, "member 18"},
};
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
constexpr MemRow kBlindParams[] = {
    {222, C::U16, S::Times100, "member 1"}, {224, C::U16, S::Times100, "member 3"},
    {226, C::U8, S::One, "member 4"},       {227, C::U16, S::Times100, "member 6"},
    {229, C::U8, S::Times100, "member 5"},
};
constexpr MemRow kBlindSecondParams[] = {
    {230, C::U16, S::One, "member 7"}, {232, C::U8, S::One, "member 8"},
    {233, C::U8, S::One, "member 9"},  {234, C::U8, S::One, "member 10"},
    {235, C::U8, S::One, "member 11"}, {236, C::U8, S::One, "member 12"},
};
constexpr MemRow kBlindExtra[] = {
    {252, C::U16, S::Times100, "member 13"}, {254, C::U16, S::Times100, "member 14"},
    {256, C::U8, S::One, "member 15"},       {257, C::U16, S::Times100, "member 17"},
    {259, C::U8, S::Times100, "member 16"},  {260, C::U16, S::One, "member 18"},
    {262, C::U8, S::One, "member 19"},       {263, C::U8, S::One, "member 20"},
    {264, C::U8, S::One, "member 21"},       {265, C::U8, S::One, "member 22"},
    {266, C::U8, S::One, "member 23"},
};
constexpr MemRow kHeatingParams[] = {
    {222, C::U16, S::One, "member 5"},   {224, C::U16, S::One, "member 4"},
    {226, C::U16, S::Per60, "member 1"}, {228, C::U8, S::One, "member 6"},
    {229, C::U8, S::One, "member 2"},    {230, C::U8, S::One, "member 7"},
    {231, C::U8, S::One, "member 8"},    {232, C::U8, S::One, "member 9"},
    {233, C::U8, S::One, "member 10"},   {234, C::U8, S::One, "aux27"},
    {235, C::U8, S::One, "member 16"},   {236, C::U8, S::One, "member 3"},
};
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
constexpr MemRow kBosCosParams[] = {
    {222, C::U8, S::One, "member 1"}, {224, C::U16, S::Per60, "member 4"},
    {226, C::U8, S::One, "member 2"}, {228, C::U16, S::Per60, "member 5"},
    {230, C::U8, S::One, "member 3"},
};
constexpr MemRow kBrandedSensorParams[] = {
    {222, C::U8, S::One, "member 2"},    {223, C::U8, S::One, "member 3"},
    {224, C::U16, S::Per60, "member 7"}, {226, C::U8, S::One, "member 5"},
    {227, C::U8, S::One, "member 4"},    {228, C::U16, S::Per60, "member 8"},
    {230, C::U8, S::One, "member 6"},    {231, C::U8, S::One, "member 9"},
};
constexpr MemRow kBrandedRouterParams[] = {
    {222, C::U16, S::One, "member 1"},
    {224, C::U16, S::One, "member 2"},
    {226, C::U16, S::One, "member 3"},
};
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
constexpr MemRow kImpulseParams[] = {
    {222, C::U16, S::Per60, "member 3"}, {228, C::U16, S::Per60, "member 4"},
    {224, C::U8, S::One, "member 1"},    {230, C::U8, S::One, "member 2"},
    {225, C::U8, S::One, "member 7"},    {231, C::U8, S::One, "member 8"},
    {226, C::U8, S::One, "member 5"},    {232, C::U8, S::One, "member 6"},
    {227, C::U8, S::One, "member 9"},    {233, C::U8, S::One, "member 10"},
};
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
constexpr MemRow kHumidityExtra[] = {
    {260, C::U8, S::One, "member 10"},  {261, C::U8, S::One, "member 29"},
    {262, C::U8, S::One, "member 28"},  {263, C::U8, S::One, "member 30"},
    {264, C::U8, S::One, "member 31"},  {265, C::I16, S::One, "member 33"},
    {267, C::I16, S::One, "member 34"},
};
constexpr int kPushButtonBlockFrom = 137;
constexpr MemRow kPushButtonParams[] = {
    {222, C::U8, S::One, "member 2", kPushButtonBlockFrom},
    {223, C::U8, S::One, "member 3", kPushButtonBlockFrom},
    {224, C::U8, S::One, "member 4", kPushButtonBlockFrom},
    {225, C::U8, S::One, "member 5", kPushButtonBlockFrom},
    {226, C::U8, S::One, "member 1", kPushButtonBlockFrom},
};
constexpr MemRow kPushButtonExtra[] = {
    {252, C::U8, S::One, "member 6"},
};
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
// The energy-meter interface; the tariff rows run tariff by tariff.
constexpr MemRow kMeterParams[] = {
    {1240, C::Be16, S::One, "value beside the serial number"},
    {1242, C::U8, S::One, "configured"},
    {1244, C::U8, S::One, "cyclic output send"},
    {1245, C::U8, S::One, "tariff 1 output 1"},
    {1246, C::U8, S::One, "tariff 1 output 2"},
    {1247, C::U8, S::One, "tariff 1 output 3"},
    {1248, C::U8, S::One, "tariff 1 output 4"},
    {1249, C::U8, S::One, "tariff 2 output 1"},
    {1250, C::U8, S::One, "tariff 2 output 2"},
    {1251, C::U8, S::One, "tariff 2 output 3"},
    {1252, C::U8, S::One, "tariff 2 output 4"},
    {1253, C::U8, S::One, "tariff 3 output 1"},
    {1254, C::U8, S::One, "tariff 3 output 2"},
    {1255, C::U8, S::One, "tariff 3 output 3"},
    {1256, C::U8, S::One, "tariff 3 output 4"},
    {1257, C::U8, S::One, "tariff 4 output 1"},
    {1258, C::U8, S::One, "tariff 4 output 2"},
    {1259, C::U8, S::One, "tariff 4 output 3"},
    {1260, C::U8, S::One, "tariff 4 output 4"},
    {1261, C::U8, S::One, "tariff 1 energy sent"},
    {1262, C::U16, S::One, "tariff 1 interval"},
    {1267, C::U8, S::One, "tariff 2 energy sent"},
    {1268, C::U16, S::One, "tariff 2 interval"},
    {1273, C::U8, S::One, "tariff 3 energy sent"},
    {1274, C::U16, S::One, "tariff 3 interval"},
    {1279, C::U8, S::One, "tariff 4 energy sent"},
    {1280, C::U16, S::One, "tariff 4 interval"},
    {1285, C::U8, S::One, "tariff info active"},
    {1286, C::U16, S::One, "value beside the tariff info"},
    {1288, C::U8, S::One, "power value active"},
    {1289, C::U8, S::One, "member after power value 1"},
    {1290, C::U8, S::One, "member after power value 2"},
    {1291, C::U8, S::One, "member after power value 3"},
    {1296, C::U8, S::One, "energy value active"},
    {1297, C::U16, S::One, "value beside the energy value"},
};
constexpr MemRow kMeterExtra[] = {
    {270, C::U16, S::One, "last member"}, {272, C::U16, S::One, "member before the last"},
    {278, C::U8, S::One, "flag 1"},       {279, C::U8, S::One, "flag 2"},
    {280, C::U8, S::One, "flag 3"},       {281, C::U8, S::One, "flag 4"},
};
// The network interfaces: IPv4 addresses byte by byte, first octet lowest.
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
    {1212, C::U8, S::One, "DHCP"},
    {1213, C::U8, S::One, "server login"},
};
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
    int type;
    std::span<const MemRow> measurement;
    std::span<const MemRow> parameters;
    std::span<const MemRow> moreParameters;
    std::span<const MemRow> extra;
};

constexpr std::span<const MemRow> kNone{};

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
    // The meter's extra block reaches into 280..281: no measurement block is read there.
    {62, kNone, kMeterParams, kNone, kMeterExtra},
    {63, kMeasureOther, kRedirParams, kNone, kNone},
    {70, kMeasureOther, kEthernetParams, kNone, kNone},
};

constexpr int kRoomController = 5;
constexpr int kRoomControllerNewLayout = 10;
constexpr int kDisplayRemote = 50;
constexpr int kTestDevice = 58;
constexpr int kRoomManagerOld = 26;
constexpr int kRoomManagerNew = 67;
constexpr std::size_t kWeekProgrammeAt = 1216;
constexpr int kThermostat = 65;

std::size_t WidthOf(Coding coding) {
    switch (coding) {
        case C::U8:
        case C::I8:
            return 1;
        case C::U16:
        case C::I16:
        case C::Be16:
            return 2;
        case C::U32:
        case C::F32:
            return 4;
    }
    return 1;
}

double FactorOf(Scale scale) {
    switch (scale) {
        case S::One:
            return 1.0;
        case S::Half:
            return 0.5;
        case S::Per60:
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
    }
    return "?";
}

std::int64_t StoredAt(const std::vector<std::uint8_t>& memory, std::size_t at, Coding coding) {
    const auto byte = [&](std::size_t i) { return std::uint32_t{memory[at + i]}; };
    switch (coding) {
        case C::U8:
            return byte(0);
        case C::I8:
            return static_cast<std::int8_t>(byte(0));
        case C::U16:
            return byte(0) | byte(1) << 8;
        case C::I16:
            return static_cast<std::int16_t>(byte(0) | byte(1) << 8);
        case C::Be16:
            return byte(0) << 8 | byte(1);
        case C::U32:
            return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        case C::F32: {
            const std::uint32_t bits = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            return value == value && value > -9.2e18F && value < 9.2e18F
                       ? static_cast<std::int64_t>(value)
                       : 0;
        }
    }
    return 0;
}

void AddRows(std::vector<FieldValue>& out, const char* block, std::span<const MemRow> rows,
             int version, const std::vector<std::uint8_t>& memory) {
    for (const MemRow& row : rows) {
        if (version < row.from || version >= row.below) continue;
        const std::size_t width = WidthOf(row.coding);
        if (row.offset > memory.size() || memory.size() - row.offset < width) continue;
        FieldValue field;
        field.name = std::string(block) + " " + row.what;
        field.offset = row.offset;
        field.width = width;
        field.coding = row.coding;
        field.scale = row.scale;
        field.stored = StoredAt(memory, row.offset, row.coding);
        field.value = static_cast<double>(field.stored) * FactorOf(row.scale);
        out.push_back(std::move(field));
    }
}

// The thermostat's week programme: day by day, range by range, start and end as minutes of
// the day.
void AddWeekProgramme(std::vector<FieldValue>& out, const std::vector<std::uint8_t>& memory) {
    constexpr int kDays = 7;
    constexpr int kRanges = 3;
    std::vector<std::string> names;
    std::vector<MemRow> rows;
    names.reserve(kDays * kRanges * 2);
    for (int day = 1; day <= kDays; ++day) {
        for (int range = 1; range <= kRanges; ++range) {
            for (const char* end : {"start", "end"}) {
                names.push_back("day " + std::to_string(day) + " range " + std::to_string(range) +
                                " " + end);
            }
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        rows.push_back({kWeekProgrammeAt + 2 * i, C::U16, S::One, names[i].c_str()});
    }
    AddRows(out, "week programme", rows, kAnyVersion, memory);
}

}  // namespace

bool LaysOut(int type) {
    // The display remote and the Divo-Zovavez keep blocks of their own; the test device's are
    // the five records it copies as they are.
    return type != kDisplayRemote && type != kRoomManagerOld && type != kRoomManagerNew &&
           type != kTestDevice;
}

std::vector<FieldValue> ReadDeviceMemory(int type, int version,
                                         const std::vector<std::uint8_t>& memory) {
    std::vector<FieldValue> fields;
    if (!LaysOut(type)) return fields;
    AddRows(fields, "header", kHeaderRows, version, memory);
    if (type == kRoomController) {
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
    for (const TypeLayout& layout : kLayouts) {
        if (layout.type == type) found = layout;
    }
    AddRows(fields, "measurement block", found.measurement, version, memory);
    AddRows(fields, "parameter block", found.parameters, version, memory);
    AddRows(fields, "parameter block", found.moreParameters, version, memory);
    AddRows(fields, "extra block", found.extra, version, memory);
    if (type == kThermostat) AddWeekProgramme(fields, memory);
    return fields;
}

std::optional<FieldValue> FieldAt(const std::vector<FieldValue>& fields, std::size_t address) {
    for (const FieldValue& field : fields) {
        if (address >= field.offset && address < field.offset + field.width) return field;
    }
    return std::nullopt;
}

std::string Describe(const FieldValue& field) {
    return field.name + " (" + CodingName(field.coding) + " at " + std::to_string(field.offset) +
           ")";
}

}  // namespace devicememory
