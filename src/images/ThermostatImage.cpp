// The radiator thermostat's two blocks: the parameter block from 1200 with the week time
// programme in the middle, and the extra block from 222. Member numbers of CHeizVentil are
// given beside each row.

#include <cstddef>

#include "images/DeviceTypeCodecs.h"
#include "images/HeldRanges.h"
#include "images/ImageEncoding.h"
#include "images/MemberRows.h"
#include "model/Comp.h"

namespace thermostatimage {
namespace {

using namespace memberrows;

// Each row ties an image address to a member, and the same row serves building, decoding and the
// range lookup in ThermostatHeld, so a changed address or width takes effect in all three. U16
// rows take two bytes: 1214 covers 1214 and 1215, which ends right before the week programme at
// 1216.
constexpr Row<CHeizVentil> kSettingsBeforeProgramme[] = {
    {1200, &CHeizVentil::sendOwnTemperature},   // 1
    {1201, &CHeizVentil::acceptedFlag},         // 7
    {1202, &CHeizVentil::profileValue1, U16},   // 3
    {1204, &CHeizVentil::profileValue2, U16},   // 4
    {1206, &CHeizVentil::profileValue3, U16},   // 5
    {1208, &CHeizVentil::profileValue4, U16},   // 6
    {1210, &CHeizVentil::daySetpoint, U16},     // 8
    {1212, &CHeizVentil::nightSetpoint, U16},   // 9
    {1214, &CHeizVentil::manualSetpoint, U16},  // 10
};

// The programme has the 84 bytes from 1216 up to 1299; the next row starts at 1300.
constexpr std::size_t kWeekProgramme = 1216;

// The U16 at 1303 covers 1303 and 1304, so 1305 has no row, and neither has 1309; these rows leave
// both bytes as the image holds them.
constexpr Row<CHeizVentil> kSettingsAfterProgramme[] = {
    {1300, &CHeizVentil::temperatureOffset, I16},    // 11
    {1302, &CHeizVentil::autoDaylightSaving},        // 19
    {1303, &CHeizVentil::controlCycleTime, U16},     // 20
    {1306, &CHeizVentil::hrvFlags},                  // 27
    {1307, &CHeizVentil::field28},                   // 28
    {1308, &CHeizVentil::field29},                   // 29
    {1310, &CHeizVentil::frostProtectionTemp, U16},  // 39
    {1312, &CHeizVentil::windowOpenTime},            // 41
    {1313, &CHeizVentil::windowOpenDrop},            // 42
    {1314, &CHeizVentil::heatingPause},              // 43
};

// Two bytes the device reports outside its parameter block; they are read, never written.
// The second exists from software version 10.
constexpr std::size_t kReportedField22 = 270;
constexpr std::size_t kReportedField40 = 271;
constexpr std::int32_t kField40FromVersion = 10;

// Rows follow the addresses, not the member numbers: field13 sits at 245 and 246, behind field38.
// Together they cover 222 to 247 without a gap, so widening a row would run into its neighbour.
constexpr Row<CHeizVentil> kExtraRows[] = {
    {222, &CHeizVentil::field12, U16},  // 12
    {224, &CHeizVentil::field14, U16},  // 14
    {226, &CHeizVentil::field15, U16},  // 15
    {228, &CHeizVentil::field16},       // 16
    {229, &CHeizVentil::field17},       // 17
    {230, &CHeizVentil::field18},       // 18
    {231, &CHeizVentil::field21},       // 21
    {232, &CHeizVentil::field23},       // 23
    {233, &CHeizVentil::field24},       // 24
    {234, &CHeizVentil::field25},       // 25
    {235, &CHeizVentil::field26},       // 26
    {236, &CHeizVentil::field30},       // 30
    {237, &CHeizVentil::field31},       // 31
    {238, &CHeizVentil::field32},       // 32
    {239, &CHeizVentil::field33},       // 33
    {240, &CHeizVentil::field34},       // 34
    {241, &CHeizVentil::field35},       // 35
    {242, &CHeizVentil::field36},       // 36
    {243, &CHeizVentil::field37},       // 37
    {244, &CHeizVentil::field38},       // 38
    {245, &CHeizVentil::field13, U16},  // 13
    {247, &CHeizVentil::field44, I8},   // 44
};

// Writes into the image already in the component, so bytes without a row, 270 and 271 among them,
// keep their content.
void BuildParameters(CComp& c) {
    CHeizVentil& v = c.heizVentil;
    PutRows(c.parameterImage, v, kSettingsBeforeProgramme, c.swMajor);
    EncodeWeekTimerRanges(c.parameterImage, v.timeProgramme, kWeekProgramme);
    PutRows(c.parameterImage, v, kSettingsAfterProgramme, c.swMajor);
}

void DecodeParameters(CComp& c) {
    CHeizVentil& v = c.heizVentil;
    GetRows(c.parameterImage, v, kSettingsBeforeProgramme, c.swMajor);
    DecodeWeekTimerRanges(c.parameterImage, v.timeProgramme, kWeekProgramme);
    GetRows(c.parameterImage, v, kSettingsAfterProgramme, c.swMajor);
    v.SetField22(ImageGetByte(c.parameterImage, kReportedField22));
    // Below version 10 the setter is not called and the member keeps the value it had before
    // decoding. The byte at 271 is read as signed, so 0xFF gives -1, while the one at 270 is read
    // as unsigned.
    if (c.swMajor >= kField40FromVersion) {
        v.SetField40(ImageGetI8(c.parameterImage, kReportedField40));
    }
}

void BuildExtra(CComp& c) {
    PutRows(c.parameterImage, c.heizVentil, kExtraRows, c.swMajor);
}
void DecodeExtra(CComp& c) {
    GetRows(c.parameterImage, c.heizVentil, kExtraRows, c.swMajor);
}

}  // namespace
}  // namespace thermostatimage

// Build comes first, decode second; both functions have the same signature, so the compiler would
// accept them swapped.
const BlockCodec kThermostatParameters{thermostatimage::BuildParameters,
                                       thermostatimage::DecodeParameters};
const BlockCodec kThermostatExtra{thermostatimage::BuildExtra, thermostatimage::DecodeExtra};

memberrows::HeldRange ThermostatHeld(std::int32_t CHeizVentil::*member) {
    using namespace thermostatimage;
    // Every table with rows has to be passed here. The week programme and the two reported bytes
    // have no row and so are not among the members searched.
    return memberrows::HeldIn(member, kSettingsBeforeProgramme, kSettingsAfterProgramme,
                              kExtraRows);
}
