// The test device's telegram templates built from the composer's fields and read back.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/TestTelegram.h"
#include "platform/Crc16.h"

namespace {

using namespace testtelegram;
using TemplateBytes = std::vector<int>;

// Takes the bytes from up to but not including to, widened to int so that they compare with plain
// lists such as {crc & 0xFF, crc >> 8}.
TemplateBytes Slice(const CTestgerat::Template& t, int from, int to) {
    return TemplateBytes(t.begin() + from, t.begin() + to);
}

// A direct telegram of the data type with its automatic length.
Fields Direct(int dataType, int count = 0) {
    Fields f;
    f.msgType = 98;
    f.msgClass = 1;
    f.dataType = dataType;
    f.count = count;
    // Computed for class 1 and the count given here; a test that changes either afterwards has to
    // compute the length again.
    f.length = AutomaticLength(dataType, count, f.msgClass);
    return f;
}

// Starts from a zeroed template, so bytes kept by BuildTemplate read 0. The expectation does not
// stop the test: a refused telegram comes back as zeros.
CTestgerat::Template Built(const Fields& f) {
    CTestgerat::Template t{};
    EXPECT_TRUE(BuildTemplate(f, t));
    return t;
}

}  // namespace

TEST(TestTelegram, TheNewTemplateRebuiltCarriesItsCrcAfterTheHeader) {
    const CTestgerat device;
    Fields f;
    ReadTemplate(device.templates[0], f);
    EXPECT_EQ(f.msgType, 80);
    EXPECT_EQ(f.length, 19);
    EXPECT_EQ(f.msgClass, 1);
    EXPECT_EQ(f.telNumber, 1);
    EXPECT_EQ(f.confirm, 1);
    EXPECT_EQ(f.battery, 4);
    EXPECT_EQ(AutomaticLength(f.dataType, f.count, f.msgClass), 19);

    const CTestgerat::Template t = Built(f);
    // Byte 3 is the class in the high four bits and the telegram number in the low four: 1 and 1
    // give 0x11, or 17. The 2 after it is the confirm bit. Sixteen header bytes and data type 0
    // make 17, so the CRC lands at 17 and 18.
    TemplateBytes expected = {80, 0, 19, 17, 2, 4};
    expected.resize(17, 0);
    expected.insert(expected.end(), {0xEE, 0xF7});
    expected.resize(45, 0);
    EXPECT_EQ(Slice(t, 0, 45), expected);
    EXPECT_EQ(Crc16(t.data(), 19), 0);  // the telegram checks with its own CRC
}

TEST(TestTelegram, TheHeaderFieldsSitAtTheirBytes) {
    Fields f = Direct(0);
    f.msgType = 0x1234;
    f.msgClass = 3;
    f.length = AutomaticLength(0, 0, 3);
    f.telNumber = 15;
    f.request = f.confirm = f.endToEnd = f.resend = 1;
    f.origin = 4;
    f.battery = 7;
    f.sourceChannel = 99;
    f.source = 0x01020304;
    f.targetChannel = 7;
    f.target = 0xA0B0C0D0;
    f.sender = 0x11223344;
    f.receiver = 0x55667788;
    const CTestgerat::Template t = Built(f);
    // Class 3 and number 15 make 0x3F. The five set bits of 0x9B are the four flags and the single
    // bit of origin 4. Addresses stand low byte first. Class 3 puts sender and receiver at 16 to
    // 23, which moves the data type to byte 24 and the length from 19 to 27.
    EXPECT_EQ(Slice(t, 0, 25), (TemplateBytes{0x34, 0x12, 27,   0x3F, 0x9B, 7,    99,   4,    3,
                                              2,    1,    7,    0xD0, 0xC0, 0xB0, 0xA0, 0x44, 0x33,
                                              0x22, 0x11, 0x88, 0x77, 0x66, 0x55, 0}));
    EXPECT_EQ(Crc16(t.data(), 27), 0);

    Fields back;
    ReadTemplate(t, back);
    for (auto [read, written] : {std::pair{back.msgType, f.msgType},
                                 {back.telNumber, 15},
                                 {back.request, 1},
                                 {back.confirm, 1},
                                 {back.endToEnd, 1},
                                 {back.resend, 1},
                                 {back.origin, 4},
                                 {back.battery, 7},
                                 {back.sourceChannel, 99},
                                 {back.targetChannel, 7}}) {
        EXPECT_EQ(read, written);
    }
    EXPECT_EQ(back.sender, f.sender);
    EXPECT_EQ(back.receiver, f.receiver);
}

