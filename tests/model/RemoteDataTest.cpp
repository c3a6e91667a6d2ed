// Display remote (with its outputs and time switches) and alarm remote data.

#include <gtest/gtest.h>

#include <algorithm>

#include "model/FBAlarm.h"
#include "model/FBDisplay.h"
#include "platform/Settings.h"
#include "support/ArchiveTestUtil.h"
#include "support/ServiceSlot.h"

namespace {

// Builds a string as one length byte followed by its characters, without a terminator, so it suits
// short texts only: {'a', 'b'} becomes 02 61 62.
Bytes Text(std::initializer_list<std::uint8_t> singleBytes) {
    Bytes out(singleBytes.size() + 1);
    out[0] = static_cast<std::uint8_t>(singleBytes.size());
    std::copy(singleBytes.begin(), singleBytes.end(), out.begin() + 1);
    return out;
}

// "Gerät <n>" in the file's single-byte form.
Bytes OutputName(int n) {
    Bytes digits;
    for (char c : std::to_string(n)) digits.push_back(static_cast<std::uint8_t>(c));
    // The umlaut takes one byte, 0xE4, in the record, so the length byte for output 12 is 8: six
    // fixed bytes plus two digits.
    Bytes name = {'G', 'e', 'r', 0xE4, 't', ' '};
    name.insert(name.end(), digits.begin(), digits.end());
    return Cat({Bytes{static_cast<std::uint8_t>(name.size())}, name});
}

// The second leading DWORD is the changed flag. After the name and two more DWORDs come field2,
// visible and field3, which makes a new output visible by default.
Bytes OutputRecord(const Bytes& name) {
    return Cat(
        {Dwords({0, 0, 0}), name, Dwords({0, 0}), Dwords({0, 1, 0}), Zeros(4 + 16), Zeros(2)});
}

// Each of the seven days starts with one range from 6:00 to 22:00, stored as start hour, start
// minute, end hour and end minute. The 80 zero bytes after it bring a day to 96 bytes.
Bytes ProgrammeRecord() {
    Bytes out = Cat({Dwords({0, 0, 0, 0}), Zeros(2), Dwords({10, 10, 10})});
    for (int day = 0; day < 7; ++day) out = Cat({out, Dwords({6, 0, 22, 0}), Zeros(16 + 64)});
    return out;
}

// n is the number shown in the name, one more than the constructor's index. It is turned into a
// single character, so it must stay between 0 and 9.
Bytes TimeSwitchRecord(int n) {
    return Cat({Dwords({0, 0, 0, 0}),
                Text({'U', 'h', 'r', ' ', static_cast<std::uint8_t>('0' + n)}),
                Dwords({0, 0, 0, 255, 1, 0}), Zeros(4 + 16), Zeros(2), ProgrammeRecord()});
}

// A new-class tag: 0xFFFF, schema 1, the class name.
Bytes ClassTag(const std::string& name) {
    // The class name has a 16-bit length here, unlike the one-byte length in front of ordinary
    // strings, and it also ends without a terminator.
    Bytes out = Cat({LE16(0xFFFF), LE16(1), LE16(static_cast<std::uint16_t>(name.size()))});
    out.insert(out.end(), name.begin(), name.end());
    return out;
}

// Everything before the two entry lists. The second group holds autoDaylightSaving, operatorCode,
// alwaysAskCode and backlightSeconds; the final two bytes are empty strings, the first being text.
// Callers must append both list counts to get a complete record.
Bytes DisplayHead(std::int64_t operatorCode) {
    return Cat({Dwords({1, 0, 0, 0}), Dwords({0, operatorCode, 0, 30}), Zeros(20), Zeros(16),
                Zeros(32 + 4 + 16), Zeros(2)});
}

std::unique_ptr<CFBDisplay> ReadDisplay(const Bytes& bytes) {
    auto display = std::make_unique<CFBDisplay>();
    ReadRecord(*display, bytes);
    return display;
}

// The operator code setting for the duration of a test.
class ScopedSettings {
public:
    Settings& settings() { return settings_; }

private:
    Settings settings_;
    // Must stay declared after settings_, whose address it takes. Members are destroyed in reverse
    // order, so the slot goes away while the Settings object it points to still exists.
    const ServiceSlot<Settings*> inForce_{&ProgramServices::settings, &settings_};
};

}  // namespace

