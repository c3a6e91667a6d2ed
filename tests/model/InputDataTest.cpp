// Binary input, BOS/COS, analog input and impulse input data.

#include <gtest/gtest.h>

#include "model/AnalogIn.h"
#include "model/Binareingang.h"
#include "model/BosCos.h"
#include "model/ImpulsIn.h"
#include "support/ArchiveTestUtil.h"

namespace {

// 100.0f as its IEEE single bits.
constexpr std::int64_t kFloat100 = 0x42C80000;

// The analog input's record up to its reserved strings, with fields 1..16, 19, 17, 20, 21, 34
// given in record order (the floats stay at their defaults).
Bytes AnalogInHead(std::int64_t version, std::initializer_list<std::int64_t> fields1To16,
                   std::int64_t f19, std::int64_t f17, std::int64_t f20, std::int64_t f21,
                   std::int64_t f34) {
    // Field 19 stands before 17 in the record: the first is sendParam4, the second sendStepA.
    // Channel B's step has no place here at all.
    return Cat({Dwords({version, 0, 0, 0}), Dwords(fields1To16), Dwords({f19, f17}),
                Dwords({0, kFloat100, 0, kFloat100}), Dwords({f20, f21, f34}), Zeros(48),
                Zeros(2)});
}

// Send parameters fill the last six places, with channel B's value directly after channel A's. The
// defaults 10, 60 and 10 are row 4 of the shared steps. The list has static lifetime, so its
// elements stay valid when it is passed by value.
const std::initializer_list<std::int64_t> kAnalogInDefaults1To16 = {
    0, 0, 0, 0, 120, 120, 10, 10, 710, 710, 10, 10, 60, 60, 10, 10};

}  // namespace

// --- binary input ---

TEST(BinareingangRecord, DefaultRecord) {
    const Bytes expected = Cat(
        {Dwords({0, 0, 0, 0}), Dwords({0, 0, 0, 0, 0, 120, 120, 5}), Zeros(20 + 4 + 16), Zeros(2)});
    EXPECT_EQ(Hex(RecordBytes(CBinareingang())), Hex(expected));
}

TEST(BinareingangRecord, FieldsComeBackInOrderAndCopy) {
    const Bytes stored =
        Cat({Dwords({0, 0, 0, 0}), Dwords({3, 1, 0, 1, 1, 600, 900, 2}), Zeros(40), Zeros(2)});
    CBinareingang loaded;
    ReadRecord(loaded, stored);
    CBinareingang copy;
    copy.CopyFrom(loaded);
    // The same checks run on both objects, so a failure on the copy alone points to CopyFrom.
    for (const CBinareingang* b : {&loaded, &copy}) {
        EXPECT_EQ(b->operatingMode, 3);
        EXPECT_EQ(b->contactAKind, 1);
        EXPECT_EQ(b->contactBKind, 0);
        EXPECT_EQ(b->cyclicSendA, 1);
        EXPECT_EQ(b->cyclicSendB, 1);
        EXPECT_EQ(b->cyclicTimeA, 600);
        EXPECT_EQ(b->cyclicTimeB, 900);
        EXPECT_EQ(b->openBehaviourLevel, 2);
    }
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(stored));
}

TEST(Binareingang, IntervalAddendOnlyForCyclicSwitches) {
    struct Case {
        std::int32_t mode, cyclicA, cyclicB, level;
        bool mains;
        std::int32_t addend;
    };
    // An addend is due only in mode 1 with both channels sending cyclically. It is 3 on mains and
    // 3 plus the level on battery, so level 5 gives 8 and level 9 gives 12. The flags 2 and 7 in
    // the last case show that anything other than zero counts as on.
    const Case cases[] = {
        {1, 1, 1, 5, true, 3},  {1, 1, 1, 5, false, 8},  {1, 1, 1, 0, false, 3},
        {1, 0, 1, 5, false, 0}, {1, 1, 0, 5, true, 0},   {0, 1, 1, 5, false, 0},
        {2, 1, 1, 5, true, 0},  {1, 2, 7, 9, false, 12},
    };
    for (const Case& c : cases) {
        CBinareingang b;
        b.operatingMode = c.mode;
        b.cyclicSendA = c.cyclicA;
        b.cyclicSendB = c.cyclicB;
        b.openBehaviourLevel = c.level;
        EXPECT_EQ(b.GetIntervalAddend(c.mains), c.addend)
            << "mode " << c.mode << " A " << c.cyclicA << " B " << c.cyclicB << " mains "
            << c.mains;
    }
}

