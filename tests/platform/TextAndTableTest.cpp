/*
 * Checks the platform helpers below the dialogs: single-byte text conversion, the string table,
 * printf-style formatting, message boxes, the millisecond clock and the CRC. The tests share no
 * fixture and may run in any order. Texts are written as UTF-8 and the code page bytes as hex
 * escapes, so a conversion is compared with fixed bytes as well as with its own way back. Messages
 * go through the Ui of the test services, where a ScriptedUi answers and records them.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"

TEST(TextCodec, Windows1252RoundTrip) {
    const std::string text = "Größe: 5 € – Küche";
    const std::string bytes = ToSingleByte(text);
    // The literal is split because a hex escape swallows the hex digits that follow it: "\xDFe"
    // and "\xFCche" would be read as one longer escape.
    EXPECT_EQ(bytes, "Gr\xF6\xDF" "e: 5 \x80 \x96 K\xFC" "che");
    EXPECT_EQ(FromSingleByte(bytes), text);
    // The length is that of the converted text: 18 bytes here, although the UTF-8 source takes 25.
    EXPECT_EQ(SingleByteLength(text), bytes.size());
}

TEST(TextCodec, UnmappableAndMalformedBecomeQuestionMarks) {
    // The two bytes of the unfinished sequence together give one question mark, not two.
    EXPECT_EQ(ToSingleByte("a\xE2\x82"), "a?");       // cut sequence
    EXPECT_EQ(ToSingleByte("Ж"), "?");                // not in 1252
    EXPECT_EQ(ToSingleByte("Ж", CodePage::Cp1251), "\xC6");
    EXPECT_EQ(FromSingleByte("\x8A", CodePage::Cp1250), "Š");
    EXPECT_EQ(FromSingleByte("\xD0", CodePage::Cp1254), "Ğ");
}

// The first letter a code page cannot hold is named as the user typed it; whatever the check
// lets pass comes back from the code page unchanged.
TEST(TextCodec, FirstUnrepresentableNamesTheLetterTheCodePageLacks) {
    const struct {
        const char* text;
        CodePage cp;
        const char* letter;
    } cases[] = {
        {"Licht שלום", CodePage::Cp1252, "ש"},
        {"Küche € 5 ?", CodePage::Cp1252, ""},
        {"Łódź", CodePage::Cp1252, "Ł"},
        {"Łódź", CodePage::Cp1250, ""},
        {"Příjezd", CodePage::Cp1254, "ř"},
        {"Işık", CodePage::Cp1252, "ş"},
        {"Işık", CodePage::Cp1254, ""},
        {"Кухня", CodePage::Cp1250, "К"},
        {"Кухня", CodePage::Cp1251, ""},
        {"Grüße 😀", CodePage::Cp1252, "😀"},
        {"a\xE2\x82", CodePage::Cp1252, "\xEF\xBF\xBD"},  // cut sequence
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FirstUnrepresentable(c.text, c.cp), c.letter);
        // The way back is checked only where the whole text fits; in the other rows a question
        // mark would replace a letter. The row with a real "?" shows that one is not mistaken for
        // a replacement.
        if (*c.letter == 0) {
            EXPECT_EQ(FromSingleByte(ToSingleByte(c.text, c.cp), c.cp), c.text);
        }
    }
}

TEST(TextCodec, TruncateCountsSingleBytes) {
    // The limit counts bytes of the code page, so 2 keeps two umlauts, which are four bytes of
    // UTF-8.
    EXPECT_EQ(TruncateSingleByte("äöüß", 2), "äö");
    EXPECT_EQ(TruncateSingleByte("abc", 5), "abc");
}

TEST(StringTable, TextsLoadWithEscapesAndNoConflicts) {
    EXPECT_EQ(LoadString(57344), "Tarvo RF-System");
    EXPECT_EQ(LoadString(128).substr(0, 17), "Tarvo RF-System\n\n");
    EXPECT_EQ(LoadString(1), "");
    // The message after << is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(StringTableProblems().empty()) << StringTableProblems().front();
}

TEST(Format, PrintfStyleWithStrings) {
    const std::string name = "Küche";
    EXPECT_EQ(Format(std::string("%s hat %d Kanäle (%02X)"), name, 4, 0xAB),
              "Küche hat 4 Kanäle (AB)");
}

TEST(UiSeam, MessagesGoThroughTheServicesUi) {
    // Messages reach this object without its being passed on, so it must exist before the first
    // call and outlive the last.
    ScriptedUi ui;
    ui.Answer(IDNO);
    EXPECT_EQ(ShowMessage(UiOf(TestServices()), 57344, MB_YESNO), IDNO);
    EXPECT_EQ(ShowText(UiOf(TestServices()), "frei", MB_OKCANCEL), IDOK);  // script empty: first button
    ASSERT_EQ(ui.calls.size(), 2u);
    EXPECT_EQ(ui.calls[0].stringId, 57344);
    EXPECT_EQ(ui.calls[0].text, "Tarvo RF-System");
    EXPECT_EQ(ui.calls[1].type, unsigned{MB_OKCANCEL});
}

TEST(Clock, MeasuresAndWrapsUnsigned) {
    const auto steadyStart = std::chrono::steady_clock::now();
    const std::uint32_t start = NowMs();
    DelayMs(20);
    const std::uint32_t elapsed = ElapsedMs(start);
    // The steady clock is read before NowMs() and again after ElapsedMs(), so its span encloses
    // the measured one.
    const auto steadyElapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - steadyStart);
    EXPECT_GE(elapsed, 20u);
    // It counts the same time as the system's steady clock, in whole milliseconds.
    EXPECT_LE(elapsed, static_cast<std::uint32_t>(steadyElapsed.count()) + 1);
    // Differences across the 32-bit wrap stay small.
    const std::uint32_t before = 0xFFFFFFF0u, after = 0x10u;
    // 16 steps lead up to the wrap and 16 beyond it, so the unsigned difference is 32.
    EXPECT_EQ(after - before, 0x20u);
}

#include "platform/Crc16.h"

TEST(Crc16, CheckValueAndSelfCheck) {
    const std::string digits = "123456789";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(digits.data());
    EXPECT_EQ(Crc16(bytes, digits.size()), 0x2189);
    std::vector<std::uint8_t> withCrc(bytes, bytes + digits.size());
    // The CRC is appended low byte first; in this order the CRC over data and CRC together comes
    // out as 0.
    withCrc.push_back(0x89);
    withCrc.push_back(0x21);
    EXPECT_EQ(Crc16(withCrc.data(), withCrc.size()), 0);
    EXPECT_EQ(Crc16(nullptr, 0), 0);
}
