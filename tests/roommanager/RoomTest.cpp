/*
 * Checks the stored form of a room against bytes laid out by hand. RaumRecord turns a RoomFields
 * and a finished programme record into the expected record. The tests compare it with what a new
 * CRMRaum writes, or read it and look up its values in their members. On reading, the reserved
 * places hold junk and must come back clean, so a room must not carry their content along.
 */
#include <gtest/gtest.h>

#include "roommanager/PartRecordTestUtil.h"
#include "roommanager/RMRaum.h"

namespace room_test {

using namespace rmtest;

namespace {

// The lists are written one after the other without a length check, so a missing number shifts
// everything behind it: keep 8 set points, 6 flags, 9 further values and 3 window values. The
// lists only refer to their arrays, which live as long as a variable initialised directly with
// braces.
struct RoomFields {
    std::string name;
    std::int64_t optimise, inertia;
    std::initializer_list<std::int64_t> setPoints;
    std::int64_t changed, offset;
    std::initializer_list<std::int64_t> flags;  // heating actuator .. heating valve
    std::initializer_list<std::int64_t> further;
    std::initializer_list<std::int64_t> window;
};

// The programme record comes last and is passed in ready made, because its junk or clean form does
// not depend on r.
Bytes RaumRecord(const RoomFields& f, const Bytes& programme, const Reserved& r = kClean) {
    return Cat({r.Words(4), ArString(f.name), Dwords({f.optimise, f.inertia}), Dwords(f.setPoints),
                Dwords({f.changed, f.offset}), Dwords(f.flags), r.Words(12), r.Words(1), r.Words(4),
                r.Strings(2), Dwords(f.further), Dwords(f.window), programme});
}

}  // namespace

// The name counts from 1 while the index counts from 0, so index 5 gives "Raum 6".
TEST(Room, NewRoomRecord) {
    const CRMRaum room(5);
    EXPECT_EQ(room.name, "Raum 6");
    const RoomFields defaults{"Raum 6",
                              0,
                              6,
                              {220, 200, 180, 100, 240, 260, 280, 320},
                              0,
                              0,
                              {0, 0, 0, 1, 0, 0},
                              {0, 0, 0, 0, 0, 0, 0, 0, 0},
                              {0, 0, 0}};
    EXPECT_EQ(Hex(RecordBytes(room)), Hex(RaumRecord(defaults, DefaultProgrammeRecord())));
}

TEST(Room, RoomBuiltForReadingIsNamedWithQuestionMarks) {
    const CRMRaum room;
    EXPECT_EQ(room.name, "??");
    // Even a room built for reading already holds the default programme.
    EXPECT_EQ(room.programme.Range(6, 0).endHour, 22);
}

TEST(Room, RecordFieldsLandInTheirMembersChangedBeforeOffset) {
    const RoomFields f{"Küche",
                       1,
                       10,
                       {211, 202, 183, 74, 245, 266, 287, 318},
                       1,
                       -15,
                       {11, 12, 13, 14, 15, 16},
                       {21, 22, 23, 24, 25, 26, 27, 28, 29},
                       {31, 32, 33}};
    // Each group has its own number range (flags 11 to 16, further values 21 to 29, window values
    // 31 to 33), so a value landing in the wrong member shows. Changed 1 and offset -15 are
    // neighbours and would show if exchanged.
    const CRMRaum room = ReadExpectingRewrite<CRMRaum>(
        RaumRecord(f, DefaultProgrammeRecord(1), kJunk), RaumRecord(f, DefaultProgrammeRecord(1)));

    EXPECT_EQ(room.name, "Küche");
    EXPECT_EQ(room.optimiseSwitchOn, 1);
    EXPECT_EQ(room.inertia, 10);
    EXPECT_EQ((std::vector<int>{room.heatingComfort, room.heatingStandby, room.heatingNight,
                                room.frostProtection, room.coolingComfort, room.coolingStandby,
                                room.coolingNight, room.heatProtection}),
              (std::vector<int>{211, 202, 183, 74, 245, 266, 287, 318}));
    EXPECT_EQ(room.changed, 1);
    EXPECT_EQ(room.actualTemperatureOffset, -15);
    EXPECT_EQ(
        (std::vector<int>{room.heatingActuator, room.externalActualValue, room.externalSetPoint,
                          room.showPage, room.localKeys, room.heatingValve}),
        (std::vector<int>{11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(room.furtherValues[0], 21);
    EXPECT_EQ(room.furtherValues[8], 29);
    EXPECT_EQ(room.windowContactValues[0], 31);
    EXPECT_EQ(room.windowContactValues[2], 33);
    EXPECT_EQ(room.programme.firstValue, 1);
}

TEST(Room, CopyTakesEveryValueAndTheProgramme) {
    CRMRaum source(0);
    const RoomFields f{"Bad",
                       1,
                       2,
                       {1, 2, 3, 4, 5, 6, 7, 8},
                       1,
                       9,
                       {1, 1, 1, 0, 1, 1},
                       {1, 2, 3, 4, 5, 6, 7, 8, 9},
                       {7, 8, 9}};
    ReadRecord(source, RaumRecord(f, DefaultProgrammeRecord(1)));
    // Altered after reading, so that the programme differs from the default one the target room
    // already holds.
    source.programme.Range(3, 1).Set(17, 30, 19, 0);
    source.programme.name = "Bad";

    ExpectCopyWritesSameRecord(source);
    CRMRaum copy(4);
    copy.CopyFrom(source);
    EXPECT_EQ(copy.programme.Range(3, 1).startMinute, 30);
    EXPECT_EQ(copy.programme.name, "Bad");
}

}  // namespace room_test
