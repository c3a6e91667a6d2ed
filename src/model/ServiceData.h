#pragma once
// What a device reported about itself for the service engineer, and its calibration values,
// which live in different fields of the component depending on the device's type and version.

#include <array>
#include <cstdint>
#include <string>

class CComp;

namespace servicedata {

struct CalibrationValues {
    std::int32_t offsetA = 0, slopeA = 0;
    std::int32_t offsetB = 0, slopeB = 0;
    std::int32_t userOffsetA = 0, userOffsetB = 0;
    std::array<std::int32_t, 4> cal{};  // "Cal 7" .. "Cal 10"
    std::int32_t pulseA = 0, pulseB = 0;
};

// The calibration values in the dialog's order.
enum class CalibrationField {
    OffsetA,
    SlopeA,
    OffsetB,
    SlopeB,
    UserOffsetA,
    UserOffsetB,
    Cal7,
    Cal8,
    Cal9,
    Cal10,
    PulseA,
    PulseB
};

// Whether a block that the loader writes carries the value for the device's type and version;
// the others reach no device and are not edited.
bool CarriesCalibration(const CComp& comp, CalibrationField field);
// The component's field that keeps the value for the device's type; null where none does.
const std::int32_t* CalibrationFieldOf(const CComp& comp, CalibrationField field);
// Whether the value is one of the energy sensor's bytes, shown and taken unsigned (0..255).
bool IsUnsignedCalibrationByte(const CComp& comp, CalibrationField field);

// "ID: %d, %u bis %u": the sample case (its slot number) and its serial number range.
std::string SampleCaseText(const CComp& comp);

CalibrationValues CalibrationOf(const CComp& comp);
// Writes back only the values the device's type keeps.
void TakeCalibration(CComp& comp, const CalibrationValues& values);

}  // namespace servicedata