// --- entries ---

TEST(FBDisplayEntries, NumberedAndLoadingConstructors) {
    // The constructor takes a zero-based index but names count from one, so index 11 gives number
    // 12. The default constructor, meant for loading, leaves the placeholder name checked at the
    // end.
    const CFB_LCDAusgang output(11);
    EXPECT_EQ(output.name, "Gerät 12");
    EXPECT_EQ(output.changed, 0);
    EXPECT_EQ(output.visible, 1);
    EXPECT_EQ(output.field2, 0);
    EXPECT_EQ(output.field3, 0);
    const CFB_LCDSchaltuhr timeSwitch(0);
    EXPECT_EQ(timeSwitch.name, "Uhr 1");
    EXPECT_EQ(timeSwitch.assignedOutput, 255);
    EXPECT_EQ(timeSwitch.copySource, 1);
    EXPECT_EQ(timeSwitch.timeProgramme.Range(4, 0).startHour, 6);
    EXPECT_EQ(CFB_LCDAusgang().name, "??");
    EXPECT_EQ(CFB_LCDSchaltuhr().name, "??");
}

TEST(FBDisplayEntries, OutputRecord) {
    CFB_LCDAusgang output(0);
    EXPECT_EQ(Hex(RecordBytes(output)), Hex(OutputRecord(OutputName(1))));

    // Record order: field 4, name, fields 2, 5, 3.
    const Bytes stored = Cat({Dwords({0, 1, 0}), Text({'L', 'i', 'c', 'h', 't'}), Dwords({0, 0}),
                              Dwords({7, 0, 3}), Zeros(20), Zeros(2)});
    CFB_LCDAusgang loaded;
    ReadRecord(loaded, stored);
    EXPECT_EQ(loaded.name, "Licht");
    EXPECT_EQ(loaded.changed, 1);
    EXPECT_EQ(loaded.field2, 7);
    EXPECT_EQ(loaded.visible, 0);
    EXPECT_EQ(loaded.field3, 3);
    // Writing a copy-constructed output instead of loaded itself makes this one comparison cover
    // both reading and the copy constructor.
    EXPECT_EQ(Hex(RecordBytes(CFB_LCDAusgang(loaded))), Hex(stored));
}

TEST(FBDisplayEntries, TimeSwitchRecord) {
    EXPECT_EQ(Hex(RecordBytes(CFB_LCDSchaltuhr(2))), Hex(TimeSwitchRecord(3)));

    // Record order: fields 2, 3, 5, 4 between two reserved words.
    CFB_LCDSchaltuhr loaded;
    Bytes stored = TimeSwitchRecord(2);
    const Bytes fields = Dwords({1, 1, 7, 0});
    // Overwrites four DWORDs at offset 26: 16 bytes of leading DWORDs, 6 for the length byte and
    // "Uhr 2", and 4 for the first reserved word. A name of another length would shift this
    // offset.
    std::copy(fields.begin(), fields.end(), stored.begin() + 16 + 6 + 4);
    ReadRecord(loaded, stored);
    EXPECT_EQ(loaded.changed, 1);
    EXPECT_EQ(loaded.cyclicSend, 1);
    EXPECT_EQ(loaded.assignedOutput, 7);
    EXPECT_EQ(loaded.copySource, 0);
    ExpectRoundTrip(loaded);
}

// --- display remote ---

