/*
 * Checks the stored records of the modem's general settings, call settings, alarms and text
 * templates. Helpers fill an object with distinct numbers, and the tests compare its record with a
 * hand-made layout, read that layout back, and compare the record of a copy. The order of fields
 * in a record is not the order of the members, and the changed flag sits in the second head word.
 * Other tests cover the factory codes, the waiting time and what happens with places outside the
 * five phone book entries or callers.
 */
#include <gtest/gtest.h>

#include "roommanager/RMBluetoothAlarm.h"
#include "roommanager/RMBluetoothAllg.h"
#include "roommanager/RMBluetoothAnruf.h"
#include "roommanager/RMBluetoothTextvorlagen.h"
#include "roommanager/ScopedSettings.h"
#include "support/ArchiveTestUtil.h"

namespace {

// The numbers run from 11 to 20 in member order, so a record showing 16, 18, 17 reveals at once
// which fields are stored out of turn.
CRMBluetoothAllg DistinctModem() {
    CRMBluetoothAllg m;
    m.smsControl = 11;
    m.visible = 12;
    m.passkeyGenerated = 13;
    m.flagsBySms = 14;
    m.shadingBySms = 15;
    m.answerOnError = 16;
    m.phoneChoice = 17;
    m.smsPerDay = 18;
    m.maker = 19;
    m.model = 20;
    m.smsPassword = "geheim";
    m.passkey = "4711";
    for (int i = 0; i < 5; ++i) {
        m.phoneBook[i].name = "Name " + std::to_string(i);
        m.phoneBook[i].number = "0170" + std::to_string(i);
    }
    m.changed = 1;
    return m;
}

// Three groups of numbers, the twenties for the action, the thirties for the callers and the
// forties for the rest, make it visible which group a misplaced word came from.
CRMBluetoothAnruf DistinctCalls() {
    CRMBluetoothAnruf c;
    c.actionEnabled = 21;
    c.actionSelections = {22, 23, 24};
    c.callers = {31, 32, 33, 34, 35};
    c.duration = 40;
    c.signalEnabled = 41;
    c.eventSelections = {42, 43, 44};
    c.numberToCall = 45;
    c.changed = 1;
    return c;
}

// The changed flag is stored twice, in the second head word and after the duration, and both can
// be set apart here. The signal flag precedes the action flag, and the three event selections
// precede the action selections.
Bytes CallRecord(std::int64_t firstChanged, std::int64_t secondChanged) {
    return Cat({Dwords({0, firstChanged, 0, 0}),
                Dwords({41, 21, 42, 43, 44, 22, 23, 24, 45, 40, secondChanged}),
                Dwords({31, 32, 33, 34, 35}), Zeros(4 * (10 + 2 + 8)), Zeros(4)});
}

}  // namespace

// --- general modem settings ---

TEST(RMBluetoothAllg, DefaultsUseTheFactoryCodeForPasswordAndPasskey) {
    // The test stores no codes in these settings, and both texts then come out as 9517.
    rmtest::ScopedSettings settings;
    const CRMBluetoothAllg m;
    EXPECT_EQ(m.smsPassword, "9517");
    EXPECT_EQ(m.passkey, "9517");
    EXPECT_EQ(m.maker, 39321);
    EXPECT_EQ(m.model, 39321);
    EXPECT_EQ(m.smsPerDay, 50);
    EXPECT_EQ(m.passkeyGenerated, 1);
    EXPECT_EQ(m.phoneChoice, 1);
    EXPECT_EQ(m.changed, 0);
}

TEST(RMBluetoothAllg, FactoryCodesComeFromTheSettings) {
    rmtest::ScopedSettings settings;
    // The two codes have keys of their own and are given different values, so a mix-up of password
    // and passkey would fail.
    settings.store.SetString("RM-SMS-Passwort", "2468");
    settings.store.SetString("RM-BT-Passkey", "1357");
    // Built after both strings are stored, so that it can pick them up; the modem object then
    // takes its texts from it and not from a fixed default.
    const DefaultCodes codes(settings.store);
    const CRMBluetoothAllg m(codes);
    EXPECT_EQ(m.smsPassword, "2468");
    EXPECT_EQ(m.passkey, "1357");
    EXPECT_EQ(CRMBluetoothAllg::DefaultPasskey(codes), "1357");
}

