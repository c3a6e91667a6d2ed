// The radiator thermostat's parameter block (from 1200) and extra block (from 222).

#include <gtest/gtest.h>

#include "images/DeviceImageTestUtil.h"
#include "model/LoadBlocks.h"
#include "model/VersionGates.h"
#include "support/TestServices.h"

namespace thermostat_image_test {

using namespace deviceimage;

namespace {

// The default version is the gate itself, the first major version at which the version test below
// expects field40 to be decoded.
CComp Thermostat(int swMajor = version_gate::kThermostatBlock270) {
    return Component(65, swMajor);
}

// Members 1, 3 to 44 but 2 (the profile step), 22 and 40 (only reported by the device).
std::vector<std::int32_t*> CarriedMembers(CHeizVentil& v) {
    // The pointers reach into v, so v must outlive the list. The position sets the value a member
    // gets in the round-trip test and the number in its failure message, so both objects compared
    // there must be listed by this one function.
    return {&v.sendOwnTemperature,
            &v.profileValue1,
            &v.profileValue2,
            &v.profileValue3,
            &v.profileValue4,
            &v.acceptedFlag,
            &v.daySetpoint,
            &v.nightSetpoint,
            &v.manualSetpoint,
            &v.temperatureOffset,
            &v.field12,
            &v.field13,
            &v.field14,
            &v.field15,
            &v.field16,
            &v.field17,
            &v.field18,
            &v.autoDaylightSaving,
            &v.controlCycleTime,
            &v.field21,
            &v.field23,
            &v.field24,
            &v.field25,
            &v.field26,
            &v.hrvFlags,
            &v.field28,
            &v.field29,
            &v.field30,
            &v.field31,
            &v.field32,
            &v.field33,
            &v.field34,
            &v.field35,
            &v.field36,
            &v.field37,
            &v.field38,
            &v.frostProtectionTemp,
            &v.windowOpenTime,
            &v.windowOpenDrop,
            &v.heatingPause,
            &v.field44};
}

}  // namespace

TEST(ThermostatImage, ParameterBlockBytes) {
    CComp c = Thermostat();
    CHeizVentil& v = c.heizVentil;
    v.sendOwnTemperature = 1;
    v.acceptedFlag = 7;
    v.profileValue1 = 10;
    v.profileValue2 = 60;
    v.profileValue3 = 5;
    // Low and high byte differ, so the image must show 0x19 then 0x01 at 1208; a swapped byte
    // order would fail.
    v.profileValue4 = 0x0119;
    v.daySetpoint = 220;
    v.nightSetpoint = 180;
    v.manualSetpoint = 0x0102;
    // As a 16-bit two's complement number -15 is 0xFFF1, hence F1 FF at 1300.
    v.temperatureOffset = -15;
    v.autoDaylightSaving = 1;
    v.controlCycleTime = 1800;  // 0x0708
    v.hrvFlags = 27;
    v.field28 = 28;
    v.field29 = 29;
    v.frostProtectionTemp = 50;
    v.windowOpenTime = 6;
    v.windowOpenDrop = 8;
    v.heatingPause = 5;
    const Bytes image = Build(c, loadblocks::kParameters);
    EXPECT_EQ(Hex(Slice(image, 1200, 16)),
              Hex({1, 7, 10, 0, 60, 0, 5, 0, 0x19, 0x01, 220, 0, 180, 0, 0x02, 0x01}));
    // The fillers at 1305 and 1309 check that the encoder leaves these two bytes alone instead of
    // zeroing them.
    EXPECT_EQ(Hex(Slice(image, 1300, 15)),
              Hex({0xF1, 0xFF, 1, 0x08, 0x07, kFiller, 27, 28, 29, kFiller, 50, 0, 6, 8, 5}));
    // Decoding has to extend the sign: read as unsigned, F1 FF would come back as 65521.
    EXPECT_EQ(DecodedFrom(c, image).heizVentil.temperatureOffset, -15);
}

TEST(ThermostatImage, WeekProgrammeAsMinutesOfTheDay) {
    CComp c = Thermostat();
    CZeitprogramm& p = c.heizVentil.timeProgramme;
    p.Range(0, 0).Set(6, 0, 22, 0);
    // This range crosses midnight. Start 1439 and end 10 are stored as they are, with the end
    // smaller than the start.
    p.Range(0, 1).Set(23, 59, 0, 10);
    // A range takes four bytes and a day three ranges, so day 6, range 2 lies at (6 * 3 + 2) * 4 =
    // 80. It ends at 1299, right before the temperature offset at 1300.
    p.Range(6, 2).Set(12, 30, 13, 45);
    const Bytes image = Build(c, loadblocks::kParameters);
    EXPECT_EQ(Hex(Slice(image, 1216, 4)), Hex({0x68, 0x01, 0x28, 0x05}));  // 360, 1320
    EXPECT_EQ(Hex(Slice(image, 1220, 4)), Hex(Cat({U16(23 * 60 + 59), U16(10)})));
    EXPECT_EQ(Hex(Slice(image, 1216 + 80, 4)), Hex(Cat({U16(750), U16(825)})));

    const CComp decoded = DecodedFrom(c, image);
    // Decoding splits the minutes again: 1439 becomes 23:59, and the 825 of the last range ends in
    // minute 45.
    const CBereich& late = decoded.heizVentil.timeProgramme.Range(0, 1);
    EXPECT_EQ(late.startHour, 23);
    EXPECT_EQ(late.startMinute, 59);
    EXPECT_EQ(decoded.heizVentil.timeProgramme.Range(6, 2).endMinute, 45);
}

TEST(ThermostatImage, ExtraBlockBytes) {
    CComp c = Thermostat();
    CHeizVentil& v = c.heizVentil;
    v.field12 = 1500;  // 0x05DC
    v.field14 = 200;
    v.field15 = 1600;  // 0x0640
    v.field16 = 16;
    v.field17 = 17;
    v.field18 = 18;
    v.field21 = 21;
    v.field23 = 23;
    v.field24 = 24;
    v.field25 = 25;
    v.field26 = 26;
    v.field30 = 30;
    v.field31 = 31;
    v.field32 = 32;
    v.field33 = 33;
    v.field34 = 34;
    v.field35 = 35;
    v.field36 = 36;
    v.field37 = 37;
    v.field38 = 38;
    // Set last because it also stands late in the block: field13 takes bytes 245 and 246, after
    // field38, and not the place between field12 and field14.
    v.field13 = 1900;  // 0x076C
    v.field44 = 200;
    const Bytes image = Build(c, loadblocks::kExtraParameters);
    EXPECT_EQ(Hex(Slice(image, 222, 26)),
              Hex({0xDC, 0x05, 200, 0,  0x40, 0x06, 16, 17, 18, 21, 23,   24,   25,
                   26,   30,   31,  32, 33,   34,   35, 36, 37, 38, 0x6C, 0x07, 200}));
    // The single byte 200 is read back as signed, 200 - 256 = -56, so this member holds -128 to
    // 127 after decoding.
    EXPECT_EQ(DecodedFrom(c, image).heizVentil.field44, -56);
}

TEST(ThermostatImage, DecodingTheBuiltImageRestoresEveryCarriedMember) {
    CComp source = Thermostat();
    const std::vector<std::int32_t*> members = CarriedMembers(source.heizVentil);
    // Each member gets its own value, 30 to 70, so two swapped members show up. All of them fit
    // into a signed byte, which the narrowest members need.
    for (std::size_t i = 0; i < members.size(); ++i) *members[i] = 30 + static_cast<int>(i);
    // The two signed members are given negative values afterwards, since the run above covers
    // positive ones alone.
    source.heizVentil.temperatureOffset = -100;
    source.heizVentil.field44 = -3;
    source.heizVentil.timeProgramme.Range(3, 1).Set(7, 20, 8, 40);
    // Both blocks are needed, because the listed members are spread over the two.
    const Bytes image = Build(source, loadblocks::kParameters | loadblocks::kExtraParameters);

    CComp decoded = DecodedFrom(source, image);
    const std::vector<std::int32_t*> restored = CarriedMembers(decoded.heizVentil);
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(*restored[i], *members[i]) << "carried member #" << i + 1;
    }
    const CBereich& range = decoded.heizVentil.timeProgramme.Range(3, 1);
    // Hour and minute are packed into one number for the comparison: 7:20 gives 720.
    EXPECT_EQ(range.startHour * 100 + range.startMinute, 720);
    EXPECT_EQ(range.endHour * 100 + range.endMinute, 840);
}