TEST(FBDisplayRecord, NewRemoteHasEmptyListsAndTheOperatorCodeSetting) {
    const Bytes expected = Cat({DisplayHead(9157), LE16(0), LE16(0)});
    EXPECT_EQ(Hex(RecordBytes(CFBDisplay())), Hex(expected));

    ScopedSettings scoped;
    // Set before DefaultCodes is built from these settings, so that the codes can pick up 1234
    // instead of the default 9157 seen above.
    scoped.settings().SetInt("FB-Display-Bedienercode", 1234);
    const DefaultCodes codes(scoped.settings());
    CFBDisplay configured(codes);
    EXPECT_EQ(configured.operatorCode, 1234);
    // Clearing the code first proves that ResetToDefaults stores 1234 again, rather than the value
    // surviving from the constructor.
    configured.operatorCode = 0;
    configured.ResetToDefaults(codes);
    EXPECT_EQ(configured.operatorCode, 1234);
}

TEST(FBDisplayRecord, ResetRemoteWritesTaggedEntryArrays) {
    CFBDisplay display;
    display.ResetToDefaults(DefaultCodes::Bare());
    // Index 1 is the output class, 2..13 the outputs, 14 the time-switch class.
    Bytes expected =
        Cat({DisplayHead(9157), LE16(12), ClassTag("CFB_LCDAusgang"), OutputRecord(OutputName(1))});
    // Later outputs refer back to the class already written: 0x8000 marks a class reference and
    // the low bits hold its index, 1.
    for (int n = 2; n <= 12; ++n)
        expected = Cat({expected, LE16(0x8001), OutputRecord(OutputName(n))});
    expected = Cat({expected, LE16(3), ClassTag("CFB_LCDSchaltuhr"), TimeSwitchRecord(1)});
    // 0x800E is the same flag with index 14. That index depends on how many objects came before;
    // with 13 outputs the time-switch class would move to 15 and the tag to 0x800F.
    for (int n = 2; n <= 3; ++n) expected = Cat({expected, LE16(0x800E), TimeSwitchRecord(n)});
    EXPECT_EQ(Hex(RecordBytes(display)), Hex(expected));
}

TEST(FBDisplayRecord, FieldsStandInRecordOrder) {
    // Record order: 1, 3, 4, 2, then 12..16, then 8..11.
    const Bytes stored =
        Cat({Dwords({1, 0, 0, 0}),
             Dwords({101, 103, 104, 102, 112, 113, 114, 115, 116, 108, 109, 110, 111}), Zeros(52),
             Text({'a', 'b'}), Zeros(1), LE16(0), LE16(0)});
    // Each stored value is 100 plus its field number, so a misplaced field names itself: 102
    // stands fourth among them, yet has to arrive in backlightSeconds, field 2.
    const auto loaded = ReadDisplay(stored);
    EXPECT_EQ(loaded->autoDaylightSaving, 101);
    EXPECT_EQ(loaded->backlightSeconds, 102);
    EXPECT_EQ(loaded->operatorCode, 103);
    EXPECT_EQ(loaded->alwaysAskCode, 104);
    EXPECT_EQ(loaded->text, "ab");
    EXPECT_EQ(loaded->softwareVersion, (std::array<std::int32_t, 4>{108, 109, 110, 111}));
    EXPECT_EQ(loaded->secondVersion, (std::array<std::int32_t, 4>{112, 113, 114, 115}));
    EXPECT_EQ(loaded->field16, 116);
    // The short lists were topped up; written again, the record carries them.
    EXPECT_EQ(loaded->outputs.size(), 12u);
    ExpectRoundTrip(*loaded);
}

