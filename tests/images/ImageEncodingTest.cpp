/*
 * Checks the functions that turn single values into image bytes and back: numbers, texts, times,
 * week timers, plan positions and passwords. Most tests write into a small image prefilled with a
 * known byte, compare the exact bytes, and then read the value back with the matching reader. The
 * prefill shows where a write stops. Two rules run through the tests: a single value that does not
 * fit leaves the image as it was, and a number read past the end gives zero.
 */
#include "images/ImageEncoding.h"

#include <gtest/gtest.h>

#include <vector>

#include "ImageTestSupport.h"
#include "roommanager/Zeitprogramm.h"
#include "support/ArchiveTestUtil.h"

namespace {

// Size for the tests at the end of an image: the last valid address is 29999.
constexpr std::size_t kImage = 30000;

}  // namespace

// The values lie one after another, so the dump shows byte order and width together. Byte 15 is
// left free and stays 0. The float 1.5 is 0x3FC00000, stored as 00 00 C0 3F.
TEST(ImageValues, WritersStoreLittleEndianAndBigEndianWhereNamed) {
    Bytes image(64, 0);
    ImagePutU16(image, 0x1234, 0);
    ImagePutI16(image, -2, 2);
    ImagePutU32(image, 0x89ABCDEF, 4);
    ImagePutDword(image, 0x01020304, 8);
    ImagePutByte(image, 0x1FF, 12);  // low 8 bits only
    ImagePutU16BigEndian(image, 0xFE80, 13);
    ImagePutFloat(image, 1.5f, 16);
    EXPECT_EQ(Hex(Slice(image, 0, 20)),
              Hex({0x34, 0x12, 0xFE, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0x04, 0x03,
                   0x02, 0x01, 0xFF, 0xFE, 0x80, 0x00, 0x00, 0x00, 0xC0, 0x3F}));
    EXPECT_EQ(ImageGetU16(image, 0), 0x1234);
    EXPECT_EQ(ImageGetI16(image, 2), -2);
    EXPECT_EQ(ImageGetU32(image, 4), 0x89ABCDEFu);
    // The byte written from 0x1FF is 0xFF, which reads as -1 when taken as signed.
    EXPECT_EQ(ImageGetI8(image, 12), -1);
    EXPECT_EQ(ImageGetU16BigEndian(image, 13), 0xFE80);
    EXPECT_FLOAT_EQ(ImageGetFloat(image, 16), 1.5f);
}

TEST(ImageValues, NoWriteLeavesTheImageAndNoReadPassesItsEnd) {
    Bytes image(kImage, 0xAA);
    const Bytes before = image;
    struct Case {
        const char* what;
        bool written;
    };
    // The writes run while this table is being filled, so by the comparison below each of them has
    // been tried on the same image. Most miss by a byte or two: a 32-bit value at 29997 would need
    // address 30000.
    const Case cases[] = {
        {"u16 at 29999", ImagePutU16(image, 0xFFFF, 29999)},
        {"u32 at 29997", ImagePutU32(image, 1, 29997)},
        {"float at 29998", ImagePutFloat(image, 1.0f, 29998)},
        {"byte at 30000", ImagePutByte(image, 1, 30000)},
        {"string(22) at 29990", ImagePutString(image, "abc", 29990, 22)},
        {"address near the top of size_t", ImagePutU16(image, 1, SIZE_MAX)},
        {"big-endian u16 at 29999", ImagePutU16BigEndian(image, 1, 29999)},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.written) << c.what;
    // Shows that a refused write stores nothing, not even the leading bytes that would have
    // fitted.
    EXPECT_EQ(image, before);

    EXPECT_TRUE(ImagePutU16(image, 0x0102, 29998));  // the last two bytes are fine
    EXPECT_EQ(ImageGetU16(image, 29998), 0x0102);
    // Address 29999 holds 0x01 from the write above, but a 16-bit read there needs one more byte.
    // The result is 0, not the half that exists.
    EXPECT_EQ(ImageGetU16(image, 29999), 0);
    EXPECT_EQ(ImageGetU32(image, 29997), 0u);
    EXPECT_EQ(ImageGetFloat(image, 29999), 0.0f);
    // Adding the width to SIZE_MAX wraps round to a small number, so a bounds check made that way
    // would let this address through.
    EXPECT_EQ(ImageGetU16(image, SIZE_MAX), 0);
    EXPECT_EQ(ImageGetString(image, 30000, 10), "");
}

