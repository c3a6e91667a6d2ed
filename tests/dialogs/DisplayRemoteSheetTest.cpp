// The display remote's sheet ("Funktionen", "Schaltuhren", "Diverses"), opened by the plan's
// settings command.

#include "app/CommandIds.h"
#include "dialogs/DisplayRemotePages.h"
#include "dialogs/WeekProgramDlg.h"
#include "model/LoadBlocks.h"
#include "support/TestServices.h"
#include "support/qt/SheetFixture.h"
#include "ui/UiStrings.h"

#include <QTest>

namespace display_remote_sheet_test {

namespace {

using namespace devdlg;

constexpr int kDisplayRemote = 50;
constexpr int kNameTooLong = 49029;

// The tests place a remote, work its sheet from the lambda given to OpenSheet, and then check the
// remote's fbDisplay, the pending mask and the undo index. Page 0 holds the outputs, page 1 the
// time switches and page 2 the rest. Rows are found by widget names that end in the zero-based
// row, such as "name1" for the output first called "Gerät 2".
class DisplayRemoteSheetTest : public SheetFixture {
protected:
    // Puts in the defaults that the tests count on, such as output names from "Gerät 1", a
    // backlight of 30 and a first start hour of 6. Changes to fbDisplay have to follow this call.
    CComp& Remote() {
        CComp& remote = Place(kDisplayRemote, "Display");
        remote.fbDisplay.ResetToDefaults(DefaultCodes::Bare());
        return remote;
    }
    // The entry goes into the receiver, not the remote: the sheet finds an output's receivers from
    // the tables of the other devices.
    static void Link(CComp& receiver, const CComp& remote, int channel, int actuatorChannel) {
        receiver.sensorEntries.push_back(
            std::make_unique<CSensorEntry>(remote.id, channel, actuatorChannel, 0, 0));
    }
    // Gives the remote's channel a target, so that time switches can use the output.
    static void Target(CComp& remote, int channel) {
        remote.SetTarget(TestState(), channel, 0x70000 + channel, 0x70000 + channel, 0, 0);
    }
    CComp* Find(std::uint32_t id) const { return doc->FindCompById(id); }
};

TEST_F(DisplayRemoteSheetTest, ThreePagesTitledWithTheName) {
    CComp& remote = Remote();
    OpenSheet(remote, [&](PropertySheet& sheet) {
        for (int i = 0; i < sheet.PageCount(); ++i) {
            ShowPage(sheet, i);
            Snapshot(sheet, QStringLiteral("sheet50_page%1").arg(i + 1));
            EXPECT_TRUE(sheet.Page(i)->findChild<QLabel*>()->isVisible()) << i;
        }
        PressSheet(sheet, IDCANCEL);
    });
    EXPECT_EQ(title, "Display");
    EXPECT_EQ(captions, (QStringList{"Funktionen", "Schaltuhren", "Diverses"}));
}

// --- "Funktionen" --------------------------------------------------------------------------------

TEST_F(DisplayRemoteSheetTest, OutputRowsShowNameVisibilityAndReceiversAndOkWritesTheEditedRows) {
    CComp& remote = Remote();
    remote.fbDisplay.outputs[2]->visible = 0;
    CComp& light = Place(16, "Licht");
    CComp& zevi = Place(22, "Zevi");
    Link(light, remote, 1, 0);
    // The text expected for output 1 names both receivers; actuator channel 5 shows as "(DP: 5)",
    // while Licht with channel 0 has just its name.
    Link(zevi, remote, 1, 5);
    const int undoBefore = UndoIndex();
    OpenSheet(remote, [&](PropertySheet& sheet) {
        PropertyPage& page = ShowPage(sheet, 0);
        EXPECT_EQ(On<QLineEdit>(page, "name0")->text(), "Gerät 1");
        EXPECT_EQ(On<QLineEdit>(page, "receivers1")->text(), "Licht, Zevi (DP: 5)");
        EXPECT_EQ(On<QLineEdit>(page, "receivers0")->text(), "---");
        EXPECT_TRUE(On<QLineEdit>(page, "receivers0")->isReadOnly());
        EXPECT_TRUE(On<QCheckBox>(page, "visible0")->isChecked());
        EXPECT_FALSE(On<QCheckBox>(page, "visible2")->isChecked());
        Type(On<QLineEdit>(page, "name1"), "Flur");
        On<QCheckBox>(page, "visible2")->click();
        PressSheet(sheet, IDOK);
    });
    EXPECT_FALSE(stayedOpen);
    const auto& outputs = remote.fbDisplay.outputs;
    EXPECT_EQ(outputs[1]->name, "Flur");
    EXPECT_EQ(outputs[2]->visible, 1);
    // Rows 1 and 2 were edited and row 0 was not, and the flag has to tell them apart. The two
    // edited rows still make a single undo step.
    EXPECT_EQ(outputs[1]->changed, 1);
    EXPECT_EQ(outputs[2]->changed, 1);
    EXPECT_EQ(outputs[0]->changed, 0);
    EXPECT_EQ(remote.pendingMask, loadblocks::kParameters);
    EXPECT_EQ(UndoIndex(), undoBefore + 1);
}

// Apply writes at once, and the cancel after it does not take that back; the written change has
// one undo step, which leads to the old name.
TEST_F(DisplayRemoteSheetTest, ApplyThenCancelKeepsTheChangePendingWithItsOwnUndoStep) {
    CComp& remote = Remote();
    const std::uint32_t id = remote.id;
    // The state as placed must be on the undo stack first, or the undo below would have nothing to
    // go back to.
    PushUndoSnapshot(TestServices(), false);
    const int undoBefore = UndoIndex();
    OpenSheet(remote, [&](PropertySheet& sheet) {
        PropertyPage& page = ShowPage(sheet, 0);
        Type(On<QLineEdit>(page, "name1"), "Flur");
        PressSheet(sheet, kIdApply);
        PressSheet(sheet, IDCANCEL);
    });
    EXPECT_EQ(remote.fbDisplay.outputs[1]->name, "Flur");
    EXPECT_EQ(remote.pendingMask, loadblocks::kParameters);
    EXPECT_EQ(UndoIndex(), undoBefore + 1);
    ASSERT_EQ(UndoSteps(TestServices(), 1), 1);
    EXPECT_EQ(Find(id)->fbDisplay.outputs[1]->name, "Gerät 2");
}

TEST_F(DisplayRemoteSheetTest, ANameTooWideForTheDisplayIsCutOnceWithAMessage) {
    struct Case {
        QString typed;
        QString kept;
        int messages;
    };
    for (const Case& c :
         {Case{QString(19, 'W'), QString(7, 'W'), 1}, Case{QString(19, 'I'), QString(19, 'I'), 0},
          Case{QString(7, 'W') + "rrI", QString(7, 'W') + "rrI", 0},  // 127
          Case{QString(7, 'W') + "ee", QString(7, 'W') + "e", 1}}) {  // 128
        CComp& remote = Remote();
        ui.calls.clear();
        OpenSheet(remote, [&](PropertySheet& sheet) {
            PropertyPage& page = ShowPage(sheet, 0);
            Type(On<QLineEdit>(page, "name4"), c.typed);
            EXPECT_EQ(On<QLineEdit>(page, "name4")->text(), c.kept) << c.typed.toStdString();
            PressSheet(sheet, IDOK);
        });
        // The cut happens while typing, with its message; OK then finds a name that fits and must
        // not report it again.
        EXPECT_EQ(ui.CountMessages(kNameTooLong), c.messages) << c.typed.toStdString();
        EXPECT_EQ(QString::fromStdString(remote.fbDisplay.outputs[4]->name), c.kept);
    }
}

// A letter the project file cannot hold is refused by the field's name at OK; the stored name
// stays as it was, and nothing is dropped from what was typed without a word.
TEST_F(DisplayRemoteSheetTest, ANameWithALetterTheFileCannotHoldIsRefused) {
    CComp& remote = Remote();
    const std::string before = remote.fbDisplay.outputs[4]->name;
    ui.calls.clear();
    OpenSheet(remote, [&](PropertySheet& sheet) {
        PropertyPage& page = ShowPage(sheet, 0);
        Type(On<QLineEdit>(page, "name4"), QStringLiteral("Łicht"));
        PressSheet(sheet, IDOK);
        // The refusal leaves the typed text in the field for the user to correct; a silent change
        // to "icht" would be a loss.
        EXPECT_EQ(On<QLineEdit>(page, "name4")->text(), QStringLiteral("Łicht"));
    });
    EXPECT_TRUE(stayedOpen);
    // Refused as it is typed (the text is put in past the field's guard here) and again at OK.
    EXPECT_EQ(ui.CountMessages(kStrUnkeptFileLetter), 2);
    EXPECT_EQ(ui.CountMessages(kNameTooLong), 0);
    EXPECT_EQ(remote.fbDisplay.outputs[4]->name, before);
}

// --- "Schaltuhren" -------------------------------------------------------------------------------

TEST_F(DisplayRemoteSheetTest, TimeSwitchListsOfferTheOutputsWithATarget) {
    CComp& remote = Remote();
    remote.fbDisplay.timeSwitches[0]->assignedOutput = 3;  // no longer has a target
    OpenSheet(remote, [&](PropertySheet& sheet) {
        PropertyPage& page = ShowPage(sheet, 1);
        // With no target anywhere the lists hold just the line for no output, and switch 0 does
        // not offer output 3 in spite of its stored assignment.
        for (const char* list : {"output0", "output1", "output2"}) {
            EXPECT_EQ(Items(On<QComboBox>(page, list)), QStringList{"-------------"}) << list;
        }
        EXPECT_FALSE(On<QLineEdit>(page, "switchName0")->isEnabled());
        EXPECT_EQ(On<QLineEdit>(page, "switchName2")->text(), "Uhr 3");
        PressSheet(sheet, IDCANCEL);
    });

    Target(remote, 3);
    Target(remote, 7);
    remote.fbDisplay.outputs[7]->name = "Markise";
    remote.fbDisplay.timeSwitches[0]->assignedOutput = 7;
    remote.fbDisplay.timeSwitches[1]->assignedOutput = 5;  // not offered: the first item shown
    const int undoBefore = UndoIndex();
    OpenSheet(remote, [&](PropertySheet& sheet) {
        PropertyPage& page = ShowPage(sheet, 1);
        EXPECT_EQ(Items(On<QComboBox>(page, "output0")),
                  (QStringList{"Gerät 4", "Markise", "-------------"}));
        // The list has output 3 at index 0, output 7 at 1 and the empty choice at 2. Switch 0 is
        // set to 7 and shows index 1; switch 1 is set to 5, which is not listed, and falls back to
        // index 0; switch 2 has no output and shows index 2.
        EXPECT_EQ(On<QComboBox>(page, "output0")->currentIndex(), 1);
        EXPECT_EQ(On<QComboBox>(page, "output1")->currentIndex(), 0);
        EXPECT_EQ(On<QComboBox>(page, "output2")->currentIndex(), 2);
        Choose(On<QComboBox>(page, "output2"), 0);
        On<QCheckBox>(page, "cyclic1")->click();
        Snapshot(sheet, "sheet50_timeswitches");
        PressSheet(sheet, IDOK);
    });
    const auto& switches = remote.fbDisplay.timeSwitches;
    EXPECT_EQ(switches[0]->assignedOutput, 7);
    // Switch 1 is written because of its cyclic box, yet its list was not touched: the "Gerät 4"
    // shown there must not replace the stored 5.
    EXPECT_EQ(switches[1]->assignedOutput, 5);  // left alone: kept
    EXPECT_EQ(switches[2]->assignedOutput, 3);
    EXPECT_EQ(switches[1]->cyclicSend, 1);
    EXPECT_EQ(switches[0]->changed, 0);
    EXPECT_EQ(switches[1]->changed, 1);
    EXPECT_EQ(switches[2]->changed, 1);
    EXPECT_EQ(remote.pendingMask, loadblocks::kParameters);
    EXPECT_EQ(UndoIndex(), undoBefore + 1);
}

// The programme is edited on the page's copy: the sheet's OK keeps it, its cancel drops it. The
// other time switches that are copy sources are offered for taking over.
TEST_F(DisplayRemoteSheetTest, TheWeekProgrammeCountsOnlyWithTheSheetsOk) {
    for (const bool sheetOk : {false, true}) {
        CComp& remote = Remote();
        remote.fbDisplay.timeSwitches[1]->copySource = 0;
        remote.fbDisplay.timeSwitches[2]->copySource = 0;
        bool offersTakeOver = true;
        OpenSheet(remote, [&](PropertySheet& sheet) {
            PropertyPage& page = ShowPage(sheet, 1);
            // The click below opens a modal dialog and returns after it has closed, so the steps
            // inside it are queued first.
            Soon([&] {
                auto* week = qobject_cast<WeekProgramDlg*>(QApplication::activeModalWidget());
                ASSERT_NE(week, nullptr);
                offersTakeOver = !week->Control(WeekProgramDlg::kTakeOver)->isHidden();
                week->Control<QLineEdit>(
                        WeekProgramDlg::TimeField(0, 0, WeekProgramDlg::kStartHour))
                    ->setText("7");
                // This OK closes the week programme alone; it hands the 7 to the page's copy, and
                // the sheet's button decides about the remote.
                week->Control<QPushButton>(IDOK)->click();
            });
            On<QPushButton>(page, "programme0")->click();
            PressSheet(sheet, sheetOk ? IDOK : IDCANCEL);
        });
        EXPECT_FALSE(offersTakeOver);  // the first is the only source and it is the one edited
        const CZeitprogramm& programme = remote.fbDisplay.timeSwitches[0]->timeProgramme;
        // 6 is the default start hour: after a cancelled sheet it is still there, although the
        // inner dialog was confirmed with 7.
        EXPECT_EQ(programme.Range(0, 0).startHour, sheetOk ? 7 : 6) << sheetOk;
        EXPECT_EQ(remote.pendingMask, sheetOk ? loadblocks::kParameters : 0u);
    }
}

// With the default settings there are other switches that are copy sources, so the take-over
// control is shown for switch 0; the test before turns them off and finds it hidden.
TEST_F(DisplayRemoteSheetTest, OtherCopySourcesAreOfferedForTakingOver) {
    CComp& remote = Remote();
    bool offersTakeOver = false;
    OpenSheet(remote, [&](PropertySheet& sheet) {
        PropertyPage& page = ShowPage(sheet, 1);
        Soon([&] {
            auto* week = qobject_cast<WeekProgramDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(week, nullptr);
            offersTakeOver = !week->Control(WeekProgramDlg::kTakeOver)->isHidden();
            Snapshot(*week, "sheet50_weekprogramme");
            week->Control<QPushButton>(IDCANCEL)->click();
        });
        On<QPushButton>(page, "programme0")->click();
        PressSheet(sheet, IDCANCEL);
    });
    EXPECT_TRUE(offersTakeOver);
}

// --- "Diverses" ----------------------------------------------------------------------------------

TEST_F(DisplayRemoteSheetTest, VersionLineAndOperatorCodeInAMaskedField) {
    CComp& remote = Remote();
    // The line is put together from two fields: 1, 2, 3, 4 here and the 5 in field16 become "1c.3
    // (4.5)", where the 2 appears as the letter c. What follows "SW:" is left out of the
    // comparison.
    remote.fbDisplay.secondVersion = {1, 2, 3, 4};
    remote.fbDisplay.field16 = 5;
    remote.fbDisplay.operatorCode = 9157;
    OpenSheet(remote, [&](PropertySheet& sheet) {
        PropertyPage& page = ShowPage(sheet, 2);
        EXPECT_TRUE(On<QLabel>(page, "versionDetails")
                        ->text()
                        .startsWith("Versionsdetails:  HW: 1c.3 (4.5)  SW: "));
        QLineEdit* code = On<QLineEdit>(page, "operatorCode");
        EXPECT_EQ(code->echoMode(), QLineEdit::Password);
        // text() gives the real content whatever the echo mode, so the stored code can be read
        // here although the field shows it masked.
        EXPECT_EQ(code->text(), "9157");
        Type(code, "0012");
        On<QCheckBox>(page, "alwaysAskCode")->click();
        Snapshot(sheet, "sheet50_misc");
        PressSheet(sheet, IDOK);
    });
    // The code is kept as a number, so "0012" is stored as 12 and the zeros have to be put back to
    // four digits when the sheet opens again.
    EXPECT_EQ(remote.fbDisplay.operatorCode, 12);
    EXPECT_EQ(remote.fbDisplay.alwaysAskCode, 1);
    OpenSheet(remote, [&](PropertySheet& sheet) {
        PropertyPage& page = ShowPage(sheet, 2);
        EXPECT_EQ(On<QLineEdit>(page, "operatorCode")->text(), "0012");
        PressSheet(sheet, IDCANCEL);
    });
}

// The code is typed unseen: every keystroke stays in the field; what is not four digits is
// refused with the field named, and the stored code stays; digits are taken exactly.
TEST_F(DisplayRemoteSheetTest, AnOperatorCodeOfAnythingButDigitsIsRefusedByName) {
    // Exactly four digits are needed: "0" and "12" are too short, "00000" is too long, and "0000"
    // is a valid code stored as 0. 9157 is the code set beforehand and doubles as the mark for a
    // refusal, so an accepted case may not use it.
    struct Case {
        const char* typed;
        std::int32_t stored;  // 9157: refused
    };
    for (const Case& c :
         {Case{"12o4", 9157}, Case{"1 23", 9157}, Case{"x", 9157}, Case{"-5", 9157},
          Case{"+5", 9157}, Case{"+-5", 9157}, Case{"10000", 9157}, Case{"5000abc", 9157},
          Case{"00000", 9157}, Case{"", 9157}, Case{"0042", 42}, Case{"9999", 9999},
          Case{"0", 9157}, Case{"12", 9157}, Case{"0000", 0}}) {
        CComp& remote = Remote();
        remote.fbDisplay.operatorCode = 9157;
        ui.calls.clear();
        OpenSheet(remote, [&](PropertySheet& sheet) {
            QLineEdit* code = On<QLineEdit>(ShowPage(sheet, 2), "operatorCode");
            // The keys go through the field's own input handling, which setText would bypass, so a
            // filter that swallows letters would be noticed at the comparison.
            code->selectAll();
            QTest::keyClick(code, Qt::Key_Delete);
            QTest::keyClicks(code, c.typed);
            EXPECT_EQ(code->text(), c.typed);
            PressSheet(sheet, IDOK);
            if (sheet.isVisible()) {
                EXPECT_EQ(code->text(), c.typed);
            }
        });
        const bool refused = c.stored == 9157;
        EXPECT_EQ(stayedOpen, refused) << c.typed;
        EXPECT_EQ(remote.fbDisplay.operatorCode, c.stored) << c.typed;
        if (refused) {
            ASSERT_EQ(ui.MessageIds(), std::vector<int>{kStrCodeDigits}) << c.typed;
            // rfind from position 0 matches at the start or not at all, so the message has to
            // begin with the field's name.
            EXPECT_EQ(ui.calls[0].text.rfind("Bedienercode:\n", 0), 0u) << ui.calls[0].text;
        } else {
            EXPECT_TRUE(ui.MessageIds().empty()) << c.typed;
        }
    }
}

// Both ends belong to the range: 10 and 60 are taken, while 9 and 61 are refused with one message
// each and leave the default of 30.
TEST_F(DisplayRemoteSheetTest, BacklightOutsideTenToSixtyIsRefused) {
    struct Case {
        const char* typed;
        bool accepted;
    };
    for (const Case& c :
         {Case{"9", false}, Case{"61", false}, Case{"10", true}, Case{"60", true}}) {
        CComp& remote = Remote();
        ui.calls.clear();
        OpenSheet(remote, [&](PropertySheet& sheet) {
            PropertyPage& page = ShowPage(sheet, 2);
            Type(On<QLineEdit>(page, "backlight"), c.typed);
            PressSheet(sheet, IDOK);
        });
        EXPECT_EQ(stayedOpen, !c.accepted) << c.typed;
        EXPECT_EQ(ui.MessageIds().size(), c.accepted ? 0u : 1u) << c.typed;
        EXPECT_EQ(remote.fbDisplay.backlightSeconds, c.accepted ? std::atoi(c.typed) : 30);
    }
}

// --- the sheet as a whole ------------------------------------------------------------------------

TEST_F(DisplayRemoteSheetTest, OneOkOneUndoCopyAndOneUndoRestoresAllThreePages) {
    CComp& remote = Remote();
    Target(remote, 0);
    PushUndoSnapshot(TestServices(), false);  // the remote as placed
    const std::uint32_t id = remote.id;
    const int undoBefore = UndoIndex();
    // Makes one edit on each page and is used first with cancel and then with OK, so the two runs
    // differ in the button alone.
    auto editAll = [&](PropertySheet& sheet) {
        Type(On<QLineEdit>(ShowPage(sheet, 0), "name0"), "Küche");
        On<QCheckBox>(ShowPage(sheet, 1), "cyclic0")->click();
        Type(On<QLineEdit>(ShowPage(sheet, 2), "backlight"), "45");
    };
    OpenSheet(remote, [&](PropertySheet& sheet) {
        editAll(sheet);
        PressSheet(sheet, IDCANCEL);
    });
    EXPECT_EQ(remote.fbDisplay.outputs[0]->name, "Gerät 1");
    EXPECT_EQ(remote.fbDisplay.timeSwitches[0]->cyclicSend, 0);
    EXPECT_EQ(remote.fbDisplay.backlightSeconds, 30);
    EXPECT_EQ(remote.fbDisplay.outputs[0]->changed, 0);
    EXPECT_EQ(remote.pendingMask, 0u);
    EXPECT_EQ(UndoIndex(), undoBefore);

    OpenSheet(remote, [&](PropertySheet& sheet) {
        editAll(sheet);
        PressSheet(sheet, IDOK);
    });
    EXPECT_EQ(remote.fbDisplay.outputs[0]->name, "Küche");
    EXPECT_EQ(remote.fbDisplay.timeSwitches[0]->cyclicSend, 1);
    EXPECT_EQ(remote.fbDisplay.backlightSeconds, 45);
    EXPECT_EQ(remote.pendingMask, loadblocks::kParameters);
    // Three pages were written, yet the index rises by one: the sheet takes its undo copy once,
    // not per page.
    EXPECT_EQ(UndoIndex(), undoBefore + 1);

    app->Router().Execute(cmd::kEditUndo);
    // An undo may put other objects into the document, so the remote is looked up by its id and
    // the old reference is left alone.
    const CComp* restored = Find(id);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->fbDisplay.outputs[0]->name, "Gerät 1");
    EXPECT_EQ(restored->fbDisplay.timeSwitches[0]->cyclicSend, 0);
    EXPECT_EQ(restored->fbDisplay.backlightSeconds, 30);
}

}  // namespace

}  // namespace display_remote_sheet_test