TEST(FBDisplayRecord, ShortListsAreToppedUpWithNumberedEntries) {
    CFBDisplay display;
    display.ResetToDefaults(DefaultCodes::Bare());
    // The record now carries counts of 5 and 1. Loading must keep those entries in place and fill
    // only the missing positions, numbering them by index: slot 5 becomes "Gerät 6", not "Gerät
    // 1".
    display.outputs.resize(5);
    display.timeSwitches.resize(1);
    display.outputs[4]->SetName("Licht");
    display.timeSwitches[0]->SetName("Morgens");

    const auto loaded = ReadDisplay(RecordBytes(display));
    ASSERT_EQ(loaded->outputs.size(), 12u);
    ASSERT_EQ(loaded->timeSwitches.size(), 3u);
    EXPECT_EQ(loaded->outputs[3]->name, "Gerät 4");
    EXPECT_EQ(loaded->outputs[4]->name, "Licht");
    for (int i = 5; i < 12; ++i)
        EXPECT_EQ(loaded->outputs[i]->name, "Gerät " + std::to_string(i + 1));
    EXPECT_EQ(loaded->timeSwitches[0]->name, "Morgens");
    EXPECT_EQ(loaded->timeSwitches[1]->name, "Uhr 2");
    EXPECT_EQ(loaded->timeSwitches[2]->name, "Uhr 3");
    EXPECT_EQ(loaded->timeSwitches[2]->timeProgramme.Range(0, 0).endHour, 22);
}

TEST(FBDisplayRecord, LongerListsAreKept) {
    CFBDisplay display;
    display.ResetToDefaults(DefaultCodes::Bare());
    // Twelve outputs and three time switches are minimums when loading, not limits. Indexes 12 and
    // 13 continue the numbering, hence "Gerät 14" at the end.
    display.outputs.push_back(std::make_unique<CFB_LCDAusgang>(12));
    display.outputs.push_back(std::make_unique<CFB_LCDAusgang>(13));
    display.timeSwitches.push_back(std::make_unique<CFB_LCDSchaltuhr>(3));
    const auto loaded = ReadDisplay(RecordBytes(display));
    ASSERT_EQ(loaded->outputs.size(), 14u);
    EXPECT_EQ(loaded->outputs[13]->name, "Gerät 14");
    ASSERT_EQ(loaded->timeSwitches.size(), 4u);
    ExpectRoundTrip(*loaded);
}

TEST(FBDisplayRecord, DamagedEntryListsFailTheLoad) {
    const Bytes head = DisplayHead(9157);
    // The first two cases are complete apart from their bad entry, since the remaining list counts
    // are present; the entry itself has to cause the error, not a lack of data. The third
    // announces 40 outputs but supplies one.
    const Bytes cases[] = {
        Cat({head, LE16(1), LE16(0), LE16(0)}),  // a null output
        Cat({head, LE16(1), ClassTag("CFB_LCDSchaltuhr"), TimeSwitchRecord(1),
             LE16(0)}),  // wrong class
        Cat({head, LE16(40), ClassTag("CFB_LCDAusgang"),
             OutputRecord(OutputName(1))}),  // count too big
    };
    for (const Bytes& bytes : cases) {
        CFBDisplay display;
        CArchive ar(bytes);
        EXPECT_THROW(display.Serialize(ar), ArchiveError);
    }
}

TEST(FBDisplay, ResetMakesTwelveOutputsAndThreeTimeSwitches) {
    CFBDisplay display;
    display.outputs.push_back(std::make_unique<CFB_LCDAusgang>());
    display.backlightSeconds = 60;
    display.text = "x";
    display.ResetToDefaults(DefaultCodes::Bare());
    ASSERT_EQ(display.outputs.size(), 12u);
    ASSERT_EQ(display.timeSwitches.size(), 3u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(display.outputs[i]->name, "Gerät " + std::to_string(i + 1));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(display.timeSwitches[i]->name, "Uhr " + std::to_string(i + 1));
        EXPECT_EQ(display.timeSwitches[i]->timeProgramme.Range(6, 0).startHour, 6);
    }
    EXPECT_EQ(display.backlightSeconds, 30);
    EXPECT_EQ(display.text, "");
}