TEST(RMBluetoothAllg, DefaultRecordMatchesHandLayout) {
    rmtest::ScopedSettings settings;
    // Zeros(10) after the head is the empty phone book: five entries with two empty strings of one
    // byte each. Among the ten words, 50 is the daily number of messages and the 1 after it the
    // phone choice.
    const Bytes expected = Cat(
        {Dwords({0, 0, 0, 0}), Zeros(10), Zeros(16), ArString("9517"), ArString("9517"), Zeros(4),
         Dwords({0, 0, 1, 0, 0, 50, 1, 39321, 39321, 0}), Zeros(4 * (4 + 2 + 8)), Zeros(10)});
    EXPECT_EQ(Hex(RecordBytes(CRMBluetoothAllg())), Hex(expected));
}

TEST(RMBluetoothAllg, RecordOrderWithDistinctValues) {
    Bytes phoneBook;
    // An entry is stored as its name followed at once by its number, not as five names and then
    // five numbers.
    for (int i = 0; i < 5; ++i) {
        phoneBook = Cat({phoneBook, ArString("Name " + std::to_string(i)),
                         ArString("0170" + std::to_string(i))});
    }
    // Members 1, 2, 3, 4, 6, 8, 7, 9, 10, 5.
    const Bytes expected = Cat(
        {Dwords({0, 1, 0, 0}), phoneBook, Zeros(16), ArString("geheim"), ArString("4711"), Zeros(4),
         Dwords({11, 12, 13, 14, 16, 18, 17, 19, 20, 15}), Zeros(4 * (4 + 2 + 8)), Zeros(10)});
    EXPECT_EQ(Hex(RecordBytes(DistinctModem())), Hex(expected));

    // Reading is tested on the hand-made bytes, so it does not rely on the writer being right.
    CRMBluetoothAllg read;
    ReadRecord(read, expected);
    EXPECT_EQ(Hex(RecordBytes(read)), Hex(expected));
    // These three are stored out of member order: smsPerDay comes before phoneChoice, and
    // shadingBySms is the last of the ten words.
    EXPECT_EQ(read.shadingBySms, 15);
    EXPECT_EQ(read.smsPerDay, 18);
    EXPECT_EQ(read.phoneChoice, 17);
    EXPECT_EQ(read.smsPassword, "geheim");
    EXPECT_EQ(read.PhoneBookNumber(4), "01704");
}

TEST(RMBluetoothAllg, CopyTakesEveryMember) {
    CRMBluetoothAllg copy;
    // The source differs from a new object in its numbers, texts and phone book, so a forgotten
    // member would keep its default and show in the record.
    copy.CopyFrom(DistinctModem());
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(RecordBytes(DistinctModem())));
}

TEST(RMBluetoothAllg, PhoneBookEntryIsPresentWithANumberOfTwoCharactersOrMore) {
    CRMBluetoothAllg m;
    m.SetTargetNumber("", 0);
    m.SetTargetNumber("1", 1);
    m.SetTargetNumber("11", 2);
    // A check on the byte length would count two and accept this entry, so the limit has to be
    // applied to characters.
    m.SetTargetNumber("ü", 3);  // one character, two bytes of UTF-8
    EXPECT_FALSE(m.IsPhoneBookEntryPresent(0));
    EXPECT_FALSE(m.IsPhoneBookEntryPresent(1));
    EXPECT_TRUE(m.IsPhoneBookEntryPresent(2));
    EXPECT_FALSE(m.IsPhoneBookEntryPresent(3));
}

