#include "model/ServiceData.h"

#include <cstdio>

#include "model/Comp.h"
#include "model/DeviceTypes.h"

namespace servicedata {

namespace {

constexpr int kRoomControllerWideBlock = 10;  // the version whose block is the humidity one's
constexpr int kImpulseInput = 53;
constexpr int kAnalogInput = 24;  // the one general type whose block carries Cal 7 .. Cal 10

// The fields of one type's calibration, in the component.
struct Fields {
    std::int32_t* offsetA = nullptr;
    std::int32_t* slopeA = nullptr;
    std::int32_t* offsetB = nullptr;
    std::int32_t* slopeB = nullptr;
    std::int32_t* userOffsetA = nullptr;
    std::int32_t* userOffsetB = nullptr;
    std::array<std::int32_t*, 4> cal{};
    bool calBytes = false;  // the energy sensor keeps Cal 7 .. Cal 9 in bytes
    std::int32_t* pulseA = nullptr;
    std::int32_t* pulseB = nullptr;
};

Fields FieldsOf(CComp& c) {
    Fields f;
    switch (c.type) {
        case kImpulseInput:
            f.pulseA = &c.aux25;
            f.pulseB = &c.aux26;
            return f;
        case devicetypes::kEnergySensor:
            // Its measurement block carries Cal 7 .. Cal 9 as bytes and no Cal 10.
            f.pulseA = &c.aux25;
            f.cal = {&c.limit1, &c.limit2, &c.limit3, nullptr};
            f.calBytes = true;
            return f;
        case devicetypes::kRoomController:
            if (c.swMajor < kRoomControllerWideBlock) {
                // The older measurement block keeps the user offset where the general one does
                // and has no word for the second one.
                f.userOffsetA = &c.Aux(16);
                f.offsetA = &c.Aux(17);
                f.slopeA = &c.Aux(18);
                f.offsetB = &c.Aux(22);
                f.slopeB = &c.Aux(23);
                return f;
            }
            [[fallthrough]];
        case devicetypes::kHumidityController:
            // Their measurement block keeps the six values in words of its own; the room
            // controller has no second user offset, its word is written as 0.
            f.offsetA = &c.Aux(17);
            f.slopeA = &c.Aux(18);
            f.offsetB = &c.Aux(22);
            f.slopeB = &c.Aux(23);
            f.userOffsetA = &c.limit1;
            f.userOffsetB = &c.limit2;
            return f;
        default:
            f.userOffsetA = &c.Aux(16);
            f.offsetA = &c.Aux(17);
            f.slopeA = &c.Aux(18);
            f.userOffsetB = &c.Aux(19);
            f.offsetB = &c.Aux(20);
            f.slopeB = &c.Aux(21);
            if (c.type == kAnalogInput) f.cal = {&c.limit1, &c.limit2, &c.limit3, &c.limit4};
            return f;
    }
}

std::int32_t Read(const std::int32_t* field) {
    return field ? *field : 0;
}

void Write(std::int32_t* field, std::int32_t value) {
    if (field) *field = value;
}

const std::int32_t* FieldFor(const Fields& f, CalibrationField field) {
    switch (field) {
        case CalibrationField::OffsetA:
            return f.offsetA;
        case CalibrationField::SlopeA:
            return f.slopeA;
        case CalibrationField::OffsetB:
            return f.offsetB;
        case CalibrationField::SlopeB:
            return f.slopeB;
        case CalibrationField::UserOffsetA:
            return f.userOffsetA;
        case CalibrationField::UserOffsetB:
            return f.userOffsetB;
        case CalibrationField::Cal7:
            return f.cal[0];
        case CalibrationField::Cal8:
            return f.cal[1];
        case CalibrationField::Cal9:
            return f.cal[2];
        case CalibrationField::Cal10:
            return f.cal[3];
        case CalibrationField::PulseA:
            return f.pulseA;
        case CalibrationField::PulseB:
            return f.pulseB;
    }
    return nullptr;
}

}  // namespace

bool CarriesCalibration(const CComp& comp, CalibrationField field) {
    // The room controller's word for a second user offset is always written as 0.
    if (field == CalibrationField::UserOffsetB && comp.type == devicetypes::kRoomController) {
        return false;
    }
    return CalibrationFieldOf(comp, field) != nullptr;
}

const std::int32_t* CalibrationFieldOf(const CComp& comp, CalibrationField field) {
    return FieldFor(FieldsOf(const_cast<CComp&>(comp)), field);
}

bool IsUnsignedCalibrationByte(const CComp& comp, CalibrationField field) {
    const bool calWord = field == CalibrationField::Cal7 || field == CalibrationField::Cal8 ||
                         field == CalibrationField::Cal9;
    return calWord && FieldsOf(const_cast<CComp&>(comp)).calBytes;
}

// The production block keeps the sample case's number in its slot byte (300), from which the
// serial number range follows.
std::string SampleCaseText(const CComp& comp) {
    char text[64];
    std::snprintf(text, sizeof text, "ID: %d, %u bis %u", comp.sampleSlot,
                  static_cast<unsigned>(comp.sampleFirst), static_cast<unsigned>(comp.sampleLast));
    return text;
}

CalibrationValues CalibrationOf(const CComp& comp) {
    const Fields f = FieldsOf(const_cast<CComp&>(comp));
    CalibrationValues v;
    v.offsetA = Read(f.offsetA);
    v.slopeA = Read(f.slopeA);
    v.offsetB = Read(f.offsetB);
    v.slopeB = Read(f.slopeB);
    v.userOffsetA = Read(f.userOffsetA);
    v.userOffsetB = comp.type == devicetypes::kRoomController ? 0 : Read(f.userOffsetB);
    // A byte read back from the device comes signed; shown as the byte the dialog takes.
    for (std::size_t i = 0; i < v.cal.size(); ++i) {
        const bool byte = f.calBytes && i < 3;
        v.cal[i] = byte ? Read(f.cal[i]) & 0xFF : Read(f.cal[i]);
    }
    v.pulseA = Read(f.pulseA);
    v.pulseB = Read(f.pulseB);
    return v;
}

// A value still as the window showed it is left as stored: the word may hold what the window
// shows otherwise (a signed byte, the room controller's second offset).
void TakeCalibration(CComp& comp, const CalibrationValues& v) {
    const Fields f = FieldsOf(comp);
    const CalibrationValues shown = CalibrationOf(comp);
    const auto take = [](std::int32_t* field, std::int32_t value, std::int32_t before) {
        if (value != before) Write(field, value);
    };
    take(f.offsetA, v.offsetA, shown.offsetA);
    take(f.slopeA, v.slopeA, shown.slopeA);
    take(f.offsetB, v.offsetB, shown.offsetB);
    take(f.slopeB, v.slopeB, shown.slopeB);
    take(f.userOffsetA, v.userOffsetA, shown.userOffsetA);
    take(f.userOffsetB, comp.type == devicetypes::kRoomController ? 0 : v.userOffsetB,
         shown.userOffsetB);
    for (std::size_t i = 0; i < v.cal.size(); ++i) {
        const bool byte = f.calBytes && i < 3;
        take(f.cal[i], byte ? (v.cal[i] & 0xFF) : v.cal[i], shown.cal[i]);
    }
    take(f.pulseA, v.pulseA, shown.pulseA);
    take(f.pulseB, v.pulseB, shown.pulseB);
}

}  // namespace servicedata