// --- BOS/COS ---

TEST(BosCosRecord, DefaultRecordHasTheModeApartFromTheSensorValues) {
    // Eight reserved bytes separate the mode from valueA, valueB and the two times.
    const Bytes expected = Cat({Dwords({0, 0, 0, 0}), Dwords({1}), Zeros(8),
                                Dwords({0, 0, 120, 120}), Zeros(24 + 4 + 16), Zeros(2)});
    EXPECT_EQ(Hex(RecordBytes(CBosCos())), Hex(expected));
}

TEST(BosCosRecord, FieldsComeBackInOrder) {
    const Bytes stored = Cat({Dwords({0, 0, 0, 0}), Dwords({2}), Zeros(8), Dwords({1, 0, 60, 300}),
                              Zeros(44), Zeros(2)});
    CBosCos loaded;
    ReadRecord(loaded, stored);
    EXPECT_EQ(loaded.operatingMode, 2);
    EXPECT_EQ(loaded.valueA, 1);
    EXPECT_EQ(loaded.valueB, 0);
    EXPECT_EQ(loaded.timeA, 60);
    EXPECT_EQ(loaded.timeB, 300);
    ExpectRoundTrip(loaded);
}

TEST(BosCos, IntervalAddendIsAlwaysZero) {
    // Mode 1 with both values on is what would earn a binary input its addend; this type must
    // return 0 for mains and battery alike.
    CBosCos b;
    b.operatingMode = 1;
    b.valueA = b.valueB = 1;
    EXPECT_EQ(b.GetIntervalAddend(true), 0);
    EXPECT_EQ(b.GetIntervalAddend(false), 0);
}

// --- analog input ---

TEST(AnalogInRecord, DefaultRecord) {
    // In the tail, the second 100 stands fifth but belongs to field 31, because field 29 is stored
    // after 32.
    const Bytes expected = Cat({AnalogInHead(3, kAnalogInDefaults1To16, 25, 4, 0, 0, 0),
                                Dwords({0, 100, 0, 0, 100, 0, 0, 0}), Zeros(88)});
    EXPECT_EQ(Hex(RecordBytes(CAnalogIn())), Hex(expected));
}

TEST(AnalogInRecord, VersionTwoFieldsStandInTheirRecordOrder) {
    // Record order of the tail: 26, 27, 28, 30, 31, 32, 29, 33.
    const Bytes stored =
        Cat({AnalogInHead(2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60, 70}, 35, 9, 21, 22,
                          34),
             Dwords({126, 127, 128, 130, 131, 132, 129, 133}), Zeros(88)});
    CAnalogIn loaded;
    ReadRecord(loaded, stored);
    EXPECT_EQ(loaded.field1, 1);
    EXPECT_EQ(loaded.field10, 10);
    EXPECT_EQ(loaded.sendParam1A, 20);
    EXPECT_EQ(loaded.sendParam1B, 30);
    EXPECT_EQ(loaded.sendParam3B, 70);
    EXPECT_EQ(loaded.sendParam4, 35);
    EXPECT_EQ(loaded.sendStepA, 9);
    EXPECT_EQ(loaded.field20, 21);
    EXPECT_EQ(loaded.field21, 22);
    EXPECT_EQ(loaded.softwareVersion, 34);
    // Listed by field number here, so field 29, stored seventh as 129, is compared fourth with 126
    // + 3.
    const std::int32_t tail[] = {loaded.field26, loaded.field27, loaded.field28, loaded.field29,
                                 loaded.field30, loaded.field31, loaded.field32, loaded.field33};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(tail[i], 126 + i) << "field " << 26 + i;
}

