/*
 * Checks how the two room controllers keep their settings in a record, and how a send step, an
 * index into a table of send parameters, turns into parameters and back. Each Members list gives a
 * field a number by its place, and the record builders name fields by that number, so a swapped or
 * forgotten field shows up as a wrong value. The numbered record is written, read and copied, then
 * read again as versions 0 and 1, where send parameters are recomputed. The other tests call
 * ApplySendSteps, from index to parameters, and FindSendSteps, from parameters to index.
 */
#include <gtest/gtest.h>

#include "NumberedFields.h"
#include "model/RCFeuchte.h"
#include "model/Raumcontroller.h"

namespace {

// The place in this list is the field's number: sendMode is 1, sendStep 13, secondEco 23. The
// record builders below use these numbers, so an entry inserted or moved here means renumbering
// there. This is not the order of the record.
MemberList Members(CRaumcontroller& r) {
    return {&r.sendMode,
            &r.cyclicSending,
            &r.cyclicInterval,
            &r.oemHeatingVariant,
            &r.heatingActuatorMode,
            &r.furtherSetting6,
            &r.furtherSetting7,
            &r.hysteresis,
            &r.setPoint1,
            &r.sendParameter1,
            &r.sendParameter2,
            &r.sendParameter3,
            &r.sendStep,
            &r.sendParameter4,
            &r.setPoint2,
            &r.wheelOffset,
            &r.secondSendParameter1,
            &r.secondSendParameter2,
            &r.secondSendParameter3,
            &r.secondSendParameter4,
            &r.secondSendStep,
            &r.secondComfort,
            &r.secondEco};
}

// Numbered independently of the room controller: oemHeatingVariant is 10 here and 4 there, and the
// first set's sendStep is 9 instead of 13.
MemberList Members(CRCFeuchte& f) {
    return {&f.sendMode,
            &f.cyclicSending,
            &f.cyclicInterval,
            &f.hysteresis,
            &f.setPoint1,
            &f.sendParameter1,
            &f.sendParameter2,
            &f.sendParameter3,
            &f.sendStep,
            &f.oemHeatingVariant,
            &f.heatingActuatorMode,
            &f.furtherSetting12,
            &f.furtherSetting13,
            &f.sendParameter4,
            &f.setPoint2,
            &f.humiditySwitchPoint,
            &f.humidityHysteresis,
            &f.temperatureOffset,
            &f.humidityOffset,
            &f.wheelOffset,
            &f.humiditySendMode,
            &f.humiditySendParameter1,
            &f.humiditySendParameter2,
            &f.humiditySendParameter3,
            &f.humiditySendStep,
            &f.humidityCyclicSending,
            &f.humidityCyclicInterval,
            &f.secondSendParameter1,
            &f.secondSendParameter2,
            &f.secondSendParameter3,
            &f.secondSendParameter4,
            &f.secondSendStep,
            &f.secondComfort,
            &f.secondEco};
}

// Field numbers in the order the record holds them. Member 4 is missing because it stands before
// this block, and 5 to 7 follow the wheel offset, 16.
const Bytes kRoomControllerFirstPart =
    Numbered({1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15, 16, 5, 6, 7});
// The fourth parameter, 20, comes last, behind the index and the two set points, not beside the
// other three.
const Bytes kRoomControllerSecondSet = Numbered({17, 18, 19, 21, 22, 23, 20});

// The version changes only the first number. The second set stands behind the strings at the very
// end, so a record without it is just shorter.
Bytes RoomControllerRecord(std::int64_t version, bool withSecondSet) {
    Bytes record = Cat({Dwords({version, 0, 0}), Numbered({4}), kRoomControllerFirstPart, Zeros(20),
                        EmptyStrings(2)});
    if (withSecondSet) record = Cat({record, kRoomControllerSecondSet, Zeros(60)});
    return record;
}

// The second set is in the record whatever the version, unlike in the builder above, so a test of
// versions 0 and 1 also shows that its stored values are dropped.
Bytes HumidityControllerRecord(std::int64_t version) {
    return Cat({Dwords({version, 0, 0}), Numbered({10}),
                Numbered({1, 2, 3, 4, 5, 15, 6, 7, 8, 9, 14}), NumberedRun(16, 27),
                Numbered({11, 12, 13}), Numbered({28, 29, 30, 32, 33, 34, 31}), Zeros(112 + 4 + 16),
                EmptyStrings(2)});
}

}  // namespace

