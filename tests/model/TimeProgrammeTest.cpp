/*
 * Covers the weekly time programme: the one-byte switch time, the default ranges, the archive
 * record and copying. A programme holds three ranges for each of seven days, stored day after day
 * behind the first value and the levels. The name travels with CopyFrom but not with the record,
 * so a loaded programme has an empty one.
 */
#include <gtest/gtest.h>

#include "roommanager/Zeitprogramm.h"
#include "support/ArchiveTestUtil.h"

namespace {

// One range takes 32 bytes: four dwords for start and end, then 16 zero bytes.
Bytes RangeRecord(std::int64_t sh, std::int64_t sm, std::int64_t eh, std::int64_t em) {
    return Cat({Dwords({sh, sm, eh, em}), Zeros(16)});
}

}  // namespace

TEST(SwitchTimeByte, EncodesHourTimesEightPlusTensOfMinutes) {
    struct Case {
        int hour, minute;
        std::uint8_t byte;
        int readHour, readMinute;
    };
    // The byte is hour * 8 + minute / 10, so 23:59 gives 184 + 5 = 0xBD. The last digit of the
    // minute is lost and it reads back as 23:50.
    const Case cases[] = {
        {0, 0, 0x00, 0, 0},     {6, 0, 0x30, 6, 0},   {22, 0, 0xB0, 22, 0},
        {23, 59, 0xBD, 23, 50}, {7, 30, 0x3B, 7, 30}, {12, 9, 0x60, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        EXPECT_EQ(SwitchTimeToByte(c.hour, c.minute), c.byte);
        std::int32_t hour = -1, minute = -1;
        SwitchTimeFromByte(c.byte, hour, minute);
        EXPECT_EQ(hour, c.readHour);
        EXPECT_EQ(minute, c.readMinute);
    }
}

TEST(Zeitprogramm, DefaultRunsSixToTwentyTwoInTheFirstRangeOfEveryDay) {
    const CZeitprogramm prog;
    for (int day = 0; day < CZeitprogramm::kDays; ++day) {
        SCOPED_TRACE(day);
        const CBereich& first = prog.Range(day, 0);
        EXPECT_EQ(first.startHour, 6);
        EXPECT_EQ(first.startMinute, 0);
        EXPECT_EQ(first.endHour, 22);
        EXPECT_EQ(first.endMinute, 0);
        for (int r = 1; r < CZeitprogramm::kRangesPerDay; ++r) {
            const CBereich& other = prog.Range(day, r);
            EXPECT_EQ(other.startHour + other.startMinute + other.endHour + other.endMinute, 0);
        }
    }
    EXPECT_EQ(prog.levels, (std::array<std::int32_t, 3>{10, 10, 10}));
    EXPECT_EQ(prog.firstValue, 0);
    EXPECT_TRUE(prog.name.empty());
}

TEST(Zeitprogramm, DefaultRecordMatchesHandLayout) {
    // The levels stand after the two strings and before the ranges.
    Bytes expected = Cat({Dwords({0, 0, 0, 0}), ArString(""), ArString(""), Dwords({10, 10, 10})});
    for (int day = 0; day < 7; ++day) {
        expected = Cat(
            {expected, RangeRecord(6, 0, 22, 0), RangeRecord(0, 0, 0, 0), RangeRecord(0, 0, 0, 0)});
    }
    EXPECT_EQ(Hex(RecordBytes(CZeitprogramm())), Hex(expected));
}

TEST(Zeitprogramm, RecordKeepsRangesLevelsAndFirstValueButNotTheName) {
    CZeitprogramm prog(7, 30, 8, 0);
    prog.firstValue = 3;
    prog.levels = {1, 2, 3};
    prog.name = "Büro";
    // Every range gets its own times, so a range loaded into the wrong place, or start swapped
    // with end, fails below.
    for (int i = 0; i < CZeitprogramm::kRanges; ++i)
        prog.ranges[i].Set(i % 24, i, 23 - i % 24, 59 - i);

    CZeitprogramm loaded;
    ReadRecord(loaded, RecordBytes(prog));
    EXPECT_EQ(loaded.firstValue, 3);
    EXPECT_EQ(loaded.levels, prog.levels);
    EXPECT_TRUE(loaded.name.empty());
    for (int i = 0; i < CZeitprogramm::kRanges; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded.ranges[i].startHour, i % 24);
        EXPECT_EQ(loaded.ranges[i].startMinute, i);
        EXPECT_EQ(loaded.ranges[i].endHour, 23 - i % 24);
        EXPECT_EQ(loaded.ranges[i].endMinute, 59 - i);
    }
    ExpectRoundTrip(prog);
}

TEST(Zeitprogramm, RangesAreDayMajorInTheRecord) {
    CZeitprogramm prog;
    prog.Range(1, 2).Set(9, 10, 11, 20);  // day 1, third range = sixth range overall
    const Bytes bytes = RecordBytes(prog);
    // first value, 3 reserved, 2 empty strings, levels
    const std::size_t header = 16 + 2 * ArString("").size() + 12;
    // Day 1, range 2 is index 1 * 3 + 2 = 5, and five ranges of 32 bytes precede it. Storing range
    // by range across the days would put it elsewhere.
    const std::size_t offset = header + 5 * 32;
    ASSERT_GE(bytes.size(), offset + 16);
    EXPECT_EQ(Hex(Bytes(bytes.begin() + offset, bytes.begin() + offset + 16)),
              Hex(Dwords({9, 10, 11, 20})));
}

TEST(Zeitprogramm, CopyIsDeepAndIncludesTheName) {
    CZeitprogramm source(5, 10, 20, 30);
    source.firstValue = 2;
    source.levels = {4, 5, 6};
    source.name = "Wohnen";
    source.Range(6, 2).Set(1, 2, 3, 4);

    CZeitprogramm copy;
    copy.CopyFrom(source);
    // Changing the source after the copy shows whether the two share their ranges.
    source.Range(6, 2).Set(0, 0, 0, 0);

    EXPECT_EQ(copy.firstValue, 2);
    EXPECT_EQ(copy.levels, (std::array<std::int32_t, 3>{4, 5, 6}));
    EXPECT_EQ(copy.name, "Wohnen");
    EXPECT_EQ(copy.Range(0, 0).startMinute, 10);
    EXPECT_EQ(copy.Range(6, 2).endMinute, 4);
}

TEST(Zeitprogramm, TruncatedRecordFailsToLoad) {
    Bytes bytes = RecordBytes(CZeitprogramm());
    ASSERT_FALSE(bytes.empty());
    // The missing byte belongs to the zero bytes of the last range, so loading must read those too
    // and not stop after the last time.
    bytes.pop_back();
    CZeitprogramm prog;
    CArchive ar(bytes);
    EXPECT_THROW(prog.Serialize(ar), ArchiveError);
}

TEST(Channel, ConstructorPlacesArgumentsInFieldOrder) {
    // The arguments run serial, type, mode, channel, which is not the order in which the fields
    // are checked. A row writes nothing to an archive by itself.
    const CChannel row(196608, 20, 3, 2, 0);
    EXPECT_EQ(row.sensorSerial, 196608);
    EXPECT_EQ(row.sensorChannel, 2);
    EXPECT_EQ(row.thirdValue, 0);
    EXPECT_EQ(row.fourthValue, 0);
    EXPECT_EQ(row.sensorType, 20);
    EXPECT_EQ(row.sensorMode, 3);
    EXPECT_TRUE(RecordBytes(row).empty());
}
