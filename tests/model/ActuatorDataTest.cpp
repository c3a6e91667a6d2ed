/*
 * Pins the archive records of four actuator data classes byte by byte, together with their
 * field-by-field copy. Each Members overload lists the fields of one class in a fixed order, and
 * that order gives every field its number. ExpectNumberedLayout fills an object with these
 * numbers, compares its record with hand-written bytes, reads those bytes into a second object and
 * copies the first into a third. Because the numbers within an object differ, a field written,
 * read or copied in the wrong place shows up by its number. Further tests fix the default values,
 * the reading of version 0 records and the failure on truncated ones.
 */
#include <gtest/gtest.h>

#include "NumberedFields.h"
#include "model/Analogaktor.h"
#include "model/Dimmer.h"
#include "model/Jalousie.h"
#include "model/Schaltaktor.h"

namespace {

// The place in this list is the number used in the expected records below: preWarningBlinks is 1,
// secondPreWarningBlinks 8. Inserting a field in the middle renumbers all that follow and so
// breaks those expectations.
MemberList Members(CSchaltaktor& s) {
    return {&s.preWarningBlinks,
            &s.blinkWhenLearning,
            &s.blinkOnWeakBattery,
            &s.preWarningTime,
            &s.pwmRestart,
            &s.powerReturn,
            &s.basicModePush,
            &s.secondPreWarningBlinks,
            &s.secondBlinkWhenLearning,
            &s.secondBlinkOnWeakBattery,
            &s.secondPwmRestart,
            &s.secondPreWarningTime,
            &s.secondPowerReturn,
            &s.secondBasicModePush};
}

// The second set starts at 13 and lists no counterpart of runTime, so its numbers are not the
// first set's plus a constant: stepDuration 1 pairs with 13, but reversalPause 3 with 14.
MemberList Members(CJalousie& j) {
    return {&j.stepDuration,
            &j.runTime,
            &j.reversalPause,
            &j.blinkWhenLearning,
            &j.pushModeTime,
            &j.counterRunTime,
            &j.basicModeRunTime,
            &j.function,
            &j.safetyPosition,
            &j.safetyLink,
            &j.cycleExpiredAtRestart,
            &j.resetSafetyAtRestart,
            &j.secondStepDuration,
            &j.secondReversalPause,
            &j.secondBlinkWhenLearning,
            &j.secondPushModeTime,
            &j.secondCounterRunTime,
            &j.secondBasicModeRunTime,
            &j.secondFunction,
            &j.secondSafetyPosition,
            &j.secondSafetyLink,
            &j.secondCycleExpiredAtRestart,
            &j.secondResetSafetyAtRestart};
}

// This is the numbering, not the record order; the record holds the last three fields as 13, 12,
// 11.
MemberList Members(CDimmer& d) {
    return {&d.value1,
            &d.preWarningBlinks,
            &d.blinkWhenLearning,
            &d.blinkOnWeakBattery,
            &d.lowerLimit,
            &d.upperLimit,
            &d.value7,
            &d.value8,
            &d.value9,
            &d.value10,
            &d.pwmRestart,
            &d.preWarningTime,
            &d.powerReturn};
}

// The first thirteen entries match those of CDimmer. The second set begins at 19 with its two
// limits, although the record stores these near its end.
MemberList Members(CAnalogaktor& a) {
    return {&a.value1,
            &a.preWarningBlinks,
            &a.blinkWhenLearning,
            &a.blinkOnWeakBattery,
            &a.lowerLimit,
            &a.upperLimit,
            &a.value7,
            &a.value8,
            &a.value9,
            &a.value10,
            &a.pwmRestart,
            &a.preWarningTime,
            &a.powerReturn,
            &a.relayPresent,
            &a.relaySwitchesAlong,
            &a.outputRange,
            &a.characteristic,
            &a.characteristicFactor,
            &a.secondLowerLimit,
            &a.secondUpperLimit,
            &a.secondPreWarningBlinks,
            &a.secondBlinkWhenLearning,
            &a.secondBlinkOnWeakBattery,
            &a.secondPwmRestart,
            &a.secondPreWarningTime,
            &a.secondPowerReturn,
            &a.secondRelayPresent,
            &a.secondRelaySwitchesAlong,
            &a.secondOutputRange,
            &a.secondCharacteristic,
            &a.secondCharacteristicFactor,
            &a.secondLastValueInBasicMode};
}

// Numbered object -> record with the expected layout -> fresh object holding every member
// in its own place; also the field-by-field copy.
template <class T>
void ExpectNumberedLayout(const Bytes& expected) {
    T numbered;
    NumberMembers(Members(numbered));
    // Checks the writer alone, against bytes that do not come from the code under test.
    EXPECT_EQ(Hex(RecordBytes(numbered)), Hex(expected));

    T loaded;
    // Reads the expected bytes and not the ones just written, so a mistake made alike in writing
    // and reading cannot cancel itself out.
    ReadRecord(loaded, expected);
    ExpectNumbered(Members(loaded));

    T copy;
    // The copy starts with defaults, so a field left out by CopyFrom keeps its default instead of
    // its number.
    copy.CopyFrom(numbered);
    ExpectNumbered(Members(copy));
}

}  // namespace

