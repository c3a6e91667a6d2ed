/*
 * Checks the byte layout, the copying and the removal of inputs for CRMEnergieAllg.
 * DistinctEnergySettings gives the numbered members different values and DistinctEnergyRecord
 * spells out the record they should produce, so a swapped or forgotten member shows up as a byte
 * difference. The layout and copy tests compare the two through RecordBytes, with ReadRecord for
 * the way back. The removal tests start from a default object, set a few slots, call
 * RemoveReference and check its result and what it changed.
 */
#include <gtest/gtest.h>

#include "roommanager/PartRecordTestUtil.h"
#include "roommanager/RMEnergieAllg.h"
#include "support/ArchiveTestUtil.h"

namespace {

using rmtest::VarRecord;

// Every member N holds 1000 + N (the line names "L1" to "L3", the name "G").
CRMEnergieAllg DistinctEnergySettings() {
    CRMEnergieAllg s;
    const int firstMember[] = {1, 5, 9};
    const int inUse[] = {14, 19, 24};
    const int furtherInUse[] = {15, 20, 25};
    const int furtherFirst[] = {40, 36, 32};  // further data point 1; 2..4 count down
    for (int l = 0; l < 3; ++l) {
        auto& line = s.lines[l];
        line.dataPoint = 1000 + firstMember[l];
        line.name = "L" + std::to_string(l + 1);
        line.thirdValue = 1000 + firstMember[l] + 2;
        line.flag = 1000 + firstMember[l] + 3;
        line.dataPointInUse = 1000 + inUse[l];
        for (int j = 0; j < 4; ++j) {
            line.furtherInUse[j] = 1000 + furtherInUse[l] + j;
            line.furtherDataPoints[j] = 1000 + furtherFirst[l] - j;
        }
    }
    s.changed = 1013;
    // In the record these are split up: 1044 stands near the start, after changed, and 1043, 1042,
    // 1041 follow much later in falling order.
    s.fourValues = {1041, 1042, 1043, 1044};
    s.graphicsPageShown = 1045;
    s.value46 = 1046;
    s.value47 = 1047;
    s.value49 = 1049;
    s.value50 = 1050;
    s.value51 = 1051;
    s.graphicsDataPoint = 1052;
    s.graphicsDataPointInUse = 1053;
    s.name = "G";
    s.value55 = 1055;
    s.value56 = 1056;
    s.lowerLimit1 = 1057;
    s.lowerLimit2 = 1058;
    s.value59 = 1059;
    s.upperLimit2 = 1060;
    s.upperLimit1 = 1061;
    for (int i = 0; i < 4; ++i) s.references[i] = CRMVar(10 + i, i, 2);
    return s;
}

// The record as laid out by member numbers, with member N holding 1000 + N.
Bytes DistinctEnergyRecord() {
    auto m = [](std::initializer_list<int> numbers) {
        Bytes out;
        for (int n : numbers) out = Cat({out, Dwords({1000 + n})});
        return out;
    };
    // clang-format off
    return Cat({
        Dwords({0}), m({13, 44}), Dwords({0}),
        ArString("L1"), m({1, 3, 4}), ArString("L2"), m({5, 7, 8}), ArString("L3"), m({9, 11, 12}),
        Zeros(4 * (5 + 2 + 7)), Zeros(4),
        m({14, 19, 24, 40, 39, 38, 37, 15, 16, 17, 18, 36, 35, 34, 33, 20, 21, 22, 23, 32, 31, 30,
           29, 25, 26, 27, 28, 43, 42, 41, 55}),
        Zeros(4 * 3), ArString("G"), Zeros(4), m({45, 52, 53, 51}), Zeros(4), m({50, 47, 49, 46}),
        Zeros(6), m({56, 57, 58, 59, 60, 61}), Zeros(4 * 54),
        VarRecord(10, 0, 2), VarRecord(11, 1, 2), VarRecord(12, 2, 2), VarRecord(13, 3, 2),
    });
    // clang-format on
}

}  // namespace

