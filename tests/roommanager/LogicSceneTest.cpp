/*
 * Checks how logic links and scenes are stored. Two builders compose the expected record field by
 * field and take the reserved places as a parameter, so one builder yields both a record with junk
 * in those places and the clean one that must come out when the object is written again. The tests
 * then look at single members and at the record of a copy.
 */
#include <gtest/gtest.h>

#include <bit>

#include "roommanager/PartRecordTestUtil.h"
#include "roommanager/RMLogik.h"
#include "roommanager/RMSzene.h"

namespace logic_scene_test {

using namespace rmtest;

namespace {

// A logic link record in the order of its fields; the float goes in as its bit pattern.
Bytes LogikRecord(const std::string& name, std::int64_t op, std::int64_t changed,
                  std::int64_t inUse, std::int64_t hysteresis, std::int64_t minimumTime,
                  std::uint32_t fixedValueBits, const Bytes& operand1, const Bytes& operand2,
                  const Bytes& target, const Reserved& r = kClean) {
    // The fixed value is apart from the other settings, behind a reserved string and two reserved
    // words. The two operands and the target close the record, in that order.
    return Cat({r.Words(4), ArString(name), r.Words(1),
                Dwords({op, changed, inUse, hysteresis, minimumTime}), r.Strings(1), r.Words(2),
                Dwords({fixedValueBits}), r.Words(1), r.Strings(2), operand1, operand2, target});
}

Bytes SzeneRecord(const std::string& name, std::int64_t inUse, std::int64_t changed,
                  const Bytes& release, const Bytes& actions, const Reserved& r = kClean) {
    // The use flag comes before the changed flag here, the reverse of the logic record.
    return Cat({r.Words(4), ArString(name), r.Words(1), Dwords({inUse, changed}), r.Words(3),
                r.Strings(1), r.Words(4), r.Strings(2), release, actions});
}

Bytes SixActions(std::int64_t base, const Reserved& r = kClean) {
    Bytes out;
    // Index and sub differ from action to action: base 3 gives 3/0, 4/1 and so on up to 8/5, so a
    // swapped pair would show.
    for (int i = 0; i < 6; ++i) out = Cat({out, VarRecord(10, base + i, i, r)});
    return out;
}

}  // namespace

TEST(LogicLink, NewLinkRecord) {
    const CRMLogik link(2);
    EXPECT_EQ(link.name, "Logik 3");
    EXPECT_EQ(Hex(RecordBytes(link)),
              Hex(LogikRecord("Logik 3", 20, 0, 0, 0, 0, 0, VarRecord(0, 0, 0), VarRecord(0, 0, 0),
                              VarRecord(0, 0, 0))));
}

TEST(LogicLink, RecordFieldsLandInTheirMembersAndReservedAreDropped) {
    const Bytes junk =
        LogikRecord("Heizung", 40, 1, 1, 15, 300, 0x41AC0000, VarRecord(130, 2, 0, kJunk),
                    VarRecord(120, 0, 0, kJunk), VarRecord(10, 7, 1, kJunk), kJunk);
    const Bytes clean = LogikRecord("Heizung", 40, 1, 1, 15, 300, 0x41AC0000, VarRecord(130, 2, 0),
                                    VarRecord(120, 0, 0), VarRecord(10, 7, 1));
    // Reads the record with junk and expects the clean one back, while the named fields must
    // survive unchanged.
    const CRMLogik link = ReadExpectingRewrite<CRMLogik>(junk, clean);

    EXPECT_EQ(link.name, "Heizung");
    EXPECT_EQ(link.logicOperator, CRMLogik::kLess);
    EXPECT_EQ(link.changed, 1);
    EXPECT_EQ(link.inUse, 1);
    EXPECT_EQ(link.hysteresis, 15);
    EXPECT_EQ(link.minimumTime, 300);
    // 21.5 has an exact binary form, so comparing floats for equality is sound here.
    EXPECT_EQ(link.fixedValue, 21.5f);
    EXPECT_EQ(link.operand1.kind, 130);
    EXPECT_EQ(link.operand1.index, 2);
    EXPECT_EQ(link.operand2.kind, 120);
    EXPECT_EQ(link.target.index, 7);
    EXPECT_EQ(link.target.sub, 1);
    ExpectCopyWritesSameRecord(link);
}

TEST(LogicLink, FixedValueIsStoredAsTheFloatsBits) {
    CRMLogik link(0);
    link.fixedValue = 21.5f;
    const Bytes record = RecordBytes(link);
    // Row 15: after four words, the name, then ten words and a string.
    const std::size_t at = 16 + ArString("Logik 1").size() + 4 * 6 + 1 + 8;
    // The offset adds four words (16), the name with its length byte (8), six words (24), one
    // empty string (1) and two words (8), which makes 57. The bits 0x41AC0000 appear with the
    // lowest byte first; a value converted to an integer would start with 15 instead.
    EXPECT_EQ(Hex(Bytes(record.begin() + at, record.begin() + at + 4)), "00 00 AC 41");

    CRMLogik back;
    ReadRecord(back, record);
    // Comparing the bits and not the number also notices a change that float comparison would let
    // pass.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.fixedValue), 0x41AC0000u);
}

TEST(Scene, NewSceneRecord) {
    const CRMSzene scene(4);
    EXPECT_EQ(scene.name, "Szene 5");
    // An unused action still takes its place, so the record has six empty variables and not a
    // shorter list.
    Bytes emptyActions;
    for (int i = 0; i < 6; ++i) emptyActions = Cat({emptyActions, VarRecord(0, 0, 0)});
    EXPECT_EQ(Hex(RecordBytes(scene)),
              Hex(SzeneRecord("Szene 5", 0, 0, VarRecord(0, 0, 0), emptyActions)));
}

TEST(Scene, ReleaseComesBeforeTheSixActions) {
    const CRMSzene scene = ReadExpectingRewrite<CRMSzene>(
        SzeneRecord("Abend", 1, 1, VarRecord(40, 2, 1, kJunk), SixActions(3, kJunk), kJunk),
        SzeneRecord("Abend", 1, 1, VarRecord(40, 2, 1), SixActions(3)));

    EXPECT_EQ(scene.name, "Abend");
    EXPECT_EQ(scene.inUse, 1);
    EXPECT_EQ(scene.changed, 1);
    EXPECT_EQ(scene.release.kind, 40);
    EXPECT_EQ(scene.release.index, 2);
    // Checking index and sub for each action shows that the release was not taken for the first of
    // them.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(scene.actions[i].index, 3 + i);
        EXPECT_EQ(scene.actions[i].sub, i);
    }
    ExpectCopyWritesSameRecord(scene);
}

}  // namespace logic_scene_test
