// Divo-Zovavez texts in the device's character sets.

#include <gtest/gtest.h>

#include "images/DeviceText.h"
#include "images/RoomManagerImage.h"
#include "images/RoomManagerImageTestUtil.h"
#include "support/TestServices.h"

namespace device_text_test {

using namespace rmimagetest;

namespace {

// One row writes "a" plus text for a variant and version, then checks three things: the byte the
// letter became, the text read back, and whether the shared replacement flag was raised. The same
// letter may need several rows, since "č" is 0x28 at version 35 but 0x8D at version 36.
struct CharsetCase {
    std::int32_t variant;
    std::int32_t version;
    const char* text;
    std::uint8_t written;
    const char* readBack;
    bool replaced;
};

// clang-format off
const CharsetCase kCharsetCases[] = {
    {3,   35, "č", 0x28, "č", false},  // older fonts kept it on '('
    {3,   36, "č", 0x8D, "č", false},
    {3,   35, "Ď", 0x29, "Ď", false},
    {3,   37, "Ž", 0x7B, "Ž", false},  // translated onto '{', which stays
    {7,   37, "Ś", 0xF5, "Ś", false},
    {7,   37, "ć", 0x5B, "ć", false},
    {9,   37, "ő", 0x5F, "ő", false},
    {10,  37, "Ş", 0xA4, "Ş", false},  // Romanian letters of code page 1250
    {14,  37, "ğ", 0xA3, "ğ", false},  // code page 1254
    {15,  37, "Ж", 0x85, "Ж", false},  // code page 1251
    {15,  37, "я", 0xC2, "я", false},
    {8,   37, "Æ", 0xA1, "Æ", false},
    {255, 37, "ä", 0xE4, "ä", false},  // the file code page as it stands
    {12,  37, "[", 0x20, " ", true},
    {3,   37, "_", 0x20, " ", true},
    {255, 37, "}", 0x20, " ", true},
    {0,   37, "^", 0x20, " ", true},
};
// clang-format on

TEST_F(RoomManagerImageTest, CharacterSetsWriteAndReadTheirLetters) {
    for (const CharsetCase& k : kCharsetCases) {
        CComp& rm = RoomManager(k.version, k.variant);
        // The flag lives in the shared test state, so it is cleared before the write. The check
        // further down then speaks for this row alone and not for a replacement made by an earlier
        // one.
        ClearCharactersReplaced(TestState());
        ASSERT_TRUE(ImagePutDeviceString(TestState(), rm, k.variant, rm.parameterImage,
                                         std::string("a") + k.text, 100, 4));
        const std::string what = std::to_string(k.variant) + " " + k.text;
        // The two-letter text takes two bytes and the rest of the four-byte field is zero. A
        // letter left as UTF-8 would take two bytes after the 'a' and show up here.
        EXPECT_EQ(Hex(ImageBytesAt(rm, 100, 4)), Hex({'a', k.written, 0, 0})) << what;
        EXPECT_EQ(WereCharactersReplaced(TestState()), k.replaced) << what;
        EXPECT_EQ(ImageGetDeviceString(rm, k.variant, rm.parameterImage, 100, 4),
                  std::string("a") + k.readBack)
            << what;
    }
}

// Runs the full image builder instead of the string writer, so the character set has to come from
// the component's own variant 3 and version 36. The "ě" becomes 0x8C and each bracket becomes a
// blank, which raises the flag.
TEST_F(RoomManagerImageTest, TheBuilderWritesTextsInTheConfigurationsCharacterSet) {
    CComp& rm = RoomManager(36, 3);
    rm.roomManager.outputs[0]->name = "Kuchyně [1]";
    BuildRoomManagerImage(TestServices(), rm);
    // The eleven characters take one byte each, and the terminating zero follows at 9012.
    EXPECT_EQ(Hex(ImageBytesAt(rm, 9001, 12)),
              Hex({'K', 'u', 'c', 'h', 'y', 'n', 0x8C, ' ', ' ', '1', ' ', 0}));
    EXPECT_TRUE(WereCharactersReplaced(TestState()));
}

// Reads may be cut short but writes may not: reading 20 characters at address 2 of a four-byte
// image gives the two that exist, while writing a 20-byte field there is refused.
TEST_F(RoomManagerImageTest, ReadingStopsAtTheWidthAndAtTheEndOfTheImage) {
    CComp& rm = RoomManager(37);
    const Bytes image = {'A', 'B', 'C', 'D'};
    EXPECT_EQ(ImageGetDeviceString(rm, 255, image, 0, 3), "ABC");
    EXPECT_EQ(ImageGetDeviceString(rm, 255, image, 2, 20), "CD");
    EXPECT_EQ(ImageGetDeviceString(rm, 255, image, 9, 20), "");
    Bytes small(4, kFiller);
    EXPECT_FALSE(ImagePutDeviceString(TestState(), rm, 255, small, "Name", 2, 20));
    // A refused write must not leave a partial text behind, so even the two bytes that would have
    // fitted keep the filler.
    EXPECT_EQ(small, Bytes(4, kFiller));
}

}  // namespace

}  // namespace device_text_test