// An empty slot is marked by data point 153, not 0, because input indexes start at 0: index 2 is
// input 3.
TEST(RMEnergieAllg, NewSettingsShowNothingAndNameTheLines) {
    const CRMEnergieAllg s;
    for (int l = 0; l < 3; ++l) {
        SCOPED_TRACE(l);
        const auto& line = s.lines[l];
        EXPECT_EQ(line.name, "Energie " + std::to_string(l + 1));
        EXPECT_EQ(line.dataPoint, 153);
        EXPECT_EQ(line.dataPointInUse, 0);
        EXPECT_EQ(line.furtherDataPoints, (std::array<std::int32_t, 4>{153, 153, 153, 153}));
        EXPECT_EQ(line.furtherInUse, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    }
    EXPECT_EQ(s.graphicsDataPoint, 153);
    EXPECT_EQ(s.name, "Energie");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(
            (std::vector<int>{s.references[i].kind, s.references[i].index, s.references[i].sub}),
            (std::vector<int>{30, i, 1}));
    }
}

// The values are written out instead of taken from the object, so a changed default fails here.
// The dwords 0, -25000, -1000, 0, 1000, 25000 are value56, lowerLimit1, lowerLimit2, value59, and
// then upperLimit2 before upperLimit1.
TEST(RMEnergieAllg, DefaultRecordMatchesHandLayout) {
    // clang-format off
    const Bytes expected = Cat({
        Dwords({0, 0, 1, 0}),
        ArString("Energie 1"), Dwords({153, 0, 0}), ArString("Energie 2"), Dwords({153, 0, 0}),
        ArString("Energie 3"), Dwords({153, 0, 0}),
        Zeros(4 * (5 + 2 + 7)), Zeros(4),
        Dwords({0, 0, 0}),
        Dwords({153, 153, 153, 153, 0, 0, 0, 0}),
        Dwords({153, 153, 153, 153, 0, 0, 0, 0}),
        Dwords({153, 153, 153, 153, 0, 0, 0, 0}),
        Dwords({1, 1, 1, 0}),
        Zeros(4 * 3), ArString("Energie"), Dwords({0, 1, 153, 0, 4, 0, 0, 1, 22, 0}),
        Zeros(6), Dwords({0, -25000, -1000, 0, 1000, 25000}), Zeros(4 * 54),
        VarRecord(30, 0, 1), VarRecord(30, 1, 1), VarRecord(30, 2, 1), VarRecord(30, 3, 1),
    });
    // clang-format on
    EXPECT_EQ(Hex(RecordBytes(CRMEnergieAllg())), Hex(expected));
}

TEST(RMEnergieAllg, RecordOrderWithDistinctValues) {
    // Writing is checked against the hand-made layout first. The read check below relies on it: a
    // member read into the wrong place shows when the object is written again.
    EXPECT_EQ(Hex(RecordBytes(DistinctEnergySettings())), Hex(DistinctEnergyRecord()));

    CRMEnergieAllg read;
    ReadRecord(read, DistinctEnergyRecord());
    EXPECT_EQ(read.lines[0].furtherDataPoints[3], 1037);
    EXPECT_EQ(read.lines[2].furtherInUse[0], 1025);
    EXPECT_EQ(read.fourValues[0], 1041);
    EXPECT_EQ(read.lowerLimit1, 1057);
    EXPECT_EQ(read.references[3].kind, 13);
    EXPECT_EQ(Hex(RecordBytes(read)), Hex(DistinctEnergyRecord()));
}

TEST(RMEnergieAllg, CopyTakesEveryMember) {
    // The target starts with defaults, so a member that CopyFrom left out would keep its default
    // and differ from the expected record.
    CRMEnergieAllg copy;
    copy.CopyFrom(DistinctEnergySettings());
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(DistinctEnergyRecord()));
}

// A slot holds the input's index in its data point and the source kind in its in-use member.
struct SlotCase {
    std::int32_t kind;
    std::int32_t index;
    bool emptiedForInput2;
};

