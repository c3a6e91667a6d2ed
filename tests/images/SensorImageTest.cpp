// The parameter and extra blocks of inputs, sensors, room controllers, push buttons and the
// alarm remote, byte by byte.

#include <gtest/gtest.h>

#include <bit>

#include "images/DeviceImageTestUtil.h"
#include "model/LoadBlocks.h"

namespace sensor_image_test {

using namespace deviceimage;

// --- two-contact inputs ---

TEST(BinaryInputImage, ParameterBlockBytes) {
    CComp c = Component(19);
    CBinareingang& b = c.binareingang;
    b.operatingMode = 2;
    b.contactAKind = 1;
    b.contactBKind = 0;
    b.cyclicSendA = 1;
    b.cyclicSendB = 0;
    b.cyclicTimeA = 2;  // times 60: 120
    b.cyclicTimeB = 5;  // 300 = 0x012C
    b.openBehaviourLevel = 7;
    const Bytes image = Build(c, loadblocks::kParameters);
    // Contact A takes 223 to 226 and contact B 227 to 230, each as a flag, the interval in seconds
    // with its low byte first, and another flag. The mode stands before them at 222, the open
    // behaviour level after them at 231.
    EXPECT_EQ(Hex(Slice(image, 222, 10)), Hex({2, 1, 120, 0, 1, 0, 0x2C, 0x01, 0, 7}));
}

// With both contacts sending cyclically in mode 1, contact B's interval word carries an extra
// amount: 3, plus the open behaviour level when the battery state is 4. If one of these conditions
// fails, the plain seconds are expected.
TEST(BinaryInputImage, SwitchesSendingCyclicallyGetAnAddendOnContactB) {
    struct Case {
        const char* what;
        int mode;
        int sendA;
        int sendB;
        std::uint8_t battery;
        int addend;
    };
    // The first case spells out its sum: level 2 from the setup below plus 3. The last three each
    // change one condition of the first case and expect no addend.
    const Case cases[] = {
        {"battery, both switches cyclic", 1, 1, 1, 4, 2 + 3},
        {"mains, both switches cyclic", 1, 1, 1, 7, 3},
        {"contact A not cyclic", 1, 0, 1, 4, 0},
        {"contact B not cyclic", 1, 1, 0, 4, 0},
        {"push-button mode", 0, 1, 1, 4, 0},
    };
    for (const Case& k : cases) {
        CComp c = Component(20);
        c.batteryState = k.battery;
        CBinareingang& b = c.binareingang;
        b.operatingMode = k.mode;
        b.cyclicSendA = k.sendA;
        b.cyclicSendB = k.sendB;
        b.cyclicTimeB = 7;
        b.openBehaviourLevel = 2;
        const Bytes image = Build(c, loadblocks::kParameters);
        // For the first case the word is 7 * 60 + 5 = 425, for the second 423.
        EXPECT_EQ(Hex(Slice(image, 228, 2)), Hex(U16(7 * 60 + k.addend))) << k.what;
        // The addend must not leak into the decoded time. Being below 60, it vanishes in a whole
        // division: 425 / 60 is 7.
        EXPECT_EQ(DecodedFrom(c, image).binareingang.cyclicTimeB, 7) << k.what;
    }
}

TEST(CelvanaSensorImage, ParameterBlockWithItsAddend) {
    CComp c = Component(68);
    c.batteryState = 4;
    CCelvanaSensor& s = c.celvanaSensor;
    s.prcNumber = 99;
    s.operatingMode = 1;
    s.contactAKind = 1;
    s.contactBKind = 1;
    s.cyclicSendA = 1;
    s.cyclicSendB = 1;
    s.cyclicIntervalA = 3;  // 180
    s.cyclicIntervalB = 4;  // 240 + reaction step 6 + 3
    s.reactionStep = 6;
    const Bytes image = Build(c, loadblocks::kParameters);
    // The same arrangement as for the two-contact inputs, with the reaction step in the last byte.
    // Contact B's word is 4 * 60 + 6 + 3 = 249, which still fits the low byte.
    EXPECT_EQ(Hex(Slice(image, 222, 10)), Hex({1, 1, 180, 0, 1, 1, 249, 0, 1, 6}));
    const CComp decoded = DecodedFrom(c, image);
    EXPECT_EQ(decoded.celvanaSensor.cyclicIntervalB, 4);
    // The 99 set above isn't carried by this block, so the decoded component shows 0.
    EXPECT_EQ(decoded.celvanaSensor.prcNumber, 0);
}

TEST(BosCosImage, OperatingModeIsWrittenButNotReadBack) {
    CComp c = Component(57);
    CBosCos& b = c.bosCos;
    b.operatingMode = 3;
    b.valueA = 4;
    b.valueB = 5;
    b.timeA = 1;
    b.timeB = 2;
    const Bytes image = Build(c, loadblocks::kParameters);
    // Intervals are stored in seconds, 1 as 60 and 2 as 120. The filler at 223, 227 and 231 shows
    // that the build leaves these bytes alone.
    EXPECT_EQ(Hex(Slice(image, 222, 10)), Hex({3, kFiller, 60, 0, 4, kFiller, 120, 0, 5, kFiller}));
    const CComp decoded = DecodedFrom(c, image);
    // The image holds mode 3 at 222, yet the decoded component keeps the default of a new CBosCos,
    // while the times are read back.
    EXPECT_EQ(decoded.bosCos.operatingMode, CBosCos().operatingMode);
    EXPECT_EQ(decoded.bosCos.timeB, 2);
}

TEST(CelvanaRouterImage, ThreeWords) {
    CComp c = Component(69);
    c.celvanaRouter.delayFactor = 7;
    c.celvanaRouter.timeBase = 30000;
    c.celvanaRouter.whFactor = 255;
    // Words are stored low byte first: 30000 is 0x7530 and appears as 0x30, 0x75. The 255 still
    // takes two bytes.
    EXPECT_EQ(Hex(Slice(Build(c, loadblocks::kParameters), 222, 6)),
              Hex({7, 0, 0x30, 0x75, 255, 0}));
}

// --- temperature sensor, analog input, impulse input ---

TEST(TemperatureSensorImage, ChannelBTenAddressesAfterChannelA) {
    CComp c = Component(23);
    CTempSensor& t = c.tempSensor;
    t.sendModeA = 1;
    t.sendModeB = 2;
    t.cyclicSendingA = 3;
    t.cyclicSendingB = 4;
    t.cyclicIntervalA = 5;  // 300
    t.cyclicIntervalB = 6;  // 360
    t.hysteresisA = 7;
    t.hysteresisB = 8;
    // Different high and low bytes make the byte order visible: 0x0209 must appear as 0x09, 0x02.
    t.switchPointA = 0x0209;
    t.switchPointB = 0x020A;
    t.sendParameter1A = 11;
    t.sendParameter1B = 12;
    t.sendParameter2A = 13;
    t.sendParameter2B = 14;
    t.sendParameter3A = 15;
    t.sendParameter3B = 16;
    t.sendParameter4 = 19;
    c.Aux(16) = -2;
    c.Aux(19) = 30;
    const Bytes image = Build(c, loadblocks::kParameters);
    // Byte 222 holds send parameter 4, which both channels share. Channel A follows from 223 and
    // channel B from 233, ten bytes each in the same order, with send parameter 2 ahead of 1.
    EXPECT_EQ(Hex(Slice(image, 222, 11)), Hex({19, 7, 0x09, 0x02, 0x2C, 0x01, 3, 1, 13, 11, 15}));
    EXPECT_EQ(Hex(Slice(image, 233, 10)), Hex({8, 0x0A, 0x02, 0x68, 0x01, 4, 2, 14, 12, 16}));
    // The auxiliary values lie outside the channel blocks. -2 is stored in two's complement, so
    // its low byte reads 0xFE.
    EXPECT_EQ(image[280], 0xFE);
    EXPECT_EQ(image[284], 30);
    const CComp decoded = DecodedFrom(c, image);
    EXPECT_EQ(decoded.Aux(16), -2) << "read back as the measurement block reads it";
}

TEST(AnalogInputImage, ScalingValuesAsFloatsAndSignedWords) {
    CComp c = Component(24);
    CAnalogIn& a = c.analogIn;
    a.field20 = 20;
    a.field21 = 21;
    a.field22 = -12.5f;
    a.field23 = 1000.25f;
    a.field24 = 0.0f;
    // 0.003 has no exact binary form, but the four bytes keep the float's bits, so the decoded
    // value can be compared for equality.
    a.field25 = 3.0e-3f;
    a.field26 = 26;
    a.field27 = 27;
    a.field28 = 28;
    a.field29 = -2;
    a.field30 = 30;
    a.field31 = 31;
    a.field32 = 32;
    a.field33 = 0x1234;
    const Bytes image = Build(c, loadblocks::kParameters);
    EXPECT_EQ(image[245], 20);
    EXPECT_EQ(Hex(Slice(image, 246, 4)), Hex(LE32(std::bit_cast<std::uint32_t>(-12.5f))));
    // Four floats of four bytes fill 246 to 261, so field21 comes only at 262, although field20
    // stands before them at 245. The signed -2 takes two bytes, 0xFE and 0xFF, and the filler at
    // 273 marks the end of the block.
    EXPECT_EQ(Hex(Slice(image, 262, 12)),
              Hex({21, 26, 27, 28, 0xFE, 0xFF, 30, 31, 32, 0x34, 0x12, kFiller}));

    const CComp decoded = DecodedFrom(c, image);
    EXPECT_EQ(decoded.analogIn.field22, -12.5f);
    EXPECT_EQ(decoded.analogIn.field23, 1000.25f);
    EXPECT_EQ(decoded.analogIn.field24, 0.0f);
    EXPECT_EQ(decoded.analogIn.field25, 3.0e-3f);
    EXPECT_EQ(decoded.analogIn.field29, -2);
}

TEST(AnalogInputImage, ChannelBElevenAddressesAfterChannelA) {
    CComp c = Component(24);
    CAnalogIn& a = c.analogIn;
    a.field1 = 1;
    a.field2 = 2;
    a.field3 = 3;
    a.field4 = 4;
    a.field5 = 5;  // 300
    a.field6 = 6;  // 360
    a.field7 = 0x0107;
    a.field8 = 0x0108;
    a.field9 = 0x0109;
    a.field10 = 0x010A;
    a.sendParam1A = 11;
    a.sendParam1B = 12;
    a.sendParam2A = 13;
    a.sendParam2B = 14;
    a.sendParam3A = 15;
    a.sendParam3B = 16;
    a.sendParam4 = 19;
    const Bytes image = Build(c, loadblocks::kParameters);
    // After the shared byte at 222, channel A uses the odd-numbered fields: field7, field9, the
    // interval 5 * 60 = 300 = 0x012C, then field3 and field1. Channel B repeats this from 234 with
    // the even-numbered ones.
    EXPECT_EQ(Hex(Slice(image, 222, 12)),
              Hex({19, 0x07, 0x01, 0x09, 0x01, 0x2C, 0x01, 3, 1, 13, 11, 15}));
    EXPECT_EQ(Hex(Slice(image, 234, 11)),
              Hex({0x08, 0x01, 0x0A, 0x01, 0x68, 0x01, 4, 2, 14, 12, 16}));
}

TEST(ImpulseInputImage, ChannelBSixAddressesAfterChannelA) {
    CComp c = Component(53);
    CImpulsIn& i = c.impulsIn;
    i.sendOnA = 1;
    i.sendOnB = 0;
    i.cyclicTimeA = 60;  // 3600
    i.cyclicTimeB = 1;   // 60
    i.sendParam1A = 5;
    i.sendParam1B = 6;
    i.sendParam2A = 7;
    i.sendParam2B = 8;
    i.sendParam3A = 9;
    i.sendParam3B = 10;
    // Channel A takes 222 to 227, channel B 228 to 233. The interval 60 * 60 = 3600 is 0x0E10 and
    // needs both bytes, so it appears as 0x10, 0x0E.
    EXPECT_EQ(Hex(Slice(Build(c, loadblocks::kParameters), 222, 12)),
              Hex({0x10, 0x0E, 1, 7, 5, 9, 60, 0, 0, 8, 6, 10}));
}

// --- energy sensor ---

TEST(EnergySensorImage, BytesByMemberNumber) {
    CComp c = Component(54, 3);
    CEnergieMS& e = c.energieMS;
    e.secondValue = {2, 0, 0, 0};  // member 5: 120
    e.minInterval = {9, 10, 11, 12};
    e.changeAmount = {13, 14, 15, 16};
    e.secondChangeAmount = {17, 18, 19, 20};
    e.transmitPower = 25;
    e.transmitVoltage = 26;
    e.transmitCurrent = 27;
    e.calibration = {28, 29, 30, 31, 32, 33, 34};
    e.currentTransferFactor = 35;
    const Bytes image = Build(c, loadblocks::kParameters | loadblocks::kExtraParameters);
    // After the interval come three groups of four bytes, led by the power, current and voltage
    // settings. Each continues with the change amount, minimum interval and second change amount,
    // taken from array entries 1, 3 and 2 in that order; the first entries (9, 13 and 17) don't
    // appear here.
    EXPECT_EQ(Hex(Slice(image, 222, 21)), Hex({120, 0,  25, 14, 10, 18, 27, 16, 12, 20, 26,
                                               15,  11, 19, 28, 29, 30, 31, 32, 33, 34}));
    EXPECT_EQ(image[260], 35);
}

// --- room controllers ---

TEST(RoomControllerImage, TwoLayoutsBySoftwareVersion) {
    // The layout changes at software version 10, so 9 and 10 test both sides of the step with the
    // same settings.
    for (int swMajor : {9, 10}) {
        CComp c = Component(5, swMajor);
        CRaumcontroller& r = c.raumcontroller;
        r.sendMode = 1;
        r.cyclicSending = 2;
        r.cyclicInterval = 3;  // 180
        r.heatingActuatorMode = 5;
        r.hysteresis = 8;
        r.setPoint1 = 0x0209;
        r.sendParameter1 = 10;
        r.sendParameter2 = 11;
        r.sendParameter3 = 12;
        r.sendParameter4 = 14;
        r.setPoint2 = 0x020F;
        r.wheelOffset = -16;
        c.Aux(16) = -3;
        const Bytes image = Build(c, loadblocks::kParameters);
        SCOPED_TRACE(swMajor);
        if (swMajor >= 10) {
            // From version 10 the hysteresis is a word, and the second set point and the offsets
            // have a place. The filler at 280 shows that the auxiliary value has moved to 238.
            EXPECT_EQ(Hex(Slice(image, 222, 11)),
                      Hex({14, 1, 0x09, 0x02, 0x0F, 0x02, 8, 0, 180, 0, 2}));
            EXPECT_EQ(Hex(Slice(image, 238, 4)), Hex({0xFD, 0xFF, 0xF0, 0xFF}));
            EXPECT_EQ(Hex(Slice(image, 247, 3)), Hex({11, 10, 12}));
            EXPECT_EQ(image[256], 5);
            EXPECT_EQ(image[280], kFiller);
        } else {
            // Before version 10 the hysteresis is a single byte at 223 and the auxiliary value
            // sits at 280; 238 must stay untouched.
            EXPECT_EQ(Hex(Slice(image, 222, 11)),
                      Hex({14, 8, 0x09, 0x02, 180, 0, 2, 1, 11, 10, 12}));
            EXPECT_EQ(image[238], kFiller);
            EXPECT_EQ(image[280], 0xFD);
        }
        // Decoding has to choose the same layout as the build: read by the other one, byte 223
        // would give the send mode for the hysteresis.
        const CComp decoded = DecodedFrom(c, image);
        EXPECT_EQ(decoded.Aux(16), -3);
        EXPECT_EQ(decoded.raumcontroller.sendMode, 1);
        EXPECT_EQ(decoded.raumcontroller.hysteresis, 8);
    }
}

TEST(RoomControllerImage, ExtraBlockBytes) {
    CComp c = Component(5, 11);
    CRaumcontroller& r = c.raumcontroller;
    r.oemHeatingVariant = 4;
    r.secondSendParameter1 = 17;
    r.secondSendParameter2 = 18;
    r.secondSendParameter3 = 19;
    r.secondSendParameter4 = 20;
    r.secondComfort = 0x0216;
    r.secondEco = 0x0217;
    // The second send parameters start with number 2, like the first set: 18 comes before 17. The
    // two temperatures follow as words, low byte first.
    EXPECT_EQ(Hex(Slice(Build(c, loadblocks::kExtraParameters), 260, 9)),
              Hex({4, 18, 17, 19, 20, 0x16, 0x02, 0x17, 0x02}));
}

TEST(HumidityControllerImage, ParameterAndExtraBlockBytes) {
    CComp c = Component(51, 11);
    CRCFeuchte& r = c.rcFeuchte;
    r.sendMode = 1;
    r.cyclicSending = 2;
    r.cyclicInterval = 3;  // 180
    r.hysteresis = 4;
    r.setPoint1 = 5;
    r.sendParameter1 = 6;
    r.sendParameter2 = 7;
    r.sendParameter3 = 8;
    r.oemHeatingVariant = 10;
    r.heatingActuatorMode = 11;
    r.sendParameter4 = 14;
    r.setPoint2 = 15;
    r.humiditySwitchPoint = 16;
    r.humidityHysteresis = 17;
    r.temperatureOffset = -18;
    r.humidityOffset = 19;
    r.wheelOffset = -20;
    r.humiditySendMode = 21;
    r.humiditySendParameter1 = 22;
    r.humiditySendParameter2 = 23;
    r.humiditySendParameter3 = 24;
    r.humidityCyclicSending = 26;
    r.humidityCyclicInterval = 2;  // 120
    r.secondSendParameter1 = 28;
    r.secondSendParameter2 = 29;
    r.secondSendParameter3 = 30;
    r.secondSendParameter4 = 31;
    r.secondComfort = 33;
    r.secondEco = 34;
    const Bytes image = Build(c, loadblocks::kParameters | loadblocks::kExtraParameters);
    // The temperature members lie where the room controller has them from version 10 on, and the
    // humidity members fill the gaps: the humidity interval 2 * 60 = 120 at 233, for example. The
    // negative offsets -18 and -20 become 0xFFEE and 0xFFEC.
    EXPECT_EQ(Hex(Slice(image, 222, 31)),
              Hex({14,   1,    5,    0,    15, 0, 4,  0, 180, 0, 2, 120, 0,  26, 19, 0,
                   0xEE, 0xFF, 0xEC, 0xFF, 16, 0, 17, 0, 21,  7, 6, 8,   23, 22, 24}));
    EXPECT_EQ(image[256], 11);
    // The order matches the room controller's extra block, variant first and parameter 2 ahead of
    // 1.
    EXPECT_EQ(Hex(Slice(image, 260, 9)), Hex({10, 29, 28, 30, 31, 33, 0, 34, 0}));
}

// --- push buttons and alarm remote ---

TEST(PushButtonImage, ParameterBlockOnlyFromVersion137ExtraByteAlways) {
    for (int swMajor : {136, 137}) {
        CComp c = Component(2, swMajor);
        CTaster& t = c.taster;
        t.transmitPower = 194;
        t.ledDuration = 255;
        t.ledOnKeyPress = 0;
        t.ledOnRadioAck = 1;
        t.orientationLed = 0;
        t.versionWithLed = 1;
        const Bytes image = Build(c, loadblocks::kParameters | loadblocks::kExtraParameters);
        // For version 136 the five bytes must still hold the filler although the parameter block
        // was asked for; the extra byte at 252 is written for both versions.
        const Bytes block = swMajor >= 137 ? Bytes{255, 0, 1, 0, 194} : Bytes(5, kFiller);
        EXPECT_EQ(Hex(Slice(image, 222, 5)), Hex(block)) << swMajor;
        EXPECT_EQ(image[252], 1) << swMajor;

        // Decodes an image made up of nines instead of the built one, so a member that is read
        // shows 9 and one that is skipped keeps its default.
        const CComp decoded = DecodedFrom(c, Bytes(CComp::kImageSize, 9));
        EXPECT_EQ(decoded.taster.ledDuration, swMajor >= 137 ? 9 : CTaster().ledDuration);
        EXPECT_EQ(decoded.taster.versionWithLed, 9);
    }
}

TEST(AlarmRemoteImage, ExtraBlockBytes) {
    CComp c = Component(56);
    c.fbAlarm.repetitions = 3;
    c.fbAlarm.repetitionPause = 10;
    c.fbAlarm.noAnswerBlinkTime = 60;
    const Bytes image = Build(c, loadblocks::kExtraParameters);
    EXPECT_EQ(Hex(Slice(image, 252, 3)), Hex({3, 10, 60}));
    // This device has its three values in the extra block, so asking for the parameter block must
    // leave 222 to 224 untouched.
    EXPECT_EQ(Hex(Slice(Build(c, loadblocks::kParameters), 222, 3)), Hex(Bytes(3, kFiller)));
}

}  // namespace sensor_image_test
