/*
 * Checks the stored layout, loading, copying and small calculations of four device classes.
 * Expected records are assembled by hand from DWORDs, zero runs and strings, then compared as hex
 * with what the object writes. For the numbered tests, a Members overload lists an object's fields
 * in record order; NumberMembers fills them through those pointers, and a list of the same order
 * checks a loaded or copied object. The last two tests use no archive, just tables of inputs and
 * results.
 */
#include <gtest/gtest.h>

#include "NumberedFields.h"
#include "model/CelvanaRouter.h"
#include "model/CelvanaSensor.h"
#include "model/MCH.h"
#include "model/Taster.h"

namespace {

// List position decides which number a field receives, so the order must match the record, where
// NumberedRun(1, 6) expects it. The pointers refer into t, which must outlive the list.
MemberList Members(CTaster& t) {
    return {&t.transmitPower, &t.ledDuration,    &t.ledOnKeyPress,
            &t.ledOnRadioAck, &t.orientationLed, &t.versionWithLed};
}

MemberList Members(CCelvanaSensor& s) {
    return {&s.prcNumber,   &s.operatingMode,   &s.contactAKind,    &s.contactBKind, &s.cyclicSendA,
            &s.cyclicSendB, &s.cyclicIntervalA, &s.cyclicIntervalB, &s.reactionStep};
}

MemberList Members(CCelvanaRouter& r) {
    return {&r.delayFactor, &r.timeBase, &r.whFactor};
}

}  // namespace

TEST(SmallDeviceRecords, DefaultRecords) {
    const Bytes tail = Cat({Zeros(4 + 16), EmptyStrings(2)});  // time value, four DWORDs, strings
    EXPECT_EQ(Hex(RecordBytes(CTaster())),
              Hex(Cat({Dwords({0, 0, 0, 0, 194, 100, 1, 1, 1, 0}), Zeros(16), tail})));
    // Three DWORDs lead here, not four, so the nine fields are six zeros, two intervals of 120 and
    // reactionStep 5.
    EXPECT_EQ(Hex(RecordBytes(CCelvanaSensor())),
              Hex(Cat({Dwords({0, 0, 0, 0, 0, 0, 0, 0, 0, 120, 120, 5}), Zeros(20), tail})));
    EXPECT_EQ(Hex(RecordBytes(CCelvanaRouter())),
              Hex(Cat({Dwords({0, 0, 0, 0, 1, 1000}), Zeros(60), tail})));
    EXPECT_EQ(Hex(RecordBytes(CMCH())),
              Hex(Cat({Zeros(4 + 51 * 4 + 12 * 4 + 24 * 4), EmptyStrings(12)})));
}

TEST(SmallDeviceRecords, FieldsStandInRecordOrderAndCopy) {
    const Bytes tail = Cat({Zeros(20), EmptyStrings(2)});
    {
        CTaster numbered, loaded, copy;
        NumberMembers(Members(numbered));
        // Distinct numbers expose swapped fields, which the default record hides where neighbours
        // are equal, like the three 1s above.
        const Bytes expected = Cat({Dwords({0, 0, 0, 0}), NumberedRun(1, 6), Zeros(16), tail});
        EXPECT_EQ(Hex(RecordBytes(numbered)), Hex(expected));
        ReadRecord(loaded, expected);
        ExpectNumbered(Members(loaded));
        copy.CopyFrom(numbered);
        ExpectNumbered(Members(copy));
    }
    {
        CCelvanaSensor numbered, loaded, copy;
        NumberMembers(Members(numbered));
        const Bytes expected = Cat({Dwords({0, 0, 0}), NumberedRun(1, 9), Zeros(20), tail});
        EXPECT_EQ(Hex(RecordBytes(numbered)), Hex(expected));
        ReadRecord(loaded, expected);
        ExpectNumbered(Members(loaded));
        copy.CopyFrom(numbered);
        ExpectNumbered(Members(copy));
    }
}