TEST(RMEnergieAllg, RemovingAnInputEmptiesEverySlotShowingIt) {
    // clang-format off
    const SlotCase cases[] = {
        {3,  2,   true},   // energy value of input 3
        {48, 2,   true},   // its costs
        {0,  2,   true},   // below version 37 the kind is 0
        {3,  1,   false},  // another input
        {0,  153, false},  // empty
    };
    // clang-format on
    for (const SlotCase& c : cases) {
        // A new object for each case means changed starts at 0. A further slot and a main slot on
        // different lines hold the same input, so stopping at the first match would leave the
        // other one filled.
        CRMEnergieAllg s;
        s.lines[1].furtherDataPoints[2] = c.index;
        s.lines[1].furtherInUse[2] = c.kind;
        s.lines[2].dataPoint = c.index;
        s.lines[2].dataPointInUse = c.kind;

        EXPECT_EQ(s.RemoveReference(2), c.emptiedForInput2) << c.kind << "/" << c.index;

        const std::int32_t dataPoint = c.emptiedForInput2 ? 153 : c.index;
        const std::int32_t kind = c.emptiedForInput2 ? 0 : c.kind;
        EXPECT_EQ(s.lines[1].furtherDataPoints[2], dataPoint);
        EXPECT_EQ(s.lines[1].furtherInUse[2], kind);
        EXPECT_EQ(s.lines[2].dataPoint, dataPoint);
        EXPECT_EQ(s.lines[2].dataPointInUse, kind);
        EXPECT_EQ(s.changed, c.emptiedForInput2 ? 1 : 0);
    }
}

TEST(RMEnergieAllg, RemovingAnInputThatNoSlotShowsChangesNothing) {
    CRMEnergieAllg s;
    s.lines[0].dataPoint = 1;
    s.lines[0].dataPointInUse = 3;
    s.lines[2].furtherDataPoints[3] = 4;
    s.lines[2].furtherInUse[3] = 48;
    s.graphicsDataPoint = 0;
    s.graphicsDataPointInUse = 1;
    // The record includes changed, so comparing it before and after also proves that this member
    // stayed as it was.
    const Bytes before = RecordBytes(s);
    EXPECT_FALSE(s.RemoveReference(2));
    EXPECT_EQ(Hex(RecordBytes(s)), Hex(before));
}

TEST(RMEnergieAllg, RemovingTheGraphicsInputHidesTheGraphicsPage) {
    CRMEnergieAllg s;
    s.graphicsDataPoint = 3;
    s.graphicsDataPointInUse = 1;  // an energy meter interface's power
    // value56 is 0 by default and must be set for its reset to be seen; graphicsPageShown already
    // starts at 1.
    s.value56 = 1;
    EXPECT_TRUE(s.RemoveReference(3));
    EXPECT_EQ(s.graphicsPageShown, 0);
    EXPECT_EQ(s.value56, 0);
    // Unlike the slots of a line, the graphics pair keeps its values; graphicsPageShown and
    // value56 are cleared instead.
    EXPECT_EQ(s.graphicsDataPoint, 3);
    EXPECT_EQ(s.graphicsDataPointInUse, 1);
    EXPECT_EQ(s.changed, 1);
}

TEST(RMEnergieAllg, TheSumOfAllInputsOutlivesEveryRemoval) {
    CRMEnergieAllg s;
    s.graphicsDataPoint = 0;
    // The 4 is what keeps the page: data point 0 equals the first k, but with this in-use value it
    // does not stand for input 0, so removing that input must not count as a match.
    s.graphicsDataPointInUse = 4;
    s.value56 = 1;
    for (int k = 0; k < 5; ++k) EXPECT_FALSE(s.RemoveReference(k)) << k;
    EXPECT_EQ(s.graphicsPageShown, 1);
    EXPECT_EQ(s.value56, 1);
    EXPECT_EQ(s.changed, 0);
}