// Each data type's payload right after the data type and its zero byte, and what the preview
// makes of it.
TEST(TestTelegram, PayloadsAndPreviewsByDataType) {
    struct Case {
        int dataType;
        std::function<void(Fields&)> set;
        TemplateBytes payload;
        const char* preview;
    };
    // The same number reads differently by type: 1234 is 123,4 for type 38, 12,34 for 39 and 1,234
    // for 43. The -5 of type 3 guards the sign, which a whole part of zero would lose, and the 5
    // of type 40 guards the zeros after the comma.
    const Case cases[] = {
        {0, [](Fields&) {}, {}, ""},
        {1, [](Fields& f) { f.percent = 50; }, {128}, " 50%"},
        {2, [](Fields& f) { f.byteValue = 7; }, {7}, "  7"},
        {3, [](Fields& f) { f.value = -15; }, {0xF1, 0xFF}, "-1,5"},
        {3, [](Fields& f) { f.value = -5; }, {0xFB, 0xFF}, "-0,5"},
        {4, [](Fields& f) { f.real = 1.5f; }, {0, 0, 0xC0, 0x3F}, "1,500000"},
        {6,
         [](Fields& f) {
             f.address16 = 0x1234;
             // The count decides how many of the eight data bytes go out: 9, 8, 7 and no more.
             f.count = 3;
             f.dataBytes = {9, 8, 7, 6, 5, 4, 3, 2};
         },
         {0x34, 0x12, 3, 9, 8, 7},
         ""},
        {7,
         [](Fields& f) {
             f.address16 = 300;
             // A request carries the count but no data, so 32 is allowed here and the payload
             // stays at three bytes.
             f.count = 32;
         },
         {44, 1, 32},
         ""},
        {12, [](Fields& f) { f.byteValue = 200; }, {200}, ""},
        {13, [](Fields& f) { f.value = 65535; }, {0xFF, 0xFF}, "65535"},
        {23,
         [](Fields& f) {
             f.value = 215;
             // Two's complement, low byte first: -20 is 0xFFEC, sent as 0xEC, 0xFF.
             f.value2 = -20;
         },
         {215, 0, 0xEC, 0xFF},
         "Temp: 21,5 °C  Stellrad: -2,0"},
        {26,
         [](Fields& f) {
             f.address32 = 0x01020304;
             f.count = 1;
             f.dataBytes[0] = 0xAB;
         },
         {4, 3, 2, 1, 1, 0xAB},
         ""},
        {27,
         [](Fields& f) {
             f.address32 = 5;
             f.count = 2;
         },
         {5, 0, 0, 0, 2},
         ""},
        {30,
         [](Fields& f) {
             f.hour = 7;
             f.minute = 5;
             f.second = 9;
             f.summerTime = 1;
         },
         {7, 5, 9, 1},
         "07:05:09 +1h"},
        {31,
         [](Fields& f) {
             // Weekday and month share a byte: 6 and 12 give 0x6C. The year is split into 20 and
             // 26. Weekday 6 is Sunday and comes from its own field; it is not worked out from the
             // date.
             f.day = 3;
             f.month = 12;
             f.year = 2026;
             f.weekday = 6;
         },
         {3, 0x6C, 20, 26},
         "Sonntag,  3.12.2026"},
        {32, [](Fields& f) { f.dataBytes = {1, 2, 3, 4, 5, 6, 7, 8}; }, {1, 2, 3, 4}, ""},
        {37, [](Fields& f) { f.value = -1; }, {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"},
        {38, [](Fields& f) { f.value = 1234; }, {0xD2, 4, 0, 0}, "123,4"},
        {39, [](Fields& f) { f.value = 1234; }, {0xD2, 4, 0, 0}, "12,34"},
        {40, [](Fields& f) { f.value = 5; }, {5, 0, 0, 0}, "0,005"},
        {41, [](Fields& f) { f.value = 1234; }, {0xD2, 4}, "123,4"},
        {42, [](Fields& f) { f.value = 1234; }, {0xD2, 4}, "12,34"},
        {43, [](Fields& f) { f.value = 1234; }, {0xD2, 4}, "1,234"},
        {45,
         [](Fields& f) {
             f.value = 205;
             f.byteValue = 2;
         },
         {205, 0, 2},
         "SW 20,5 °C  Mode 2"},
        {46, [](Fields& f) { f.value = -7; }, {0xF9, 0xFF, 0xFF, 0xFF}, "-7"},
        {47, [](Fields& f) { f.value = -1234; }, {0x2E, 0xFB, 0xFF, 0xFF}, "-123,4"},
        {48, [](Fields& f) { f.value = 1234; }, {0xD2, 4, 0, 0}, "12,34"},
        {49, [](Fields& f) { f.value = -1234; }, {0x2E, 0xFB, 0xFF, 0xFF}, "-1,234"},
        {50, [](Fields& f) { f.value = -2; }, {0xFE, 0xFF}, "-2"},
        {51, [](Fields& f) { f.value = -1234; }, {0x2E, 0xFB}, "-12,34"},
        {52, [](Fields& f) { f.value = 1234; }, {0xD2, 4}, "1,234"},
        {240,
         [](Fields& f) { f.dataBytes = {1, 2, 3, 4, 5, 6, 7, 8}; },
         {1, 2, 3, 4, 5, 6, 7, 8},
         ""},
    };
    for (const Case& c : cases) {
        Fields f = Direct(c.dataType);
        c.set(f);
        // The setter may have changed the count, which the length set by Direct does not know of.
        f.length = AutomaticLength(f.dataType, f.count, f.msgClass);
        const CTestgerat::Template t = Built(f);
        // Data type 0 has no zero byte behind it, so its empty payload starts one byte earlier.
        const int start = c.dataType == 0 ? 17 : 18;
        EXPECT_EQ(t[16], c.dataType);
        if (c.dataType != 0) {
            EXPECT_EQ(t[17], 0) << c.dataType;
        }
        const int end = start + static_cast<int>(c.payload.size());
        EXPECT_EQ(Slice(t, start, end), c.payload) << c.dataType;
        EXPECT_EQ(end + 2, f.length) << c.dataType;  // the CRC closes the telegram
        EXPECT_EQ(Crc16(t.data(), static_cast<std::size_t>(f.length)), 0) << c.dataType;
        EXPECT_EQ(PreviewText(f), c.preview) << c.dataType;

        Fields back = Direct(0);
        ReadTemplate(t, back);
        EXPECT_EQ(PreviewText(back), c.preview) << c.dataType;
        // Rebuilding from the fields just read also covers types without a preview: a payload byte
        // that ReadTemplate dropped would be missing here.
        const CTestgerat::Template again = Built(back);
        EXPECT_EQ(again, t) << c.dataType;
    }
}

TEST(TestTelegram, PercentagesBecomeTheDevicesByte) {
    // Scaled by 255 / 100 and rounded to the nearest: 1 gives 2.55, so 3. Reading back must round
    // as well, since 252 gives 98.8 and cutting it off would show 98 for 99.
    for (auto [percent, byte] : {std::pair{0, 0}, {1, 3}, {50, 128}, {99, 252}, {100, 255}}) {
        Fields f = Direct(1);
        f.percent = percent;
        EXPECT_EQ(Built(f)[18], byte) << percent;
        Fields back;
        ReadTemplate(Built(f), back);
        EXPECT_EQ(back.percent, percent);
    }
}

TEST(TestTelegram, AutomaticLengthByDataTypeAndClass) {
    struct Case {
        std::vector<int> dataTypes;
        int length;
    };
    // Beyond data type 0 the length is 20 plus the payload: 18 bytes up to the payload and 2 for
    // the CRC. Types 7 and 27 ignore the count of 5 passed below, as they send no data.
    const Case cases[] = {
        {{0}, 19},
        {{1, 2, 12}, 21},
        {{3, 13, 41, 42, 43, 50, 51, 52}, 22},
        {{4, 23, 30, 31, 32, 37, 38, 39, 40, 46, 47, 48, 49}, 24},
        {{7, 45}, 23},
        {{27}, 25},
        {{240}, 28},
    };
    for (const Case& c : cases) {
        for (int type : c.dataTypes) {
            EXPECT_EQ(AutomaticLength(type, 5, 1), c.length) << type;
            EXPECT_EQ(AutomaticLength(type, 5, 2), c.length) << type;
            // The 8 extra bytes are the sender and receiver of class 3.
            EXPECT_EQ(AutomaticLength(type, 5, 3), c.length + 8) << type;
        }
    }
    for (int count : {0, 3, 8}) {
        EXPECT_EQ(AutomaticLength(6, count, 1), 23 + count);
        EXPECT_EQ(AutomaticLength(26, count, 1), 25 + count);
        EXPECT_EQ(AutomaticLength(26, count, 3), 33 + count);
    }
    EXPECT_EQ(AutomaticLength(6, 12, 1), 31);  // at most 8 data bytes
}

TEST(TestTelegram, CountsOfTheCountedTypesAreLimitedToEight) {
    Fields f = Direct(6, 12);
    // Returns true only when it lowered the count, hence false on the second call.
    EXPECT_TRUE(LimitCount(f));
    EXPECT_EQ(f.count, 8);
    EXPECT_FALSE(LimitCount(f));
    Fields request = Direct(27, 12);
    EXPECT_FALSE(LimitCount(request));  // a request's count is how much to send back
    EXPECT_EQ(request.count, 12);

    // Type 26 otherwise has an empty preview; a negative count is marked instead.
    Fields negative = Direct(26, -1);
    EXPECT_EQ(PreviewText(negative), "???");
}

TEST(TestTelegram, RequestAndConfirmByMessageType) {
    // The types are single values, not ranges: 48 and 50 request while 49 does neither, and 91
    // confirms while 90 does not.
    for (int type : {17, 9, 48, 50}) {
        EXPECT_TRUE(RequestFor(type)) << type;
        EXPECT_FALSE(ConfirmFor(type)) << type;
    }
    for (int type : {80, 81, 84, 87, 91, 98}) {
        EXPECT_FALSE(RequestFor(type)) << type;
        EXPECT_TRUE(ConfirmFor(type)) << type;
    }
    for (int type : {1, 49, 55, 89, 90, 97, 99, 112}) {
        EXPECT_FALSE(RequestFor(type)) << type;
        EXPECT_FALSE(ConfirmFor(type)) << type;
    }
}

// The CRC stands after the payload, over (length - 2) bytes; below a length of 18 there is none.
TEST(TestTelegram, TheCrcFollowsTheTypedLength) {
    Fields f = Direct(2);
    f.byteValue = 0x55;
    // The payload ends at byte 19, yet the typed length makes the CRC cover 23 bytes: the 19 real
    // ones and four zeros. It is still stored at 19 and 20, so the zeros stand for its own place
    // too.
    f.length = 25;
    CTestgerat::Template t = Built(f);
    std::vector<std::uint8_t> covered(t.begin(), t.begin() + 19);
    covered.resize(23, 0);
    const std::uint16_t crc = Crc16(covered.data(), covered.size());
    EXPECT_EQ(Slice(t, 19, 21), (TemplateBytes{crc & 0xFF, crc >> 8}));

    f.length = 17;
    t = Built(f);
    EXPECT_EQ(Slice(t, 19, 39), TemplateBytes(20, 0));
}

TEST(TestTelegram, SendRulesFollowTheTelegramAndTheUnusedByteStays) {
    Fields f = Direct(0);
    f.delay = 0x1234;
    f.active = 1;
    f.triggerOnSentOnly = 1;
    f.fromTriggerNumber = 1;
    f.triggerOffset = 15;
    CTestgerat::Template t{};
    // Built() would start from zeros, so this test brings its own template to show what is kept
    // and what is cleared.
    t[44] = 0x5A;
    t[30] = 0x77;  // stale bytes inside the telegram area are cleared
    ASSERT_TRUE(BuildTemplate(f, t));
    // Delay low byte first at 39 and 40, then a flag byte with 0x80 for active and 0x40 for
    // triggerOnSentOnly, then the trigger number flag and the offset. Byte 44 keeps its 0x5A.
    EXPECT_EQ(Slice(t, 39, 45), (TemplateBytes{0x34, 0x12, 0xC0, 1, 15, 0x5A}));
    EXPECT_EQ(t[30], 0);

    Fields back;
    ReadTemplate(t, back);
    EXPECT_EQ(back.delay, 0x1234);
    EXPECT_EQ(back.active, 1);
    EXPECT_EQ(back.triggerOnSentOnly, 1);
    EXPECT_EQ(back.fromTriggerNumber, 1);
    EXPECT_EQ(back.triggerOffset, 15);
}

// A telegram must end before the send rules: what needs more than 39 bytes is refused and the
// template stays as it was.
TEST(TestTelegram, ATelegramBeyondThirtyNineBytesIsRefused) {
    struct Case {
        int dataType;
        int count;
        int length;  // 0: the automatic one
        int needed;
        bool fits;
    };
    // Both the bytes needed and the typed length must stay within 39: type 26 with 7 data bytes
    // needs 33 + 7 = 40, while data type 0 needs 27 but is refused for its typed length of 40.
    const Case cases[] = {
        {26, 7, 0, 40, false}, {26, 8, 0, 41, false}, {6, 8, 0, 39, true},
        {0, 0, 40, 27, false}, {0, 0, 39, 27, true},  {26, 6, 0, 39, true},
    };
    for (const Case& c : cases) {
        Fields f = Direct(c.dataType, c.count);
        f.msgClass = 3;
        f.length = c.length ? c.length : AutomaticLength(c.dataType, c.count, 3);
        f.delay = 0x0102;
        f.active = 1;
        EXPECT_EQ(BytesNeeded(f), c.needed) << c.dataType << "/" << c.count;
        EXPECT_EQ(FitsTemplate(f), c.fits) << c.dataType << "/" << c.count;

        CTestgerat::Template t{};
        // Each byte of the send rules holds its own index, so a refused build that wrote the delay
        // or flags would show.
        for (int i = 39; i < 45; ++i) t[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        const CTestgerat::Template before = t;
        EXPECT_EQ(BuildTemplate(f, t), c.fits);
        if (!c.fits) {
            EXPECT_EQ(t, before) << c.dataType << "/" << c.count;
        } else {
            EXPECT_EQ(Slice(t, 39, 42), (TemplateBytes{2, 1, 0x80}))
                << c.dataType << "/" << c.count;
        }
    }
}

TEST(TestTelegram, DelayTexts) {
    // A step is 104 us: 9 gives 936 us and 10 gives 1,040 ms. The unit changes at 1000, so 9615 is
    // still 999,960 ms. Digits are cut off, not rounded: 65535 gives 6,81564 s and reads 6,815.
    const std::pair<int, const char*> cases[] = {
        {0, "No Delay (0)"},         {9, "936 us (9)"},        {10, "1,040 ms (10)"},
        {9615, "999,960 ms (9615)"}, {9616, "1,000 s (9616)"}, {65535, "6,815 s (65535)"},
    };
    for (auto [position, text] : cases) EXPECT_EQ(DelayText(position), text) << position;
}