TEST(AnalogInRecord, BelowVersionTwoTheRecordEndsAndTheTailKeepsItsDefaults) {
    // Both versions end after the head. Reading on for the tail would run past the end of the
    // bytes, so the loader has to stop and fill in defaults.
    for (std::int64_t version : {0, 1}) {
        SCOPED_TRACE(version);
        CAnalogIn loaded;
        loaded.field27 = 55;  // not a fresh object: the defaults must still come back
        loaded.field33 = 66;
        // The 7 is the last number before the reserved part, which shows that the head is still
        // read to its end.
        ReadRecord(loaded, AnalogInHead(version, kAnalogInDefaults1To16, 25, 4, 0, 0, 7));
        EXPECT_EQ(loaded.softwareVersion, 7);
        const std::int32_t tail[] = {loaded.field26, loaded.field27, loaded.field28,
                                     loaded.field29, loaded.field30, loaded.field31,
                                     loaded.field32, loaded.field33};
        const std::int32_t defaults[] = {0, 100, 0, 0, 0, 100, 0, 0};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(tail[i], defaults[i]) << "field " << 26 + i;
    }
}

TEST(AnalogInRecord, FloatsRoundTripAndChannelBStepIsNotStored) {
    CAnalogIn a;
    a.field22 = -12.5f;
    // Both floats are exact in single precision, so plain equality is enough after loading.
    a.field25 = 1e6f;
    a.sendStepB = 7;
    // The parameters must be filled in before writing, since they are the only trace of channel
    // B's step in the record. Without this call sendParam1B would stay at 10, and the search below
    // would give step 4 instead of 7.
    a.ApplySliderLevels();
    ExpectRoundTrip(a);

    CAnalogIn loaded;
    ReadRecord(loaded, RecordBytes(a));
    EXPECT_EQ(loaded.field22, -12.5f);
    EXPECT_EQ(loaded.field25, 1e6f);
    EXPECT_EQ(loaded.sendStepB, 4);
    loaded.FindSliderLevels();
    EXPECT_EQ(loaded.sendStepB, 7);
}

TEST(AnalogIn, SliderLevelsFillBothChannelsAndTheSharedFourthParameter) {
    struct Case {
        std::int32_t stepA, stepB;
        std::int32_t usedA, usedB, param4;
    };
    // Steps outside 0 to 9 become 4 for that channel only. The fourth parameter depends on both
    // used steps: 0 and 9 give 25, just as 4 and 4 do, which fits a row taken at the mean rounded
    // down.
    const Case cases[] = {
        {0, 9, 0, 9, 25},  {9, 9, 9, 9, 100}, {0, 1, 0, 1, 4},
        {10, 4, 4, 4, 25}, {-1, 0, 4, 0, 12}, {3, 8, 3, 8, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stepA) + "/" + std::to_string(c.stepB));
        CAnalogIn a;
        a.sendStepA = c.stepA;
        a.sendStepB = c.stepB;
        a.ApplySliderLevels();
        EXPECT_EQ(a.sendStepA, c.usedA);
        EXPECT_EQ(a.sendStepB, c.usedB);
        EXPECT_EQ(a.sendParam4, c.param4);
        EXPECT_EQ(a.sendParam1A, kSharedSendSteps[c.usedA][0]);
        EXPECT_EQ(a.sendParam2A, kSharedSendSteps[c.usedA][1]);
        EXPECT_EQ(a.sendParam3A, kSharedSendSteps[c.usedA][2]);
        EXPECT_EQ(a.sendParam1B, kSharedSendSteps[c.usedB][0]);
        EXPECT_EQ(a.sendParam2B, kSharedSendSteps[c.usedB][1]);
        EXPECT_EQ(a.sendParam3B, kSharedSendSteps[c.usedB][2]);
    }
}