// --- switching actuator ---

TEST(SchaltaktorRecord, DefaultRecord) {
    // The leading 1 is the record version. After it come 2, 1, 1, 2 from the second set and then
    // the first set; both warning times are 15.
    const Bytes expected = Cat({Dwords({1, 2, 1, 1, 2, 2, 1, 1, 2, 15, 0, 0, 15, 0, 0}),
                                Dwords({0, 0, 0, 0, 0, 0}), EmptyStrings(2)});
    EXPECT_EQ(Hex(RecordBytes(CSchaltaktor())), Hex(expected));
}

TEST(SchaltaktorRecord, FieldsStandInRecordOrderIncludingTheSwappedSecondSet) {
    // The second set's 8, 9, 10 and 13 come before the first set. Within the first set powerReturn
    // (6) precedes preWarningTime (4) and pwmRestart (5), and 12, 11, 14 close the run.
    ExpectNumberedLayout<CSchaltaktor>(
        Cat({Dwords({1}), Numbered({8, 9, 10, 13, 1, 2, 3, 6, 4, 5, 7, 12, 11, 14}), Zeros(24),
             EmptyStrings(2)}));
}

TEST(SchaltaktorRecord, Version0ReplacesTheSecondSetWithPwmRestartOn) {
    // Apart from the version dword these are the bytes of the numbered record above, so any
    // difference after loading comes from the version alone.
    const Bytes v0 = Cat({Dwords({0}), Numbered({8, 9, 10, 13, 1, 2, 3, 6, 4, 5, 7, 12, 11, 14}),
                          Zeros(24), EmptyStrings(2)});
    CSchaltaktor loaded;
    ReadRecord(loaded, v0);
    // Members 8 to 14 are left out of the number check, since for version 0 the values stored for
    // them are not kept.
    ExpectNumbered(Members(loaded), {8, 9, 10, 11, 12, 13, 14});
    EXPECT_EQ(loaded.secondPreWarningBlinks, 2);
    EXPECT_EQ(loaded.secondBlinkWhenLearning, 1);
    EXPECT_EQ(loaded.secondBlinkOnWeakBattery, 1);
    // This differs from a new object, whose record holds 0 here.
    EXPECT_EQ(loaded.secondPwmRestart, 1);
    EXPECT_EQ(loaded.secondPreWarningTime, 15);
    EXPECT_EQ(loaded.secondPowerReturn, 2);
    EXPECT_EQ(loaded.secondBasicModePush, 0);
}

// --- blind actuator ---

TEST(JalousieRecord, DefaultRecord) {
    // The values after the strings are members 7 to 23; from the second 300 on they are the second
    // set, with the same defaults as the first.
    const Bytes expected = Cat(
        {Dwords({1, 0, 0, 0, 300, 600, 800, 5000, 0, 1, 1500}), Zeros(40), EmptyStrings(2),
         Dwords({600, 10, 0, 0, 0, 1, 300, 800, 1, 1500, 5000, 600, 10, 0, 0, 0, 1}), Zeros(40)});
    EXPECT_EQ(Hex(RecordBytes(CJalousie())), Hex(expected));
}

TEST(JalousieRecord, FieldsStandInRecordOrder) {
    // counterRunTime (6) stands ahead of 4 and 5, and four zero bytes separate it from them.
    ExpectNumberedLayout<CJalousie>(
        Cat({Dwords({1, 0, 0, 0}), Numbered({1, 2, 3, 6}), Zeros(4), Numbered({4, 5}), Zeros(40),
             EmptyStrings(2), NumberedRun(7, 23), Zeros(40)}));
}