// --- room controller ---

TEST(RaumcontrollerRecord, DefaultRecord) {
    // In the order above: interval 120, hysteresis 10, set points 710 and 680, and for both sets
    // index 4 with the parameters 10, 60, 5 and 5.
    const Bytes expected =
        Cat({Dwords({2, 0, 0, 0}), Dwords({0, 0, 120, 10, 710, 10, 60, 5, 4, 5, 680, 0, 0, 0, 0}),
             Zeros(20), EmptyStrings(2), Dwords({10, 60, 5, 4, 710, 680, 5}), Zeros(60)});
    EXPECT_EQ(Hex(RecordBytes(CRaumcontroller())), Hex(expected));
}

// Version 2 is taken as stored: the numbered indexes lie outside the table, yet they and their
// parameters come back unchanged. Applying the steps while loading or copying would turn them into
// row 4 and fail here.
TEST(RaumcontrollerRecord, FieldsStandInRecordOrderAndCopy) {
    CRaumcontroller numbered, loaded, copy;
    NumberMembers(Members(numbered));
    EXPECT_EQ(Hex(RecordBytes(numbered)), Hex(RoomControllerRecord(2, true)));
    ReadRecord(loaded, RoomControllerRecord(2, true));
    ExpectNumbered(Members(loaded));
    copy.CopyFrom(numbered);
    ExpectNumbered(Members(copy));
}

TEST(RaumcontrollerRecord, OlderVersionsAreUpgraded) {
    struct Case {
        int version;
        std::int32_t oemHeatingVariant;
    };
    // Stored first-set index 113 is out of range, so the applied steps show as row 4.
    for (const Case c : {Case{0, 0}, Case{1, NumberedValue(4)}}) {
        // Version 0 drops the stored variant and leaves 0, while version 1 keeps it. The rest of
        // the outcome is the same for both.
        SCOPED_TRACE(c.version);
        CRaumcontroller loaded;
        ReadRecord(loaded, RoomControllerRecord(c.version, false));
        EXPECT_EQ(loaded.oemHeatingVariant, c.oemHeatingVariant);
        EXPECT_EQ(loaded.sendStep, 4);
        EXPECT_EQ((SendStepRow{loaded.sendParameter1, loaded.sendParameter2, loaded.sendParameter3,
                               loaded.sendParameter4}),
                  (SendStepRow{10, 60, 5, 5}));
        EXPECT_EQ(loaded.secondSendStep, 4);
        EXPECT_EQ((SendStepRow{loaded.secondSendParameter1, loaded.secondSendParameter2,
                               loaded.secondSendParameter3, loaded.secondSendParameter4}),
                  (SendStepRow{10, 60, 5, 5}));
        // These equal the defaults of a new object. They are not copied from the first set, whose
        // set points are loaded with their numbered values.
        EXPECT_EQ(loaded.secondComfort, 710);
        EXPECT_EQ(loaded.secondEco, 680);
        EXPECT_EQ(loaded.setPoint1, NumberedValue(9));
        EXPECT_EQ(loaded.furtherSetting7, NumberedValue(7));
    }
}

// With an index inside the table the stored index wins over the stored parameters: the numbered
// values beside it give way to row 7.
TEST(RaumcontrollerRecord, Version1WithAValidIndexRecomputesTheFirstSetFromIt) {
    Bytes record = RoomControllerRecord(1, false);
    // first-set index (member 13) stands ninth in the field block after version, 2 reserved, member
    // 4
    const std::size_t indexOffset = 4 * (4 + 8);
    const Bytes seven = Dwords({7});
    std::copy(seven.begin(), seven.end(), record.begin() + indexOffset);
    CRaumcontroller loaded;
    ReadRecord(loaded, record);
    EXPECT_EQ(loaded.sendStep, 7);
    EXPECT_EQ((SendStepRow{loaded.sendParameter1, loaded.sendParameter2, loaded.sendParameter3,
                           loaded.sendParameter4}),
              (SendStepRow{30, 150, 17, 10}));
}