TEST(AnalogIn, FindSliderLevelsUsesEachChannelsFirstParameter) {
    CAnalogIn a;
    a.sendParam1A = 50;  // row 8
    a.sendParam1B = 9;   // in no row
    // Neither expected step is 0, so the search has to set both channels.
    a.sendStepA = a.sendStepB = 0;
    a.FindSliderLevels();
    EXPECT_EQ(a.sendStepA, 8);
    EXPECT_EQ(a.sendStepB, 4);
}

// --- impulse input ---

TEST(ImpulsInRecord, DefaultRecord) {
    // The single 4 near the end is channel A's step. Channel B's step is not part of the record.
    const Bytes expected =
        Cat({Dwords({0, 0, 0, 0}), Dwords({1, 1, 60, 60, 10, 10, 60, 60, 10, 10, 4, 0}),
             Zeros(40 + 8 + 40), Zeros(4)});
    EXPECT_EQ(Hex(RecordBytes(CImpulsIn())), Hex(expected));
}

TEST(ImpulsInRecord, ChannelBStepIsNotStoredAndComesBackFromItsParameter) {
    CImpulsIn in;
    in.sendOnB = 0;
    in.cyclicTimeA = 300;
    in.sendStepA = 2;
    in.sendStepB = 8;
    in.softwareVersion = 17;
    in.ApplySendSteps();
    ExpectRoundTrip(in);

    CImpulsIn loaded;
    // Loading must put the step back to 4 and not leave this 1, because the record cannot say what
    // it was.
    loaded.sendStepB = 1;  // not a fresh object
    ReadRecord(loaded, RecordBytes(in));
    EXPECT_EQ(loaded.sendOnB, 0);
    EXPECT_EQ(loaded.cyclicTimeA, 300);
    EXPECT_EQ(loaded.sendStepA, 2);
    EXPECT_EQ(loaded.softwareVersion, 17);
    EXPECT_EQ(loaded.sendParam1B, 50);
    EXPECT_EQ(loaded.sendStepB, 4);
    // The loaded sendParam1B of 50 belongs to row 8, which brings back the step that the record
    // left out.
    loaded.FindSendSteps();
    EXPECT_EQ(loaded.sendStepA, 2);
    EXPECT_EQ(loaded.sendStepB, 8);

    CImpulsIn copy;
    copy.CopyFrom(loaded);
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(RecordBytes(loaded)));
    // Equal records cannot prove this, as channel B's step is not in them; CopyFrom has to carry
    // it over itself.
    EXPECT_EQ(copy.sendStepB, 8);
}

TEST(ImpulsIn, OutOfRangeStepsFallBackToFour) {
    CImpulsIn in;
    in.sendStepA = 12;
    in.sendStepB = -3;
    in.ApplySendSteps();
    // Both channels must end with the step itself corrected and with the parameters of row 4, not
    // just one of the two.
    for (auto [step, p1, p2, p3] :
         {std::tuple{in.sendStepA, in.sendParam1A, in.sendParam2A, in.sendParam3A},
          std::tuple{in.sendStepB, in.sendParam1B, in.sendParam2B, in.sendParam3B}}) {
        EXPECT_EQ(step, 4);
        EXPECT_EQ(p1, 10);
        EXPECT_EQ(p2, 60);
        EXPECT_EQ(p3, 10);
    }
}

TEST(InputRecords, TruncatedRecordsFailToLoad) {
    auto expectFails = [](auto obj) {
        Bytes bytes = RecordBytes(obj);
        // Only one trailing reserved byte is removed, so the load has to insist on the reserved
        // part too.
        bytes.pop_back();
        CArchive ar(bytes);
        EXPECT_THROW(obj.Serialize(ar), ArchiveError);
    };
    expectFails(CBinareingang());
    expectFails(CBosCos());
    expectFails(CAnalogIn());
    expectFails(CImpulsIn());
}