TEST(ThermostatImage, DeviceReportedBytesOutsideTheBlock) {
    struct Case {
        int swMajor;
        int field40;
    };
    // One version below the gate field40 keeps its preset 77; from the gate on it takes byte 271,
    // where 0xFE read as signed is -2. Byte 270 goes to field22 as unsigned 200 in each of the
    // versions.
    for (const Case& k : {Case{version_gate::kThermostatBlock270 - 1, 77},
                          Case{version_gate::kThermostatBlock270, -2}, Case{12, -2}}) {
        CComp c = Thermostat(k.swMajor);
        Bytes image(CComp::kImageSize, 0);
        image[270] = 200;
        image[271] = 0xFE;
        c.parameterImage = image;
        c.heizVentil.field22 = 5;
        c.heizVentil.field40 = 77;
        DecodeParameterImage(TestServices(), c, loadblocks::kParameters);
        EXPECT_EQ(c.heizVentil.field22, 200) << k.swMajor;
        EXPECT_EQ(c.heizVentil.field40, k.field40) << k.swMajor;
    }
    // These two bytes belong to the device, so building both blocks must leave them as filler.
    CComp built = Thermostat();
    const Bytes image = Build(built, loadblocks::kParameters | loadblocks::kExtraParameters);
    EXPECT_EQ(Hex(Slice(image, 270, 2)), Hex({kFiller, kFiller})) << "never written";
}

}  // namespace thermostat_image_test