// Rows 0 and 9 go to different sets, so a mix-up of the sets would show. An index outside the
// table is itself replaced by 4, not merely read as 4.
TEST(Raumcontroller, SendStepsOfBothSets) {
    CRaumcontroller rc;
    rc.sendStep = 0;
    rc.secondSendStep = 9;
    rc.ApplySendSteps();
    EXPECT_EQ(
        (SendStepRow{rc.sendParameter1, rc.sendParameter2, rc.sendParameter3, rc.sendParameter4}),
        (SendStepRow{2, 10, 1, 5}));
    EXPECT_EQ((SendStepRow{rc.secondSendParameter1, rc.secondSendParameter2,
                           rc.secondSendParameter3, rc.secondSendParameter4}),
              (SendStepRow{50, 255, 30, 20}));

    for (std::int32_t bad : {12, -1}) {
        rc.sendStep = bad;
        rc.secondSendStep = bad;
        rc.ApplySendSteps();
        EXPECT_EQ(rc.sendStep, 4);
        EXPECT_EQ(rc.secondSendStep, 4);
        EXPECT_EQ(rc.sendParameter1, 10);
        EXPECT_EQ(rc.secondSendParameter4, 5);
    }

    // Only the first parameter is changed; the others still hold row 4. The second set is
    // nevertheless found as row 9, so the search goes by the first parameter alone, and a value in
    // no row gives 4.
    rc.sendParameter1 = 11;  // in no row
    rc.secondSendParameter1 = 50;
    rc.FindSendSteps();
    EXPECT_EQ(rc.sendStep, 4);
    EXPECT_EQ(rc.secondSendStep, 9);
}

TEST(Raumcontroller, ApplyThenFindRoundTripsEveryRow) {
    for (std::int32_t row = 0; row < 10; ++row) {
        CRaumcontroller rc;
        rc.sendStep = row;
        rc.secondSendStep = 9 - row;
        rc.ApplySendSteps();
        // Clears the indexes so that a search that wrote nothing could not pass. The value -1 also
        // differs from the fallback 4, which keeps row 4 a real check.
        rc.sendStep = rc.secondSendStep = -1;
        rc.FindSendSteps();
        EXPECT_EQ(rc.sendStep, row);
        EXPECT_EQ(rc.secondSendStep, 9 - row);
    }
}

// --- room controller with humidity ---

TEST(RCFeuchteRecord, DefaultRecord) {
    // The humidity block starts with switch point 500 and hysteresis 50. Its step 4 gives 15, 60
    // and 5, where the temperature row 4 starts with 10.
    const Bytes expected =
        Cat({Dwords({2, 0, 0, 0}), Dwords({0, 0, 120, 10, 710, 680, 10, 60, 5, 4, 5}),
             Dwords({500, 50, 0, 0, 0, 0, 15, 60, 5, 4, 0, 120}), Dwords({0, 0, 0}),
             Dwords({10, 60, 5, 4, 710, 680, 5}), Zeros(112 + 4 + 16), EmptyStrings(2)});
    EXPECT_EQ(Hex(RecordBytes(CRCFeuchte())), Hex(expected));
}

TEST(RCFeuchteRecord, FieldsStandInRecordOrderAndCopy) {
    CRCFeuchte numbered, loaded, copy;
    NumberMembers(Members(numbered));
    EXPECT_EQ(Hex(RecordBytes(numbered)), Hex(HumidityControllerRecord(2)));
    ReadRecord(loaded, HumidityControllerRecord(2));
    ExpectNumbered(Members(loaded));
    copy.CopyFrom(numbered);
    ExpectNumbered(Members(copy));
}