TEST(RMBluetoothAllg, PhoneBookIndexOutsideTheFiveEntriesIsIgnored) {
    CRMBluetoothAllg m;
    // The whole record is kept for comparison, because a write past the five entries could also
    // land in a member other than the phone book.
    const Bytes before = RecordBytes(m);
    m.SetTargetName("x", 5);
    m.SetTargetNumber("0170", -1);
    EXPECT_EQ(Hex(RecordBytes(m)), Hex(before));
    // Reading outside the range gives an empty text, or no entry, instead of failing.
    EXPECT_EQ(m.PhoneBookName(5), "");
    EXPECT_FALSE(m.IsPhoneBookEntryPresent(-1));
}

// --- call settings ---

TEST(RMBluetoothAnruf, DefaultRecordMatchesHandLayout) {
    // The number to call and the five callers start at -1, while the other fields start at 0.
    const CRMBluetoothAnruf c;
    const Bytes expected = Cat({Dwords({0, 0, 0, 0}), Dwords({0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0}),
                                Dwords({-1, -1, -1, -1, -1}), Zeros(4 * (10 + 2 + 8)), Zeros(4)});
    EXPECT_EQ(Hex(RecordBytes(c)), Hex(expected));
}

TEST(RMBluetoothAnruf, RecordOrderWithDistinctValues) {
    EXPECT_EQ(Hex(RecordBytes(DistinctCalls())), Hex(CallRecord(1, 1)));
    CRMBluetoothAnruf read;
    ReadRecord(read, CallRecord(1, 1));
    EXPECT_EQ(Hex(RecordBytes(read)), Hex(CallRecord(1, 1)));
    EXPECT_EQ(read.signalEnabled, 41);
    EXPECT_EQ(read.eventSelections[2], 44);
    EXPECT_EQ(read.Caller(4), 35);
}

TEST(RMBluetoothAnruf, TheLaterOfTheTwoChangedValuesCounts) {
    // Both orders are needed: 0,1 giving 1 rules out that the first value wins, and 1,0 giving 0
    // rules out that the two are combined.
    const struct { int first, second; } cases[] = {{0, 1}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.second));
        CRMBluetoothAnruf read;
        ReadRecord(read, CallRecord(c.first, c.second));
        EXPECT_EQ(read.changed, c.second);
    }
}

// The caller numbers, both selection lists and the single values differ from a new object's, so
// the comparison covers them together.
TEST(RMBluetoothAnruf, CopyTakesEveryMember) {
    CRMBluetoothAnruf copy;
    copy.CopyFrom(DistinctCalls());
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(RecordBytes(DistinctCalls())));
}

TEST(RMBluetoothAnruf, CallerPlacesOutsideTheFiveAreNoEntry) {
    CRMBluetoothAnruf c;
    // Place 2 is valid and takes the entry 4. Place 5 is one past the end, so setting it has no
    // effect and reading it gives kNoEntry.
    c.SetCaller(2, 4);
    c.SetCaller(5, 1);
    EXPECT_EQ(c.Caller(2), 4);
    EXPECT_EQ(c.Caller(5), CRMBluetoothAnruf::kNoEntry);
    EXPECT_EQ(c.Caller(-1), CRMBluetoothAnruf::kNoEntry);
}

// --- alarms ---

TEST(RMBluetoothAlarm, WaitingTimeIsMinutesTimesSixtyAndThirtySecondsForZero) {
    // Zero minutes does not mean no waiting but half a minute; from 1 on the result is minutes
    // times 60, so 120 gives 7200.
    const struct { int minutes, seconds; } cases[] = {{0, 30}, {1, 60}, {5, 300}, {120, 7200}};
    for (const auto& c : cases) {
        EXPECT_EQ(CRMBluetoothAlarm::WaitingSeconds(c.minutes), c.seconds) << c.minutes;
    }
}