// The field is six bytes wide, which leaves five for text. Longer text is cut without the write
// failing, and shorter text is padded with zeros to the full width.
TEST(ImageStrings, FieldHoldsAtMostWidthMinusOneCharactersAndEndsInZero) {
    struct Case {
        std::string text;
        Bytes field;
    };
    const Case cases[] = {
        {"", Zeros(6)},
        {"abc", {'a', 'b', 'c', 0, 0, 0}},
        {"abcde", {'a', 'b', 'c', 'd', 'e', 0}},
        {"abcdefgh", {'a', 'b', 'c', 'd', 'e', 0}},
        {"Küche", {'K', 0xFC, 'c', 'h', 'e', 0}},  // single-byte form, one byte per umlaut
    };
    for (const Case& c : cases) {
        Bytes image(16, 0xEE);
        ASSERT_TRUE(ImagePutString(image, c.text, 4, 6));
        EXPECT_EQ(Hex(Slice(image, 4, 6)), Hex(c.field)) << c.text;
        // Addresses 3 and 10 lie directly before and after the field and must keep their prefill.
        EXPECT_EQ(image[3], 0xEE);
        EXPECT_EQ(image[10], 0xEE);
    }
}

// The reader needs no terminating zero: it also stops when the width is used up or the image ends,
// whichever comes first.
TEST(ImageStrings, ReaderStopsAtZeroWidthOrImageEnd) {
    Bytes image(20, 0);
    const std::string text = "Kü";
    image[0] = 'K';
    image[1] = 0xFC;
    EXPECT_EQ(ImageGetString(image, 0, 5), text);
    for (std::size_t i = 10; i < 20; ++i) image[i] = 'x';
    EXPECT_EQ(ImageGetString(image, 10, 4), "xxxx");  // no zero inside the width
    EXPECT_EQ(ImageGetString(image, 17, 22), "xxx");  // cut at the end of the image
}

// The byte is the hour times 8 plus the tens of minutes: 12:35 gives 96 + 3 = 99. The last digit
// of the minutes is dropped, not rounded, so 23:59 reads back as 23:50.
TEST(ImageTimes, SwitchingTimeKeepsTensOfMinutes) {
    struct Case {
        int hour, minute;
        std::uint8_t byte;
        int readHour, readMinute;
    };
    const Case cases[] = {{0, 0, 0, 0, 0},
                          {6, 0, 48, 6, 0},
                          {22, 0, 176, 22, 0},
                          {23, 59, 189, 23, 50},
                          {12, 35, 99, 12, 30}};
    for (const Case& c : cases) {
        Bytes image(2, 0);
        ImagePutSwitchTime(image, c.hour, c.minute, 1);
        EXPECT_EQ(image[1], c.byte);
        int h = -1, m = -1;
        ImageGetSwitchTime(image, 1, h, m);
        EXPECT_EQ(h, c.readHour);
        EXPECT_EQ(m, c.readMinute);
    }
}

// 6:00 is minute 360, or 0x0168, and 22:00 is minute 1320, or 0x0528, both stored low byte first.
TEST(ImageTimes, MinuteOfDayIsAU16) {
    Bytes image(4, 0);
    ImagePutMinuteOfDay(image, 6, 0, 0);
    ImagePutMinuteOfDay(image, 22, 0, 2);
    EXPECT_EQ(Hex(image), Hex({0x68, 0x01, 0x28, 0x05}));
    int h = 0, m = 0;
    ImageGetMinuteOfDay(image, 2, h, m);
    EXPECT_EQ(h, 22);
    EXPECT_EQ(m, 0);
}