TEST(RCFeuchteRecord, OlderVersionsAreUpgraded) {
    struct Case {
        int version;
        std::int32_t oemHeatingVariant;
    };
    // Member 10 is the heating variant in this list; as above, only version 0 resets it.
    for (const Case c : {Case{0, 0}, Case{1, NumberedValue(10)}}) {
        SCOPED_TRACE(c.version);
        CRCFeuchte loaded;
        ReadRecord(loaded, HumidityControllerRecord(c.version));
        EXPECT_EQ(loaded.oemHeatingVariant, c.oemHeatingVariant);
        // The stored second set gives way to index 4; the out-of-range stored indexes fall back
        // to 4 as the steps are applied.
        EXPECT_EQ(loaded.secondSendStep, 4);
        EXPECT_EQ((SendStepRow{loaded.secondSendParameter1, loaded.secondSendParameter2,
                               loaded.secondSendParameter3, loaded.secondSendParameter4}),
                  (SendStepRow{10, 60, 5, 5}));
        EXPECT_EQ(loaded.secondComfort, 710);
        EXPECT_EQ(loaded.secondEco, 680);
        // The first value of humidity row 4, reached because the stored humidity index is out of
        // range too.
        EXPECT_EQ(loaded.humiditySendParameter1, 15);
        EXPECT_EQ(loaded.humiditySwitchPoint, NumberedValue(16));
        EXPECT_EQ(loaded.furtherSetting13, NumberedValue(13));
    }
}

TEST(RCFeuchte, FourthParametersComeFromTheRowBetweenHumidityAndTemperature) {
    struct Case {
        std::int32_t temperature, second, humidity, fourth, secondFourth;
    };
    // The row is the mean of the two indexes, rounded down: 0 and 9 give 4, 9 and 1 give 5, 5 and
    // 8 give 6. Each temperature set is paired with the same humidity index, so changing that
    // index can alter both fourth parameters.
    const Case cases[] = {
        {0, 0, 9, 5, 5},    // row 4
        {9, 7, 1, 6, 5},    // rows 5 and 4
        {9, 9, 9, 20, 20},  // row 9
        {5, 8, 8, 8, 15},   // rows 6 and 8
    };
    for (const Case& c : cases) {
        CRCFeuchte f;
        f.sendStep = c.temperature;
        f.secondSendStep = c.second;
        f.humiditySendStep = c.humidity;
        f.ApplySendSteps();
        EXPECT_EQ(f.sendParameter4, c.fourth) << c.temperature << "/" << c.humidity;
        EXPECT_EQ(f.secondSendParameter4, c.secondFourth) << c.second << "/" << c.humidity;
    }
}

TEST(RCFeuchte, HumidityUsesItsOwnTable) {
    CRCFeuchte f;
    f.sendStep = 0;
    f.humiditySendStep = 9;
    f.ApplySendSteps();
    EXPECT_EQ(
        (std::array{f.humiditySendParameter1, f.humiditySendParameter2, f.humiditySendParameter3}),
        (std::array{60, 255, 30}));
    EXPECT_EQ((std::array{f.sendParameter1, f.sendParameter2, f.sendParameter3}),
              (std::array{2, 10, 1}));

    // The value 3 is tried in both tables: the second temperature set finds it in row 1, the
    // humidity search falls back to 4.
    f.humiditySendParameter1 = 3;  // in no humidity row, though in the temperature table
    f.sendParameter1 = 50;
    f.secondSendParameter1 = 3;
    f.FindSendSteps();
    EXPECT_EQ(f.humiditySendStep, 4);
    EXPECT_EQ(f.sendStep, 9);
    EXPECT_EQ(f.secondSendStep, 1);
}

TEST(RCFeuchte, ApplyThenFindRoundTripsEveryRow) {
    for (std::int32_t row = 0; row < 10; ++row) {
        CRCFeuchte f;
        f.sendStep = row;
        f.secondSendStep = 9 - row;
        // Shifted by 3 so that the humidity index always differs from the first set's; the
        // remainder keeps it within 0 to 9.
        f.humiditySendStep = (row + 3) % 10;
        f.ApplySendSteps();
        f.sendStep = f.secondSendStep = f.humiditySendStep = -1;
        f.FindSendSteps();
        EXPECT_EQ(f.sendStep, row);
        EXPECT_EQ(f.secondSendStep, 9 - row);
        EXPECT_EQ(f.humiditySendStep, (row + 3) % 10);
    }
}