TEST(RMBluetoothAlarm, DefaultRecordMatchesHandLayout) {
    // The two 300s are the waiting times of the first and second stage, equal to what
    // WaitingSeconds gives for five minutes.
    const Bytes expected = Cat({Dwords({0, 0, 0, 0}), Dwords({0, 0, 0, 0, 0, 0}),
                                Dwords({0, 300, 0, 0, 300, 0}), Zeros(4 * (10 + 2 + 8)), Zeros(4)});
    EXPECT_EQ(Hex(RecordBytes(CRMBluetoothAlarm())), Hex(expected));
}

TEST(RMBluetoothAlarm, RecordHoldsMembersOneToTwelveInOrder) {
    CRMBluetoothAlarm a;
    // Each member holds its own number, so the record has to read 1 to 12. The changed flag is
    // found in the head alone, unlike in the call settings.
    a.enabled = 1;
    a.selections = {2, 3, 4, 5, 6};
    a.firstWaitForConfirmation = 7;
    a.firstWaitingSeconds = 8;
    a.firstFurtherNumber = 9;
    a.secondWaitForConfirmation = 10;
    a.secondWaitingSeconds = 11;
    a.secondFurtherNumber = 12;
    a.changed = 1;
    const Bytes expected =
        Cat({Dwords({0, 1, 0, 0}), Dwords({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
             Zeros(4 * (10 + 2 + 8)), Zeros(4)});
    EXPECT_EQ(Hex(RecordBytes(a)), Hex(expected));
    ExpectRoundTrip(a);

    // A new alarm already holds 300 in both waiting times, so 8 and 11 in the copy prove that they
    // were taken over.
    CRMBluetoothAlarm copy;
    copy.CopyFrom(a);
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(expected));
}

// --- text templates ---

TEST(RMBluetoothTextvorlagen, NewTemplateIsNamedByIndex) {
    // The index counts from 0 and the name from 1; without an index the name is a placeholder.
    EXPECT_EQ(CRMBluetoothTextvorlagen(1).name, "Textvorlage 2");
    EXPECT_EQ(CRMBluetoothTextvorlagen().name, "???");
}

TEST(RMBluetoothTextvorlagen, DefaultRecordMatchesHandLayout) {
    // The single word after the name is eighthValue, and Zeros(6) stands for the six empty texts.
    const Bytes expected = Cat({Dwords({0, 0, 0, 0}), ArString("Textvorlage 2"), Dwords({0}),
                                Zeros(6), Zeros(8), Zeros(4 * (8 + 2 + 2)), Zeros(2)});
    EXPECT_EQ(Hex(RecordBytes(CRMBluetoothTextvorlagen(1))), Hex(expected));
}

TEST(RMBluetoothTextvorlagen, RecordReadBackKeepsChangedAndTexts) {
    CRMBluetoothTextvorlagen t(0);
    t.name = "Alarm";
    t.eighthValue = 8;
    // Text places run from 0 to 5 and the labels from 1 to 6, so Text(5) must give "Teil 6".
    for (int i = 0; i < 6; ++i) t.SetText(i, "Teil " + std::to_string(i + 1));
    t.changed = 1;
    const Bytes expected =
        Cat({Dwords({0, 1, 0, 0}), ArString("Alarm"), Dwords({8}), ArString("Teil 1"),
             ArString("Teil 2"), ArString("Teil 3"), ArString("Teil 4"), ArString("Teil 5"),
             ArString("Teil 6"), Zeros(8), Zeros(4 * (8 + 2 + 2)), Zeros(2)});
    EXPECT_EQ(Hex(RecordBytes(t)), Hex(expected));

    CRMBluetoothTextvorlagen read;
    ReadRecord(read, expected);
    EXPECT_EQ(read.changed, 1);
    EXPECT_EQ(read.Text(5), "Teil 6");
    EXPECT_EQ(Hex(RecordBytes(read)), Hex(expected));

    // Built with another index, so its own name "Textvorlage 3" has to be replaced by the copied
    // one.
    CRMBluetoothTextvorlagen copy(2);
    copy.CopyFrom(t);
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(expected));
}