namespace {

// A programme with a different time in every range, so that any order mix-up shows.
CZeitprogramm DistinctProgramme() {
    // Start and end hours follow the day, and minutes follow the range: day index 6, range index 2
    // runs from 7:20 to 16:40. The minutes are multiples of ten, so the one-byte form loses
    // nothing.
    CZeitprogramm p;
    for (int d = 0; d < CZeitprogramm::kDays; ++d) {
        for (int r = 0; r < CZeitprogramm::kRangesPerDay; ++r) {
            p.Range(d, r).Set(d + 1, r * 10, d + 10, r * 10 + 20);
        }
    }
    p.levels = {7, 8, 9};
    return p;
}

}  // namespace

// Each range takes a start and an end byte, so a day takes 6 bytes and the week 42. The three
// levels follow at offset 42, here address 52, and the timer ends after 45 bytes.
TEST(ImageWeekTimers, ByteFormsLayDaysThenRangesThenLevels) {
    const CZeitprogramm p = DistinctProgramme();
    Bytes image(100, 0xEE);
    EncodeWeekTimer(image, p, 10);
    // Day 1, range 2: 1:10 .. 10:30; day 7, range 3: 7:20 .. 16:40.
    EXPECT_EQ(image[12], SwitchTimeToByte(1, 10));
    EXPECT_EQ(image[13], SwitchTimeToByte(10, 30));
    EXPECT_EQ(image[50], SwitchTimeToByte(7, 20));
    EXPECT_EQ(image[51], SwitchTimeToByte(16, 40));
    EXPECT_EQ(Hex(Slice(image, 52, 4)), Hex({7, 8, 9, 0xEE}));

    CZeitprogramm back(0, 0, 0, 0);
    DecodeWeekTimer(image, back, 10);
    for (int d = 0; d < CZeitprogramm::kDays; ++d) {
        for (int r = 0; r < CZeitprogramm::kRangesPerDay; ++r) {
            EXPECT_EQ(back.Range(d, r).startHour, p.Range(d, r).startHour);
            EXPECT_EQ(back.Range(d, r).endMinute, p.Range(d, r).endMinute);
        }
    }
    EXPECT_EQ(back.levels, p.levels);

    Bytes shortImage(50, 0xEE);
    EncodeWeekTimerShort(shortImage, p, 0);
    EXPECT_EQ(shortImage[41], SwitchTimeToByte(16, 40));
    // The short form stops after the 42 time bytes, so the next field may start directly behind
    // them.
    EXPECT_EQ(shortImage[42], 0xEE);  // no level bytes
}

// With 16-bit times a range takes four bytes. The full form needs 84 for the week, so day 7, range
// 3 ends at 6 * 12 + 2 * 4 + 2 = 82. The form with only the first range needs 28, and its last end
// time is at 6 * 4 + 2 = 26.
TEST(ImageWeekTimers, MinuteFormsCarryAllRangesOrOnlyTheFirst) {
    const CZeitprogramm p = DistinctProgramme();
    Bytes ranges(100, 0);
    EncodeWeekTimerRanges(ranges, p, 0);
    EXPECT_EQ(ImageGetU16(ranges, 4), 1 * 60 + 10);    // day 1, range 2 start
    EXPECT_EQ(ImageGetU16(ranges, 82), 16 * 60 + 40);  // day 7, range 3 end

    Bytes minutes(40, 0xEE);
    EncodeWeekTimerMinutes(minutes, p, 0);
    EXPECT_EQ(ImageGetU16(minutes, 4), 2 * 60);         // day 2 start, first range
    EXPECT_EQ(ImageGetU16(minutes, 26), 16 * 60 + 20);  // day 7 end
    EXPECT_EQ(minutes[28], 0xEE);

    CZeitprogramm back(0, 0, 0, 0);
    // Sets a second range beforehand, to show that decoding the short minute form leaves it alone
    // instead of clearing it.
    back.Range(3, 1).Set(5, 5, 5, 5);
    DecodeWeekTimerMinutes(minutes, back, 0);
    EXPECT_EQ(back.Range(6, 0).endHour, 16);
    EXPECT_EQ(back.Range(6, 0).endMinute, 20);
    EXPECT_EQ(back.Range(3, 1).startHour, 5);  // other ranges are neither written nor read

    CZeitprogramm all(0, 0, 0, 0);
    DecodeWeekTimerRanges(ranges, all, 0);
    EXPECT_EQ(all.Range(6, 2).endHour, 16);
    EXPECT_EQ(all.Range(6, 2).endMinute, 40);
}

