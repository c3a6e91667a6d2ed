// The calibration values of the service data by device type, and the texts of what the device
// reported.

#include <gtest/gtest.h>

#include <cstdlib>

#include "model/Comp.h"
#include "model/ServiceData.h"
#include "support/TestServices.h"

namespace {

using servicedata::CalibrationValues;

CalibrationValues Distinct() {
    CalibrationValues v;
    v.offsetA = 11;
    v.slopeA = 12;
    v.offsetB = 13;
    v.slopeB = 14;
    v.userOffsetA = 15;
    v.userOffsetB = 16;
    v.cal = {17, 18, 19, 20};
    v.pulseA = -21;
    v.pulseB = 22;
    return v;
}

TEST(ServiceData, ADeviceNeverReadInShowsNoSampleCaseAndZeros) {
    const CComp comp(TestServices(), 16, 0x12345, true, 0);
    EXPECT_EQ(servicedata::SampleCaseText(comp), "ID: 0, 0 bis 0");
    const CalibrationValues v = servicedata::CalibrationOf(comp);
    EXPECT_EQ(v.offsetA, 0);
    EXPECT_EQ(v.userOffsetB, 0);
    EXPECT_EQ(v.pulseA, 0);
    // An actuator's blocks carry no Cal 7 .. Cal 10 and no pulse values.
    for (const auto field :
         {servicedata::CalibrationField::Cal7, servicedata::CalibrationField::Cal10,
          servicedata::CalibrationField::PulseA}) {
        EXPECT_FALSE(servicedata::CarriesCalibration(comp, field));
    }
    EXPECT_TRUE(servicedata::CarriesCalibration(comp, servicedata::CalibrationField::OffsetA));
}

TEST(ServiceData, TheSampleCaseShowsItsRangeUnsigned) {
    CComp comp(TestServices(), 16, 0x12345, true, 0);
    comp.sampleSlot = 7;
    comp.Aux(15) = 3;
    comp.sampleFirst = 61500;
    comp.sampleLast = -1;  // shown unsigned
    EXPECT_EQ(servicedata::SampleCaseText(comp), "ID: 7, 61500 bis 4294967295");
}

// Each type keeps the values in its own fields; what a type does not keep is left alone.
TEST(ServiceData, WritingBackTouchesOnlyTheFieldsOfTheType) {
    struct Case {
        int type;
        std::function<std::vector<std::int32_t>(const CComp&)> fields;
        std::vector<std::int32_t> expected;
    };
    const auto general = [](const CComp& c) {
        return std::vector<std::int32_t>{c.Aux(16), c.Aux(17), c.Aux(18), c.Aux(19),
                                         c.Aux(20), c.Aux(21), c.limit1,  c.limit2,
                                         c.limit3,  c.limit4,  c.aux25,   c.aux26};
    };
    const auto controller = [](const CComp& c) {
        return std::vector<std::int32_t>{c.Aux(17), c.Aux(18), c.Aux(22), c.Aux(23),
                                         c.limit1,  c.limit2,  c.limit3,  c.limit4,
                                         c.Aux(16), c.Aux(19), c.aux25,   c.aux26};
    };
    const Case cases[] = {
        // No block of an actuator carries Cal 7 .. Cal 10: those words stay.
        {16, general, {15, 11, 12, 16, 13, 14, 4000, 4000, 4000, 4000, 0, 0}},
        {24, general, {15, 11, 12, 16, 13, 14, 17, 18, 19, 20, 0, 0}},
        {51, controller, {11, 12, 13, 14, 15, 16, 4000, 4000, 0, 0, 0, 0}},
        // The room controller has no second user offset: the window shows 0 and its word keeps
        // what it holds.
        {5, controller, {11, 12, 13, 14, 15, 4000, 4000, 4000, 0, 0, 0, 0}},
        // Below version 10 its measurement block keeps the user offset at 280, no second one.
        {-5, controller, {11, 12, 13, 14, 4000, 4000, 4000, 4000, 15, 0, 0, 0}},
        // The impulse input keeps only its two pulse values.
        {53, general, {0, 0, 0, 0, 0, 0, 4000, 4000, 4000, 4000, -21, 22}},
        // The energy sensor's block carries Cal 7 .. Cal 9 as bytes, no Cal 10.
        {54, general, {0, 0, 0, 0, 0, 0, 17, 18, 19, 4000, -21, 0}},
    };
    for (const Case& c : cases) {
        // A negative type: the room controller of a version before 10.
        CComp comp(TestServices(), std::abs(c.type), 0x10001, true, c.type < 0 ? 9 : 12);
        comp.limit1 = comp.limit2 = comp.limit3 = comp.limit4 = 4000;
        servicedata::TakeCalibration(comp, Distinct());
        EXPECT_EQ(c.fields(comp), c.expected) << "type " << c.type;
    }
}

TEST(ServiceData, ValuesReadBackAsWrittenForTheirType) {
    for (const int type : {16, 51, 53, 54}) {
        CComp comp(TestServices(), type, 0x10001, true, 0);
        servicedata::TakeCalibration(comp, Distinct());
        const CalibrationValues back = servicedata::CalibrationOf(comp);
        EXPECT_EQ(back.pulseA, type == 53 || type == 54 ? -21 : 0) << type;
        EXPECT_EQ(back.offsetB, type == 53 || type == 54 ? 0 : 13) << type;
    }
}

}  // namespace