TEST(JalousieRecord, Version0LoadsTheFirstTimingsAndLeavesTheRestAtDefaults) {
    // A version 0 record ends after the two strings, so it has no bytes for members 7 to 23. The
    // timings differ from the defaults to prove that they were read.
    const Bytes v0 =
        Cat({Dwords({0, 0, 0, 0, 310, 620, 830, 5040, 0, 0, 1550}), Zeros(40), EmptyStrings(2)});
    CJalousie loaded;
    NumberMembers(Members(loaded));  // not a fresh object: the defaults must still come back
    ReadRecord(loaded, v0);

    EXPECT_EQ(loaded.stepDuration, 310);
    EXPECT_EQ(loaded.runTime, 620);
    EXPECT_EQ(loaded.reversalPause, 830);
    // The default is 1, so this 0 can only stem from the record.
    EXPECT_EQ(loaded.blinkWhenLearning, 0);
    EXPECT_EQ(loaded.pushModeTime, 1550);
    EXPECT_EQ(loaded.counterRunTime, 5040);
    CJalousie fresh;
    const MemberList got = Members(loaded), want = Members(fresh);
    // Index 6 is member 7, basicModeRunTime, the first one that version 0 does not store.
    for (std::size_t i = 6; i < got.size(); ++i) EXPECT_EQ(*got[i], *want[i]) << "member " << i + 1;
}

TEST(JalousieRecord, CopyKeepsEachSetsOwnBlinkWhenLearning) {
    CJalousie source;
    source.blinkWhenLearning = 0;
    source.secondBlinkWhenLearning = 1;
    CJalousie copy;
    // The copy starts with the opposite of the source in both fields, so a skipped field fails as
    // well as one taken from the other set.
    copy.blinkWhenLearning = 1;
    copy.secondBlinkWhenLearning = 0;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.blinkWhenLearning, 0);
    EXPECT_EQ(copy.secondBlinkWhenLearning, 1);
}

// --- dimming actuator ---

TEST(DimmerRecord, DefaultRecord) {
    // Unlike the other three records this one starts with 0. The closing 2, 15, 0 are powerReturn,
    // preWarningTime and pwmRestart.
    const Bytes expected = Cat({Dwords({0, 0, 0, 0, 0, 2, 1, 1, 20, 100, 5, 50, 0, 0, 2, 15, 0}),
                                Zeros(40), EmptyStrings(2)});
    EXPECT_EQ(Hex(RecordBytes(CDimmer())), Hex(expected));
}

TEST(DimmerRecord, FieldsElevenToThirteenStandReversed) {
    ExpectNumberedLayout<CDimmer>(Cat({Dwords({0, 0, 0, 0}), NumberedRun(1, 10),
                                       Numbered({13, 12, 11}), Zeros(40), EmptyStrings(2)}));
}

TEST(Dimmer, ByteToPercent) {
    // The results fit byte * 100 / 255 rounded to the nearest whole number: 2 gives 0.78 and so 1,
    // 127 gives 49.8 and so 50. Inputs below 0 and above 255 end at 0 and 100.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {-5, 0}, {0, 0}, {1, 0}, {2, 1}, {127, 50}, {128, 50}, {254, 100}, {255, 100}, {300, 100},
    };
    for (auto [byte, percent] : cases) EXPECT_EQ(CDimmer::ByteToPercent(byte), percent) << byte;
}

// --- analog actuator ---

TEST(AnalogaktorRecord, DefaultRecord) {
    // The three zero runs add up to 80 bytes, the same gap as in the numbered record below.
    const Bytes expected =
        Cat({Dwords({1, 0, 0, 0}), Dwords({0, 2, 1, 1, 20, 100, 5, 50, 0, 0, 2, 15, 0,   1, 1, 0, 0,
                                           1, 2, 1, 1, 0,  15,  1, 1,  1, 0, 0, 20, 100, 2, 0}),
             Zeros(44 + 4 + 32), EmptyStrings(2)});
    EXPECT_EQ(Hex(RecordBytes(CAnalogaktor())), Hex(expected));
}

TEST(AnalogaktorRecord, EveryFieldComesBackInItsOwnPlace) {
    // relaySwitchesAlong (15) comes before relayPresent (14), and outputRange (16) after the
    // characteristic and its factor. The second limits 19 and 20 follow 31.
    ExpectNumberedLayout<CAnalogaktor>(
        Cat({Dwords({1, 0, 0, 0}),
             Numbered({1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 13, 12, 11, 15, 14, 17,
                       18, 16, 21, 22, 23, 24, 25, 27, 28, 29, 30, 31, 19, 20, 26, 32}),
             Zeros(80), EmptyStrings(2)}));
}

TEST(ActuatorRecords, TruncatedRecordsFailToLoad) {
    // One missing byte must be enough to throw, which also proves that the reader consumes the
    // record up to its end, including trailing zeros and empty strings.
    auto expectFails = [](auto obj) {
        Bytes bytes = RecordBytes(obj);
        bytes.pop_back();
        CArchive ar(bytes);
        EXPECT_THROW(obj.Serialize(ar), ArchiveError);
    };
    expectFails(CSchaltaktor());
    expectFails(CJalousie());
    expectFails(CDimmer());
    expectFails(CAnalogaktor());
}