// Only 10 of the timer's 45 bytes fit. Unlike a single value, a timer is not refused as a whole:
// its leading times are written, and the image must not grow to take the rest.
TEST(ImageWeekTimers, TimerAtTheImageEndWritesOnlyWhatFits) {
    Bytes image(kImage, 0);
    EncodeWeekTimer(image, DistinctProgramme(), kImage - 10);
    EXPECT_EQ(image.size(), kImage);
    EXPECT_EQ(image[kImage - 10], SwitchTimeToByte(1, 0));
}

// Coordinates are divided by ten, dropping the remainder, and split into a low byte and four high
// bits. The extension holds the high bits of x in its lower half and those of y in its upper half:
// 20000 becomes 0x7D0 and 10000 becomes 0x3E8, giving D0, E8 and 37.
TEST(ImagePosition, TenthsPackIntoTwelveBits) {
    struct Case {
        int x, y;
        PackedPosition packed;
    };
    const Case cases[] = {
        {2550, 100, {255, 10, 0x00}},
        {2560, 100, {0, 10, 0x01}},
        {20000, 10000, {0xD0, 0xE8, 0x37}},
        {15, 9, {1, 0, 0x00}},
    };
    for (const Case& c : cases) {
        const PackedPosition p = PackPlanPosition(c.x, c.y);
        EXPECT_EQ(p.lowX, c.packed.lowX) << c.x;
        EXPECT_EQ(p.lowY, c.packed.lowY) << c.y;
        EXPECT_EQ(p.extension, c.packed.extension) << c.x << "," << c.y;
        int tx = 0, ty = 0;
        UnpackPlanPosition(p, tx, ty);
        EXPECT_EQ(tx, c.x / 10);
        EXPECT_EQ(ty, c.y / 10);
    }
    int tx = 0, ty = 0;
    // Taken literally, 0xFF would add 15 * 256 to both coordinates and turn 12 into 3852.
    UnpackPlanPosition({12, 34, 0xFF}, tx, ty);  // 0xFF: no high bits
    EXPECT_EQ(tx, 12);
    EXPECT_EQ(ty, 34);
}

// The password field has 17 bytes from address 30: up to 16 characters and a zero at 46. The CRC
// follows at 47 and 48. It is taken over the shortened text, so it matches what can be read from
// the image.
TEST(ImagePassword, TextAndCrcOfTheStoredText) {
    struct Case {
        std::string password;
        std::uint16_t crc;
    };
    const Case cases[] = {
        {"123456789", 0x2189},
        {"", 0},
        // Longer than the field: the CRC is that of the 16 characters the device holds.
        {"1234567890abcdefXYZ", StoredPasswordCrc("1234567890abcdef")},
    };
    for (const Case& c : cases) {
        Bytes image(60, 0xEE);
        // The writer returns the same CRC that it stores, so a caller need not read it back.
        EXPECT_EQ(ImagePutPassword(image, c.password, 30), c.crc);
        EXPECT_EQ(ImageGetU16(image, 47), c.crc);
        EXPECT_EQ(image[46], 0);
        EXPECT_EQ(image[49], 0xEE);
    }
    Bytes image(60, 0);
    ImagePutPassword(image, "123456789", 30);
    // Nine characters and eight zeros fill the 17 bytes, then 0x2189 follows low byte first.
    EXPECT_EQ(Hex(Slice(image, 30, 19)),
              Hex(Cat({{'1', '2', '3', '4', '5', '6', '7', '8', '9'}, Zeros(8), {0x89, 0x21}})));
}
