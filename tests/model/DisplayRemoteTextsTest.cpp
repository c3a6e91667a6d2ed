// The display remote's name widths, hardware line, time-switch output lists and operator code.

#include <gtest/gtest.h>

#include "model/Comp.h"
#include "model/DisplayRemoteTexts.h"
#include "support/TestServices.h"

namespace {

using namespace lcd;

// Checks the text helpers behind the display remote: pixel widths and the cutting of names to fit,
// the character filter, the hardware line, the output choices for time switches and the parsing of
// operator codes. Most of it is table-driven, pairing an input with its exact result. The name
// tests build on the width table, since a cut depends on the summed character widths.
struct WidthCase {
    const char* text;
    int width;
};

class LcdWidthTest : public testing::TestWithParam<WidthCase> {};

TEST_P(LcdWidthTest, SumOfTheCharacterWidths) {
    EXPECT_EQ(LcdTextWidth(GetParam().text), GetParam().width) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LcdWidthTest,
    testing::Values(WidthCase{"", 0}, WidthCase{"Ä&m", 12 + 12 + 13},
                    WidthCase{"WWWWWWWWWWWWWWWWWWW", 304}, WidthCase{"IIIIIIIIIIIIIIIIIII", 57},
                    WidthCase{",.:;Iil", 21}, WidthCase{"!()/j", 25}, WidthCase{"°\"*-=rt", 42},
                    WidthCase{"fu", 14}, WidthCase{" #$eksvxz{|}", 96},
                    WidthCase{"EPSXZy", 60}, WidthCase{"ÖÜBCDGHKNOQTUY", 154},
                    WidthCase{"ÄAMRV", 60}, WidthCase{"w%", 30},
                    // everything else is 9 wide: digits, other letters, small umlauts, ß
                    WidthCase{"09aäöüßbcdghnopq", 144}));

TEST(LcdName, AWideNameIsCutUntilItFits) {
    struct Case {
        std::string name;
        std::string after;
    };
    const std::string w19(19, 'W');
    // Characters go from the end until the rest fits: seven W are 112, an eighth would make 128.
    // In the mixed row, dropping "a" leaves 136, still too wide, so an "A" goes too.
    for (const Case& c : {
             Case{w19, std::string(7, 'W')},
             Case{std::string(19, 'I'), std::string(19, 'I')},
             Case{std::string(7, 'W') + "AAa", std::string(7, 'W') + "A"},  // 145 -> 124
             Case{"", ""},
         }) {
        EXPECT_EQ(CutToDisplayWidth(c.name), c.after) << c.name;
        EXPECT_LE(LcdTextWidth(CutToDisplayWidth(c.name)), kMaxNameWidth);
    }
}

TEST(LcdName, TheLimitIs127Pixels) {
    const std::string w7(7, 'W');
    const std::string width127 = w7 + "r" + "r" + "I";  // 112 + 6 + 6 + 3
    const std::string width128 = w7 + "ee";             // 112 + 8 + 8
    // The widths are confirmed first; without exactly 127 and 128 the two cuts below would not
    // test the limit.
    ASSERT_EQ(LcdTextWidth(width127), 127);
    ASSERT_EQ(LcdTextWidth(width128), 128);
    EXPECT_EQ(CutToDisplayWidth(width127), width127);
    EXPECT_EQ(CutToDisplayWidth(width128), w7 + "e");
}

TEST(LcdName, CharactersOutsideTheCodePageAreDropped) {
    EXPECT_TRUE(FitsDisplayCodePage("Küche 1?"));
    EXPECT_FALSE(FitsDisplayCodePage("Ł"));
    // Only Ł goes. The € is kept, and so is a typed question mark, which must not be mistaken for
    // a replacement character.
    EXPECT_EQ(DropForeignCharacters("Łampe ?€"), "ampe ?€");
    // The emoji takes several code units in UTF-8 or UTF-16 and has to vanish as a whole, leaving
    // no fragment between the letters.
    EXPECT_EQ(DropForeignCharacters("Kü😀che"), "Küche");
}

TEST(DisplayRemoteHardware, LetterFormUpTo25AndDottedFrom26) {
    struct Case {
        std::array<std::int32_t, 4> h;
        std::int32_t h4;
        const char* text;
    };
    // The second number becomes a letter counted from a = 0, so 2 gives c and 25 gives z. Outside
    // 0 to 25, negatives included, it is printed as a number between dots. The fourth number and
    // field16 form the bracketed pair.
    for (const Case& c : {Case{{1, 2, 3, 4}, 5, "  HW: 1c.3 (4.5)"},
                          Case{{1, 26, 3, 4}, 5, "  HW: 1.26.3 (4.5)"},
                          Case{{2, 0, 1, 0}, 0, "  HW: 2a.1 (0.0)"},
                          Case{{2, 25, 1, 0}, 0, "  HW: 2z.1 (0.0)"},
                          Case{{2, -1, 1, 0}, 0, "  HW: 2.-1.1 (0.0)"}}) {
        CFBDisplay display;
        display.secondVersion = c.h;
        display.field16 = c.h4;
        EXPECT_EQ(HardwareText(display), c.text);
    }
}

TEST(DisplayRemoteTimeSwitch, OutputsWithATargetThenNone) {
    CComp remote(TestServices(), 50, 0x30001, true, 0);
    remote.fbDisplay.ResetToDefaults(DefaultCodes::Bare());
    std::vector<OutputChoice> choices = TimeSwitchOutputChoices(remote);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].text, "-------------");
    EXPECT_EQ(choices[0].output, 255);
    // Output 3 has no target yet, so the lookup falls back to position 0, here the "none" entry.
    EXPECT_EQ(ChoiceIndexOf(choices, 3), 0);

    // Output 11 is used below, so at least 12 entries must exist.
    ASSERT_GE(remote.targetEntries.size(), 12u);
    remote.SetTarget(TestState(), 3, 0x40001, 0x40001, 0, 0);
    remote.SetTarget(TestState(), 11, 0x40002, 0x40002, 0, 0);
    remote.fbDisplay.outputs[3]->name = "Licht";
    choices = TimeSwitchOutputChoices(remote);
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].text, "Licht");
    EXPECT_EQ(choices[0].output, 3);
    // The label counts from 1 while the stored output counts from 0.
    EXPECT_EQ(choices[1].text, "Gerät 12");
    EXPECT_EQ(choices[1].output, 11);
    EXPECT_EQ(choices[2].output, 255);
    // The result is a position in the list, not an output number: output 11 sits second, and 255,
    // for none, comes last.
    EXPECT_EQ(ChoiceIndexOf(choices, 11), 1);
    EXPECT_EQ(ChoiceIndexOf(choices, 255), 2);
    EXPECT_EQ(ChoiceIndexOf(choices, 5), 0);  // no longer offered: the first
}

// A code is all digits; anything else is no code at all, never the digits it begins with.
TEST(DisplayRemoteOperatorCode, OnlyDigitsMakeACode) {
    struct Case {
        const char* typed;
        std::optional<std::int32_t> code;
    };
    // Empty input is code 0, not a failure, and leading zeros carry no weight. Ten digits are
    // refused although 1234567890 would fit in 32 bits, so length decides rather than overflow.
    // Signs and leading blanks, which std::stoi would accept, are refused as well.
    for (const Case& c :
         {Case{"12", 12}, Case{"0012", 12}, Case{"9157", 9157}, Case{"", 0},
          Case{"999999999", 999999999}, Case{"1234567890", std::nullopt},
          Case{"12a4", std::nullopt}, Case{"12o4", std::nullopt}, Case{"1 23", std::nullopt},
          Case{"x", std::nullopt}, Case{"x1", std::nullopt}, Case{"-5", std::nullopt},
          Case{"+5", std::nullopt}, Case{" 12", std::nullopt}}) {
        EXPECT_EQ(ParseOperatorCode(c.typed), c.code) << c.typed;
    }
}

}  // namespace