TEST(FBDisplay, EnableAllMarksEveryEntryAndToleratesShortLists) {
    CFBDisplay display;
    display.EnableAll();  // empty lists: nothing to mark, nothing to crash on
    display.ResetToDefaults(DefaultCodes::Bare());
    // Marking has to follow the actual list length, not the usual twelve. For time switches the
    // mark must also reach the nested programme, through its firstValue.
    display.outputs.resize(4);
    display.EnableAll();
    for (const auto& output : display.outputs) EXPECT_EQ(output->changed, 1);
    for (const auto& timeSwitch : display.timeSwitches) {
        EXPECT_EQ(timeSwitch->changed, 1);
        EXPECT_EQ(timeSwitch->timeProgramme.firstValue, 1);
    }
}

TEST(FBDisplay, IndexAccessIsBounded) {
    CFBDisplay display;
    display.ResetToDefaults(DefaultCodes::Bare());
    // The accessor hands out a plain pointer to an entry the list still owns. An index below zero
    // or at the list's size gives null, so callers must check the result.
    EXPECT_EQ(display.GetOutput(11), display.outputs[11].get());
    EXPECT_EQ(display.GetOutput(12), nullptr);
    EXPECT_EQ(display.GetOutput(-1), nullptr);
    EXPECT_EQ(display.GetTimeSwitch(2), display.timeSwitches[2].get());
    EXPECT_EQ(display.GetTimeSwitch(3), nullptr);
}

TEST(FBDisplay, CopyOwnsNewEntries) {
    CFBDisplay source;
    source.ResetToDefaults(DefaultCodes::Bare());
    source.operatorCode = 1111;
    source.softwareVersion = {1, 2, 3, 4};
    source.outputs[2]->SetName("Küche");
    source.timeSwitches[1]->timeProgramme.Range(1, 1).Set(8, 0, 9, 0);

    CFBDisplay copy;
    copy.ResetToDefaults(DefaultCodes::Bare());
    // The target starts with 13 outputs, one more than the source, so CopyFrom has to drop the
    // surplus as well as overwrite values.
    copy.outputs.push_back(std::make_unique<CFB_LCDAusgang>(12));
    copy.CopyFrom(source);
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(RecordBytes(source)));
    ASSERT_EQ(copy.outputs.size(), 12u);
    EXPECT_NE(copy.outputs[2].get(), source.outputs[2].get());

    copy.outputs[2]->SetName("Bad");
    // Changes a range nested inside an entry, because distinct entry pointers alone would not show
    // that the programmes are separate too. The source must keep its 8:00 start.
    copy.timeSwitches[1]->timeProgramme.Range(1, 1).Set(0, 0, 0, 0);
    EXPECT_EQ(source.outputs[2]->name, "Küche");
    EXPECT_EQ(source.timeSwitches[1]->timeProgramme.Range(1, 1).startHour, 8);
}

// --- alarm remote ---

TEST(FBAlarmRecord, DefaultRecordAndFieldOrder) {
    // After four leading DWORDs come repetitions, repetitionPause and noAnswerBlinkTime; a new
    // alarm remote has a pause of 5 and zeros for the others.
    const Bytes expected = Cat({Dwords({0, 0, 0, 0, 0, 5, 0}), Zeros(28 + 4 + 16), Zeros(2)});
    EXPECT_EQ(Hex(RecordBytes(CFBAlarm())), Hex(expected));

    const Bytes stored = Cat({Dwords({0, 0, 0, 0, 3, 10, 20}), Zeros(48), Zeros(2)});
    CFBAlarm loaded;
    ReadRecord(loaded, stored);
    CFBAlarm copy;
    // All checks below look at the copy, so a field lost either in loading or in CopyFrom makes
    // them fail.
    copy.CopyFrom(loaded);
    EXPECT_EQ(copy.repetitions, 3);
    EXPECT_EQ(copy.repetitionPause, 10);
    EXPECT_EQ(copy.noAnswerBlinkTime, 20);
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(stored));
}
