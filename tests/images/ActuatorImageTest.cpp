// The actuators' parameter and extra blocks byte by byte, with their conversions and versions.

#include <gtest/gtest.h>

#include "images/DeviceImageTestUtil.h"
#include "model/LoadBlocks.h"
#include "support/TestServices.h"

namespace actuator_image_test {

using namespace deviceimage;

// --- switching actuator ---

TEST(SwitchingActuatorImage, ParameterBlockBytes) {
    // The software major of 6 matters here: it is the lowest version for which the byte at 229,
    // the last of the eight checked below, is expected to be written.
    CComp c = Component(16, 6);
    CSchaltaktor& s = c.schaltaktor;
    s.preWarningBlinks = 100;  // doubled: 200
    s.blinkWhenLearning = 2;
    s.blinkOnWeakBattery = 3;
    s.preWarningTime = 0x1234;
    s.pwmRestart = 5;
    s.powerReturn = 6;
    s.basicModePush = 7;
    const Bytes image = Build(c, loadblocks::kParameters);
    // From 222: the warning time as a word, low byte first, the doubled blinks, then weak battery
    // before learning, which is not the order of the assignments above. Each member has its own
    // value, so two swapped bytes would fail the comparison.
    EXPECT_EQ(Hex(Slice(image, 222, 8)), Hex({0x34, 0x12, 200, 3, 2, 5, 6, 7}));
}

// Covers both directions of the version limit. When encoding for version 5, the byte at 229 must
// still hold kFiller, which shows that the encoder left it alone; versions 6 and 40 write the
// member there.
TEST(SwitchingActuatorImage, BasicModeByteOnlyFromVersionSix) {
    struct Case {
        int swMajor;
        std::uint8_t at229;
    };
    for (const Case& k : {Case{5, kFiller}, Case{6, 1}, Case{40, 1}}) {
        CComp c = Component(16, k.swMajor);
        c.schaltaktor.basicModePush = 1;
        EXPECT_EQ(Build(c, loadblocks::kParameters)[229], k.at229) << k.swMajor;

        c.schaltaktor.basicModePush = 9;
        // Every image byte is 1 while the member starts at 9, so the three possible sources can be
        // told apart: version 6 and up must yield the image's 1, and version 5 must yield 0,
        // neither the image byte nor the earlier 9.
        const CComp decoded =
            DecodedFrom(c, Bytes(CComp::kImageSize, 1), {loadblocks::kParameters});
        EXPECT_EQ(decoded.schaltaktor.basicModePush, k.swMajor >= 6 ? 1 : 0) << k.swMajor;
    }
}

TEST(SwitchingActuatorImage, ExtraBlockKeepsTheSecondSet) {
    CComp c = Component(16, 6);
    CSchaltaktor& s = c.schaltaktor;
    s.secondPreWarningBlinks = 8;
    s.secondBlinkWhenLearning = 9;
    s.secondBlinkOnWeakBattery = 10;
    s.secondPwmRestart = 11;
    s.secondPreWarningTime = 300;
    s.secondPowerReturn = 13;
    s.secondBasicModePush = 14;
    const Bytes image = Build(c, loadblocks::kExtraParameters);
    // Same order as the block at 222, moved to 252: 300 is 0x012C and goes out as 0x2C, 0x01, the
    // 8 blinks are doubled to 16, and weak battery (10) again comes before learning (9).
    EXPECT_EQ(Hex(Slice(image, 252, 8)), Hex({0x2C, 0x01, 16, 10, 9, 11, 13, 14}));
}

// --- dimming and analog actuator ---

TEST(DimmingActuatorImage, LimitsAsDeviceLevels) {
    struct Case {
        int percent;
        std::uint8_t stored;
        int readBack;
    };
    // Percent is scaled to 0..255 and rounded: 50 gives 127.5 and is stored as 128, 99 gives
    // 252.45 and is stored as 252. Input outside 0..100 is clamped first, so -5 and 150 read back
    // as 0 and 100. Reading back rounds too: 252 is 98.8 percent and must return 99, where
    // truncation would return 98.
    const Case cases[] = {{0, 0, 0},     {-5, 0, 0},      {50, 128, 50},
                          {99, 252, 99}, {100, 255, 100}, {150, 255, 100}};
    for (const Case& k : cases) {
        CComp c = Component(17);
        c.dimmer.upperLimit = k.percent;
        // Both limits get the same percent, so this test checks only the conversion. Which limit
        // sits at 222 and which at 223 is settled by the test of the whole block below.
        c.dimmer.lowerLimit = k.percent;
        const Bytes image = Build(c, loadblocks::kParameters);
        EXPECT_EQ(image[222], k.stored) << k.percent;
        EXPECT_EQ(image[223], k.stored) << k.percent;
        const CComp decoded = DecodedFrom(c, image, {loadblocks::kParameters});
        EXPECT_EQ(decoded.dimmer.upperLimit, k.readBack) << k.percent;
        EXPECT_EQ(decoded.dimmer.lowerLimit, k.readBack) << k.percent;
    }
}

TEST(DimmingActuatorImage, ParameterBlockBytes) {
    CComp c = Component(17);
    CDimmer& d = c.dimmer;
    d.upperLimit = 100;
    d.lowerLimit = 20;  // 51
    d.preWarningTime = 0x0203;
    d.preWarningBlinks = 4;
    d.blinkOnWeakBattery = 5;
    d.blinkWhenLearning = 6;
    d.powerReturn = 7;
    d.pwmRestart = 8;
    const Bytes image = Build(c, loadblocks::kParameters);
    // The upper limit comes first, and the 4 blinks are stored as 8. Power return (7, at 229)
    // precedes PWM restart (8, at 230), the reverse of the switching actuator. The tenth byte,
    // 231, must stay untouched: it is where the analog actuator's own settings begin.
    EXPECT_EQ(Hex(Slice(image, 222, 10)), Hex({255, 51, 0x03, 0x02, 8, 5, 6, 7, 8, kFiller}));
}

TEST(AnalogActuatorImage, OutputBytesFollowTheDimmingLayout) {
    CComp c = Component(25, 7);
    CAnalogaktor& a = c.analogaktor;
    a.relayPresent = 14;
    a.relaySwitchesAlong = 15;
    a.outputRange = 16;
    a.characteristic = 17;
    a.characteristicFactor = 18;
    a.powerReturn = 2;
    const Bytes image = Build(c, loadblocks::kParameters);
    EXPECT_EQ(image[229], 2);
    // The output range at 232 lies between the two relay bytes, so the expected values run 14, 16,
    // 15 rather than in the order of assignment.
    EXPECT_EQ(Hex(Slice(image, 231, 5)), Hex({14, 16, 15, 17, 18}));
}

// Fourteen bytes from 252 are the same for both versions; only 266, directly behind them, depends
// on the software major. Running 6 and 7 through one body shows that the older version neither
// writes that byte nor shifts the ones before it.
TEST(AnalogActuatorImage, ExtraBlockBytesAndTheVersionSevenByte) {
    for (int swMajor : {6, 7}) {
        CComp c = Component(25, swMajor);
        CAnalogaktor& a = c.analogaktor;
        a.secondLowerLimit = 0;
        a.secondUpperLimit = 100;
        a.secondPreWarningTime = 0x0102;
        a.secondPreWarningBlinks = 21;
        a.secondBlinkWhenLearning = 22;
        a.secondBlinkOnWeakBattery = 23;
        a.secondPwmRestart = 24;
        a.secondPowerReturn = 26;
        a.secondRelayPresent = 27;
        a.secondRelaySwitchesAlong = 28;
        a.secondOutputRange = 29;
        a.secondCharacteristic = 30;
        a.secondCharacteristicFactor = 31;
        a.secondLastValueInBasicMode = 32;
        const Bytes image = Build(c, loadblocks::kExtraParameters);
        // The limits are set to opposite ends, 100 and 0, so the leading 255, 0 proves that the
        // upper one is stored first. The 21 blinks become 42, and the bytes after them follow the
        // dimming order, with power return (26) before PWM restart (24).
        EXPECT_EQ(Hex(Slice(image, 252, 14)),
                  Hex({255, 0, 0x02, 0x01, 42, 23, 22, 26, 24, 27, 29, 28, 30, 31}));
        EXPECT_EQ(image[266], swMajor >= 7 ? 32 : kFiller) << swMajor;

        // With the whole image at 9, version 7 must pick up the 9 from 266, while version 6 must
        // report 0 instead of a byte that its layout does not define.
        const CComp decoded =
            DecodedFrom(c, Bytes(CComp::kImageSize, 9), {loadblocks::kExtraParameters});
        EXPECT_EQ(decoded.analogaktor.secondLastValueInBasicMode, swMajor >= 7 ? 9 : 0) << swMajor;
    }
}

// Bytes read from a device need not be what this program wrote: the inverse conversions
// truncate and round as the device values demand, which a round trip would not show.
namespace {
// These small readers give members of different actuator structures one common signature, so that
// a row of the table below can name the member it checks. A new row for another member needs a
// reader of its own.
std::int32_t DimmerUpper(const CComp& c) {
    return c.dimmer.upperLimit;
}
std::int32_t DimmerLower(const CComp& c) {
    return c.dimmer.lowerLimit;
}
std::int32_t DimmerBlinks(const CComp& c) {
    return c.dimmer.preWarningBlinks;
}
std::int32_t AnalogSecondLower(const CComp& c) {
    return c.analogaktor.secondLowerLimit;
}
std::int32_t SwitchingBlinks(const CComp& c) {
    return c.schaltaktor.preWarningBlinks;
}
std::int32_t BlindStep(const CComp& c) {
    return c.jalousie.stepDuration;
}
std::int32_t BlindSecondPush(const CComp& c) {
    return c.jalousie.secondPushModeTime;
}
std::int32_t HeatingComfort(const CComp& c) {
    return c.heizungsaktor.comfortExtension;
}
std::int32_t HeatingOemComfort(const CComp& c) {
    return c.heizungsaktor.oemComfortExtension;
}
}  // namespace

TEST(ActuatorImageDecode, RawDeviceBytesThroughTheInverseConversions) {
    struct Case {
        const char* what;
        int type;
        std::uint32_t mode;
        std::size_t address;
        Bytes stored;
        std::int32_t (*member)(const CComp&);
        std::int32_t expected;
    };
    // Levels round to the nearest percent: 2 is 0.78 and gives 1, 254 is 99.6 and gives 100.
    // Blinks and minutes truncate instead: 5 / 2 gives 2, 255 / 2 gives 127, and 65535 / 60 =
    // 1092.25 gives 1092. The blind times are multiplied by 100, so the word 0x012C = 300 becomes
    // 30000.
    const Case cases[] = {
        {"level 2 is 1 percent", 17, loadblocks::kParameters, 222, {2}, DimmerUpper, 1},
        {"level 128 is 50 percent", 17, loadblocks::kParameters, 223, {128}, DimmerLower, 50},
        {"level 254 rounds to 100 percent",
         25,
         loadblocks::kExtraParameters,
         253,
         {254},
         AnalogSecondLower,
         100},
        {"odd blink byte halved down", 17, loadblocks::kParameters, 226, {5}, DimmerBlinks, 2},
        {"blink byte 255", 16, loadblocks::kParameters, 224, {255}, SwitchingBlinks, 127},
        {"hundreds of ms, word", 18, loadblocks::kParameters, 222, {0x2C, 0x01}, BlindStep, 30000},
        {"hundreds of ms, byte",
         27,
         loadblocks::kExtraParameters,
         259,
         {255},
         BlindSecondPush,
         25500},
        {"stored 119 / 60 truncates to 1",
         55,
         loadblocks::kParameters,
         226,
         {119, 0},
         HeatingComfort,
         1},
        {"top of the word",
         55,
         loadblocks::kExtraParameters,
         264,
         {0xFF, 0xFF},
         HeatingOemComfort,
         1092},
    };
    for (const Case& k : cases) {
        // Version 7 is the highest that the tests above name as a limit, so no row is affected by
        // a byte its version lacks.
        CComp c = Component(k.type, 7);
        Bytes image(CComp::kImageSize, 0);
        image[235] = 2;  // a heating actuator's power return that the decoder keeps
        for (std::size_t i = 0; i < k.stored.size(); ++i) image[k.address + i] = k.stored[i];
        EXPECT_EQ(k.member(DecodedFrom(c, image, {k.mode})), k.expected) << k.what;
    }
}

// --- blind actuators ---

TEST(BlindActuatorImage, TimesInHundredsTruncate) {
    struct Case {
        int stepDuration;
        std::uint8_t stored;
        int readBack;
    };
    // Whole hundreds are stored, so the remainder is lost for good: 199 is stored as 1 and returns
    // as 100, and anything below 100, such as 99, returns as 0.
    for (const Case& k : {Case{199, 1, 100}, Case{300, 3, 300}, Case{99, 0, 0}}) {
        CComp c = Component(18);
        c.jalousie.stepDuration = k.stepDuration;
        const Bytes image = Build(c, loadblocks::kParameters);
        EXPECT_EQ(Hex(Slice(image, 222, 2)), Hex({k.stored, 0})) << k.stepDuration;
        EXPECT_EQ(DecodedFrom(c, image, {loadblocks::kParameters}).jalousie.stepDuration,
                  k.readBack);
    }
}

// Types 18 and 27 share the eight bytes from 222. Type 27 continues with seven more from 230,
// which must keep their filler for type 18.
TEST(BlindActuatorImage, SecondGenerationAddsItsSettingsToTheParameterBlock) {
    for (int type : {18, 27}) {
        CComp c = Component(type);
        CJalousie& j = c.jalousie;
        j.stepDuration = 300;
        j.reversalPause = 800;
        j.blinkWhenLearning = 1;
        j.counterRunTime = 5000;
        j.pushModeTime = 1500;
        j.basicModeRunTime = 0x0258;
        j.function = 31;
        j.safetyPosition = 2;
        j.safetyLink = 1;
        j.cycleExpiredAtRestart = 1;
        j.resetSafetyAtRestart = 0;
        const Bytes image = Build(c, loadblocks::kParameters);
        // Step, pause and counter run time are words in hundreds, so 5000 gives 50, 0. The push
        // mode time is a single byte, 1500 giving 15, which limits it to 25500.
        EXPECT_EQ(Hex(Slice(image, 222, 8)), Hex({3, 0, 8, 0, 1, 50, 0, 15}));
        // The run time in basic mode is stored as it is, not divided by 100: 0x0258 appears as
        // 0x58, 0x02.
        const Bytes second = type == 27 ? Bytes{0x58, 0x02, 31, 2, 1, 1, 0} : Bytes(7, kFiller);
        EXPECT_EQ(Hex(Slice(image, 230, 7)), Hex(second)) << type;
    }
}

TEST(BlindActuatorImage, ExtraBlockBytes) {
    CComp c = Component(27);
    CJalousie& j = c.jalousie;
    j.secondStepDuration = 400;
    j.secondReversalPause = 900;
    j.secondBlinkWhenLearning = 0;
    j.secondPushModeTime = 1000;
    j.secondCounterRunTime = 6000;
    j.secondBasicModeRunTime = 65535;
    j.secondFunction = 30;
    j.secondSafetyPosition = 1;
    j.secondSafetyLink = 0;
    j.secondCycleExpiredAtRestart = 1;
    j.secondResetSafetyAtRestart = 1;
    const Bytes image = Build(c, loadblocks::kExtraParameters);
    // The counter run time (60, 0) precedes the push mode time (10, at 259), although the members
    // are set the other way round. The undivided 65535 fills both bytes of its word, so a division
    // or a cut to one byte would show.
    EXPECT_EQ(Hex(Slice(image, 252, 15)),
              Hex({4, 0, 9, 0, 0, 60, 0, 10, 0xFF, 0xFF, 30, 1, 0, 1, 1}));
}

// --- heating actuator ---

TEST(HeatingActuatorImage, ParameterBlockBytesWithTheAux27FlagAt234) {
    struct Case {
        int aux27;
        std::uint8_t at234;
    };
    // The flag is stored as 0 or 1 whatever the member holds, hence 5 becoming 1.
    for (const Case& k : {Case{1, 1}, Case{0, 0}, Case{5, 1}}) {
        CComp c = Component(55);
        CHeizungsaktor& h = c.heizungsaktor;
        h.windowSetpoint = 600;    // 0x0258
        h.modeSetpoint = 680;      // 0x02A8
        h.comfortExtension = 120;  // times 60: 7200 = 0x1C20
        h.useAssignedActualTemp = 1;
        h.setpointSource = 0;
        h.assignedRcRcf = 1;
        h.assignedRm = 0;
        h.assignedHm = 1;
        h.actualValuePresent = 1;
        h.powerReturn = 2;
        h.powerDownTime = 9;
        c.aux27 = k.aux27;
        const Bytes image = Build(c, loadblocks::kParameters);
        EXPECT_EQ(image[49], kFiller) << "the common flag byte is not this type's";
        EXPECT_EQ(Hex(Slice(image, 222, 15)),
                  Hex({0x58, 0x02, 0xA8, 0x02, 0x20, 0x1C, 1, 0, 1, 0, 1, 1, k.at234, 2, 9}))
            << k.aux27;
    }
}

TEST(HeatingActuatorImage, DecodeTakesAux27From234) {
    for (std::uint8_t at234 : {0, 1, 7}) {
        CComp c = Component(55);
        Bytes image(CComp::kImageSize, 0);
        image[234] = at234;
        image[235] = 2;
        image[49] = 0xAA;
        // The member starts at 7, a value the decoder must never leave behind, and the byte at 49
        // is set to 0xAA as a decoy. An expected 0 or 1 can therefore only come from 234, where
        // any nonzero byte counts as 1.
        c.aux27 = 7;
        const CComp decoded = DecodedFrom(c, image, {loadblocks::kParameters});
        EXPECT_EQ(decoded.aux27, at234 != 0 ? 1 : 0) << int(at234);
    }
}

// Only 1 and 2 are kept as read. Any other byte is replaced by 1, and the parameter block is
// marked pending because the device's byte no longer matches the member.
TEST(HeatingActuatorImage, UnknownPowerReturnBecomesOnAndIsLoadedAgain) {
    struct Case {
        std::uint8_t at235;
        int powerReturn;
        bool pendingAgain;
    };
    for (const Case& k : {Case{1, 1, false}, Case{2, 2, false}, Case{0, 1, true}, Case{3, 1, true},
                          Case{255, 1, true}}) {
        CComp c = Component(55);
        Bytes image(CComp::kImageSize, 0);
        image[235] = k.at235;
        CComp decoded = DecodedFrom(c, image, {});
        // Cleared between the two steps so that a parameter bit found afterwards was set by the
        // decode call on the next line and not by the preparation of the component.
        decoded.pendingMask = 0;
        DecodeParameterImage(TestServices(), decoded, loadblocks::kParameters);
        EXPECT_EQ(decoded.heizungsaktor.powerReturn, k.powerReturn) << int(k.at235);
        EXPECT_EQ((decoded.pendingMask & loadblocks::kParameters) != 0, k.pendingAgain)
            << int(k.at235);
    }
}

TEST(HeatingActuatorImage, ExtraBlockBytes) {
    CComp c = Component(55);
    CHeizungsaktor& h = c.heizungsaktor;
    h.oemWindowSetpoint = 550;   // 0x0226
    h.oemModeSetpoint = 700;     // 0x02BC
    h.oemComfortExtension = 60;  // 3600 = 0x0E10
    h.oemExternalSensor = 1;
    h.oemSetpointSource = 0;
    const Bytes image = Build(c, loadblocks::kExtraParameters);
    // This type's extra block is checked from 260, not from 252 as for the other actuators. The
    // setpoints are plain words, low byte first, and only the comfort extension is multiplied by
    // 60.
    EXPECT_EQ(Hex(Slice(image, 260, 8)), Hex({0x26, 0x02, 0xBC, 0x02, 0x10, 0x0E, 1, 0}));
}

}  // namespace actuator_image_test