TEST(CelvanaRouterRecord, WhFactorIsNotStoredAndKeepsItsValue) {
    CCelvanaRouter numbered;
    NumberMembers(Members(numbered));
    const Bytes expected =
        Cat({Dwords({0, 0, 0, 0}), NumberedRun(1, 2), Zeros(60 + 20), EmptyStrings(2)});
    EXPECT_EQ(Hex(RecordBytes(numbered)), Hex(expected));

    CCelvanaRouter loaded;
    // A value set before loading shows that reading leaves whFactor alone; CopyFrom below does
    // carry it over.
    loaded.whFactor = 77;
    ReadRecord(loaded, expected);
    EXPECT_EQ(loaded.delayFactor, NumberedValue(1));
    EXPECT_EQ(loaded.timeBase, NumberedValue(2));
    EXPECT_EQ(loaded.whFactor, 77);

    CCelvanaRouter copy;
    copy.CopyFrom(numbered);
    ExpectNumbered(Members(copy));
}

TEST(MCHRecord, ReadsItsFixedBlockWhateverItHolds) {
    Bytes stored = Dwords({5});
    // Fills all 87 DWORDs with nonzero values, 0x1000 to 0x1056, so the final comparison with a
    // default record proves that none of them is written back.
    for (int i = 0; i < 51 + 12 + 24; ++i) stored = Cat({stored, Dwords({0x1000 + i})});
    for (int i = 0; i < 12; ++i) stored = Cat({stored, ArString("Text " + std::to_string(i))});
    stored = Cat({stored, Dwords({0xABCD})});  // the next record of the component

    CMCH mch;
    CArchive ar(stored);
    mch.Serialize(ar);
    // Exactly the four bytes of the extra DWORD may remain; a block read one field too short or
    // too long would misalign whatever follows.
    EXPECT_EQ(ar.Remaining(), 4u);
    EXPECT_EQ(ar.ReadDword(), 0xABCDu);
    EXPECT_EQ(Hex(RecordBytes(mch)), Hex(RecordBytes(CMCH())));
}

TEST(Taster, TransmitPowerSliderPositions) {
    // Positions outside 1 to 4 fall back to the code of position 1, and unknown codes map back to
    // position 1.
    const std::pair<int, std::int32_t> positions[] = {{1, 194}, {2, 203}, {3, 132}, {4, 80},
                                                      {0, 194}, {5, 194}, {-1, 194}};
    for (auto [position, code] : positions) {
        EXPECT_EQ(CTaster::TransmitPowerForPosition(position), code) << position;
    }
    const std::pair<std::int32_t, int> codes[] = {{194, 1}, {203, 2}, {132, 3},
                                                  {80, 4},  {100, 1}, {0, 1}};
    for (auto [code, position] : codes) {
        EXPECT_EQ(CTaster::PositionForTransmitPower(code), position) << code;
    }
}

TEST(CelvanaSensor, SendTimeOffset) {
    struct Case {
        std::int32_t mode, cyclicA, cyclicB, reactionStep;
        bool mainsPowered;
        std::int32_t offset;
    };
    // The offset is nonzero only in mode 1 with both cyclic flags set: 3 on mains power, otherwise
    // 3 plus reactionStep, so 3 + 5 = 8.
    const Case cases[] = {
        {1, 1, 1, 5, false, 8}, {1, 1, 1, 5, true, 3},  {1, 1, 1, 0, false, 3},
        {0, 1, 1, 5, false, 0}, {2, 1, 1, 5, false, 0}, {1, 0, 1, 5, false, 0},
        {1, 1, 0, 5, true, 0},
    };
    for (const Case& c : cases) {
        CCelvanaSensor sensor;
        sensor.operatingMode = c.mode;
        sensor.cyclicSendA = c.cyclicA;
        sensor.cyclicSendB = c.cyclicB;
        sensor.reactionStep = c.reactionStep;
        EXPECT_EQ(sensor.GetSendTimeOffset(c.mainsPowered), c.offset)
            << "mode " << c.mode << " cyclic " << c.cyclicA << c.cyclicB << " mains "
            << c.mainsPowered;
    }
}
