// The text, options and choice dialogs: their checks, defaults and results.

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <QSettings>
#include <QTest>
#include <QTimer>

#include "app/AppSettings.h"
#include "app/ChoiceDialogs.h"
#include "app/OptionsDialogs.h"
#include "app/ShellStrings.h"
#include "app/TextDialogs.h"
#include "comm/Gateway.h"
#include "comm/GatewayStringIds.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "platform/Settings.h"
#include "support/ScriptedUi.h"
#include "support/qt/ProgramFixture.h"
#include "support/TestServices.h"

namespace {

// Drives the text, options and choice dialogs without a user and checks what they hand back. A
// typical test fills the dialog's public fields, calls Initialize to bring them into the controls,
// changes the controls, then calls UpdateData(true) or OnCommand and reads the fields again. Tests
// that need a running modal loop schedule their steps before DoModal. The ScriptedUi declared at
// the start of a dialog test is not passed on: the dialogs reach it through the shared
// TestServices, and the messages they raise can be read back from its calls.
TEST(PortNames, ListItemsAndTexts) {
    // Item 0 is HID and items 1 to 25 are COM1 to COM25, so the item equals the port number. -1
    // means the text has no item: COM26 lies past the end, COM0 before the start, and "com3" fails
    // because the match is case-sensitive.
    const std::pair<std::string, int> cases[] = {{"HID", 0},   {"COM1", 1},  {"COM12", 12},
                                                 {"COM25", 25}, {"COM26", -1}, {"COM0", -1},
                                                 {"/dev/pts/3", -1}, {"com3", -1}};
    for (const auto& [text, item] : cases) EXPECT_EQ(PortItemOf(text), item) << text;
    EXPECT_EQ(PortTextOf(0), "HID");
    // This is the stored spelling, without a blank; the options dialog's list shows "COM 7" for
    // the same kind of port.
    EXPECT_EQ(PortTextOf(12), "COM12");
}

TEST(OptionsDialog, OpensOnThePortAndStoresTheChoice) {
    ScriptedUi ui;
    COptionsDlg dialog;
    InTestProgram(dialog);
    dialog.settings.com = "COM12";
    dialog.Initialize();
    auto* port = dialog.Control<QComboBox>(COptionsDlg::kComboPort);
    EXPECT_EQ(port->currentIndex(), 12);
    // HID plus COM1 to COM25 make 26 items, the same range that PortItemOf accepts.
    EXPECT_EQ(port->count(), 26);
    port->setCurrentIndex(0);
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.settings.com, "HID");
}

// "Optionen" shows the interface that connecting uses, and the notice of an unavailable port
// names that same interface; a setting that names none means the default port.
TEST(OptionsDialog, ShowsTheInterfaceThatConnectingUses) {
    // The stored text, the port in force and the text on screen are kept apart because they can
    // all differ: three blanks are stored, COM1 is used and "COM 1" is shown.
    struct Case {
        const char* stored;
        const char* used;
        const char* shown;
    } cases[] = {{"", "COM1", "COM 1"},         {"   ", "COM1", "COM 1"},
                 {"HID", "HID", "HID"},         {"COM7", "COM7", "COM 7"},
                 {"/dev/ttyUSB3", "/dev/ttyUSB3", "/dev/ttyUSB3"}};
    ScriptedUi ui;
    // The loop overwrites "com" in the services shared with the other tests, so the earlier value
    // is kept here and put back after the last case.
    const std::string before = SettingsOf(TestServices()).GetString("com", "");
    for (const Case& c : cases) {
        {
            // The object lives in a block of its own because destroying a QSettings writes its
            // pending changes out. The value has to be stored before ReadProgramSettings opens the
            // settings below.
            QSettings file(QSettings::NativeFormat, QSettings::UserScope, "zinko",
                           "Tarvo RF-System");
            file.beginGroup("zinko");
            file.setValue("com", QString(c.stored));
            file.endGroup();
        }
        ProgramSettings program;
        ReadProgramSettings(*OpenSettingsFile(), program);
        // The quotes around the stored text in the failure message make the empty and the blank
        // case readable.
        EXPECT_EQ(program.com, c.used) << '"' << c.stored << '"';
        SettingsOf(TestServices()).SetString("com", c.stored);
        EXPECT_EQ(GatewayPortName(TestServices()), c.used) << '"' << c.stored << '"';

        COptionsDlg dialog;
        InTestProgram(dialog);
        // The dialog gets the raw stored text, not program.com, so it has to work out the default
        // port itself.
        dialog.settings.com = c.stored;
        dialog.Initialize();
        EXPECT_EQ(dialog.Control<QComboBox>(COptionsDlg::kComboPort)->currentText(), c.shown)
            << '"' << c.stored << '"';
        ASSERT_TRUE(dialog.UpdateData(true));
        // Confirming without touching the list stores the port in force: a blank setting comes
        // back as COM1, while the device path comes back unchanged.
        EXPECT_EQ(dialog.settings.com, c.used) << '"' << c.stored << '"';
    }
    SettingsOf(TestServices()).SetString("com", before);
    WriteSettings(0);
}

TEST(OptionsDialog, KeepsAPortGivenAsADevicePath) {
    ScriptedUi ui;
    COptionsDlg dialog;
    InTestProgram(dialog);
    // A device path has no list item (PortItemOf gives -1 for such texts), so the combo box must
    // show it as extra text and return it letter for letter.
    dialog.settings.com = "/dev/ttyUSB0";
    dialog.Initialize();
    auto* port = dialog.Control<QComboBox>(COptionsDlg::kComboPort);
    EXPECT_EQ(port->currentText(), "/dev/ttyUSB0");
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.settings.com, "/dev/ttyUSB0");
}

TEST(OptionsDialog, SampleCaseAndPathSearchControlsFollowTheirBoxes) {
    ScriptedUi ui;
    COptionsDlg dialog;
    InTestProgram(dialog);
    dialog.settings.sampleCase = 4;
    dialog.autoPathSearch = 0;
    dialog.Initialize();
    EXPECT_TRUE(dialog.Control(COptionsDlg::kEditSampleCase)->isEnabled());
    EXPECT_FALSE(dialog.Control(COptionsDlg::kButtonCreate)->isEnabled());
    // The dialog is not shown in this test, so isVisible would be false for every control.
    // isVisibleTo tells whether the control would appear once the dialog does.
    EXPECT_FALSE(dialog.Control(COptionsDlg::kCheckAutoPath)->isVisibleTo(&dialog));
    // A sample case of 4 opens with the box ticked, so this click clears it: the number is
    // emptied, the create button becomes usable and the stored value turns into 0.
    dialog.Control<QCheckBox>(COptionsDlg::kCheckSampleCase)->click();
    EXPECT_TRUE(dialog.Control<QLineEdit>(COptionsDlg::kEditSampleCase)->text().isEmpty());
    EXPECT_TRUE(dialog.Control(COptionsDlg::kButtonCreate)->isEnabled());
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.settings.sampleCase, 0);
}

// While "Musterkoffer " is ticked, OK takes only a number of 1..199 (0 is no sample case);
// anything else is refused with the field's name and keeps the dialog open and the number in
// force.
TEST(OptionsDialog, TheSampleCaseNumberIsRefusedUnlessANumberInRange) {
    // Text that is no whole number, the empty field included, gets the first message; a whole
    // number outside the range gets the second. Blanks around a number are accepted, so " 12 "
    // stores 12.
    const struct {
        const char* typed;
        int stored;  // -1: refused
        const char* message;
    } cases[] = {
        {"abc", -1, "Nummer:\nGeben Sie bitte eine ganze Zahl ein."},
        {"", -1, "Nummer:\nGeben Sie bitte eine ganze Zahl ein."},
        {"200", -1, "Nummer:\nGeben Sie bitte eine ganze Zahl zwischen 1 und 199 ein."},
        {"0", -1, "Nummer:\nGeben Sie bitte eine ganze Zahl zwischen 1 und 199 ein."},
        {"1", 1, ""},
        {" 12 ", 12, ""},
        {"199", 199, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedUi ui;
        COptionsDlg dialog;
        InTestProgram(dialog);
        dialog.settings.sampleCase = 4;
        // Create and show take the place of Initialize here because the checks below need a dialog
        // that is really on screen: isVisible tells whether OK closed it.
        dialog.Create();
        dialog.show();
        dialog.Control<QLineEdit>(COptionsDlg::kEditSampleCase)->setText(c.typed);
        dialog.Control<QPushButton>(IDOK)->click();
        const bool refused = c.stored < 0;
        EXPECT_EQ(dialog.isVisible(), refused);
        if (refused) {
            // Exactly one message may appear. The focus then sits in the number field, ready for a
            // correction, and the setting still holds the 4 it started with.
            ASSERT_EQ(ui.calls.size(), 1u);
            EXPECT_EQ(ui.calls.back().text, c.message);
            EXPECT_EQ(dialog.focusWidget(), dialog.Control(COptionsDlg::kEditSampleCase));
            EXPECT_EQ(dialog.settings.sampleCase, 4);
        } else {
            EXPECT_TRUE(ui.calls.empty());
            EXPECT_EQ(dialog.settings.sampleCase, c.stored);
        }
    }
}

TEST(SampleCaseDialog, NumberRangeIsChecked) {
    // 0 passes here, while the options dialog refuses it as long as its sample case box is ticked.
    // The values just outside the range, -1 and 200, are refused.
    const std::pair<const char*, bool> cases[] = {{"0", true}, {"199", true}, {"200", false}, {"-1", false}};
    for (const auto& [text, accepted] : cases) {
        ScriptedUi ui;
        CSampleCaseDlg dialog;
        InTestProgram(dialog);
        dialog.Initialize();
        dialog.Control<QLineEdit>(CSampleCaseDlg::kEditNumber)->setText(text);
        EXPECT_EQ(dialog.UpdateData(true), accepted) << text;
    }
}

TEST(ProjectSettingsDialog, ReadInKindAndPhaseFromTheControls) {
    struct Case {
        int item;
        bool now, cyclic, batteryFirst;
        int phase, kind;
    };
    // In these rows item 3 gives kind 3 whatever the boxes say; otherwise both boxes give 0, "now"
    // alone 1 and "cyclic" alone 2. The phase follows the item, with 0 for item 3, unless the
    // battery box is ticked, which gives 2: item 1 yields phase 1 in the second row but 2 in the
    // last.
    const Case cases[] = {{0, true, true, false, 0, 0},  {1, true, false, false, 1, 1},
                          {2, false, true, false, 2, 2}, {3, true, true, false, 0, 3},
                          {3, false, false, true, 2, 3}, {1, true, true, true, 2, 0}};
    for (const Case& c : cases) {
        ScriptedUi ui;
        CProjectSettingsDlg dialog(UiOf(TestServices()));
        InTestProgram(dialog);
        dialog.showReadInGroup = true;
        dialog.showBatteryFirst = true;
        dialog.Initialize();
        dialog.Control<QComboBox>(CProjectSettingsDlg::kComboReadIn)->setCurrentIndex(c.item);
        dialog.Control<QCheckBox>(CProjectSettingsDlg::kCheckQualityNow)->setChecked(c.now);
        dialog.Control<QCheckBox>(CProjectSettingsDlg::kCheckQualityCyclic)->setChecked(c.cyclic);
        dialog.Control<QCheckBox>(CProjectSettingsDlg::kCheckBatteryFirst)->setChecked(c.batteryFirst);
        ASSERT_TRUE(dialog.UpdateData(true));
        EXPECT_EQ(dialog.readInPhase, c.phase) << c.item;
        EXPECT_EQ(dialog.receptionKind, c.kind) << c.item;
    }
}

TEST(ProjectSettingsDialog, OpensWithTheReceptionBoxesOfTheKindAndAMaskedPassword) {
    // Kinds 1 and 3 open with the same boxes, so the boxes alone cannot tell them apart; on
    // reading back, kind 3 comes from the list item.
    const std::tuple<int, bool, bool> cases[] = {{0, true, true}, {1, true, false}, {2, false, false}, {3, true, false}};
    for (const auto& [kind, now, cyclic] : cases) {
        ScriptedUi ui;
        CProjectSettingsDlg dialog(UiOf(TestServices()));
        InTestProgram(dialog);
        dialog.receptionKind = kind;
        dialog.Initialize();
        EXPECT_EQ(dialog.Control<QCheckBox>(CProjectSettingsDlg::kCheckQualityNow)->isChecked(), now);
        EXPECT_EQ(dialog.Control<QCheckBox>(CProjectSettingsDlg::kCheckQualityCyclic)->isChecked(), cyclic);
        EXPECT_EQ(dialog.Control<QLineEdit>(CProjectSettingsDlg::kEditPassword)->echoMode(),
                  QLineEdit::Password);
    }
}

TEST(NameDialogs, TheNameTakesTwentyOneCharactersTheTransferRenamingTwentyTwo) {
    ScriptedUi ui;
    CNameDlg name;
    InTestProgram(name);
    name.text = std::string(25, 'x');
    name.Initialize();
    EXPECT_EQ(name.Control<QLineEdit>(CNameDlg::kEditName)->maxLength(), 21);

    CComp comp(TestServices(), 16, 196608, true, 0);
    comp.name = "alt";
    CRenameDeviceDlg rename(comp, nullptr);
    InTestProgram(rename);
    rename.Initialize();
    auto* edit = rename.Control<QLineEdit>(CRenameDeviceDlg::kEditName);
    // QLineEdit cuts a set text down to its maxLength, so all 22 characters coming back shows that
    // this field allows one more than CNameDlg.
    edit->setText(QString(22, 'n'));
    EXPECT_EQ(edit->text().size(), 22);
    rename.OnCommand(IDOK);
    EXPECT_EQ(comp.name, std::string(22, 'n'));
    // Renaming must also set the name bit in pendingMask; changing comp.name alone is not enough.
    EXPECT_TRUE(comp.pendingMask & loadblocks::kName);
}

// The read-in's renaming offers the old name selected, as "Umbenennen..." does: what the user
// types replaces it instead of being added to it.
TEST(NameDialogs, TheTransferRenamingOffersTheOldNameSelectedForTyping) {
    ScriptedUi ui;
    CComp comp(TestServices(), 16, 196608, true, 0);
    comp.name = "Licht Flur";
    CRenameDeviceDlg rename(comp, nullptr);
    InTestProgram(rename);
    bool seen = false;
    // The steps are registered before DoModal because that call returns only when the dialog has
    // ended. The seen flag catches the case that they never ran.
    WhenUp<CRenameDeviceDlg>(
        [](CRenameDeviceDlg& d) {
            auto* typedInto = qobject_cast<QLineEdit*>(d.focusWidget());
            ASSERT_EQ(typedInto, d.Control<QLineEdit>(CRenameDeviceDlg::kEditName));
            // The keys go to whatever field has the focus. They replace the text only if it is
            // selected; with the cursor merely at the end, the result would be "Licht
            // FlurFlurlicht".
            QTest::keyClicks(typedInto, "Flurlicht");
            d.Control<QPushButton>(IDOK)->click();
        },
        &seen);
    rename.DoModal();
    ASSERT_TRUE(seen);
    EXPECT_EQ(comp.name, "Flurlicht");
}

// "Identifizieren" with no gateway connected cannot reach the device: it says so with the port
// instead of doing nothing without a word.
TEST(NameDialogs, IdentifyingWithoutAGatewaySaysWhyNothingHappens) {
    ScriptedUi ui;
    CZinkoDoc doc(true, TestServices());
    CComp comp(TestServices(), 16, 196608, true, 0);
    comp.batteryState = 7;  // mains powered: the button shows
    CRenameDeviceDlg rename(comp, &doc);
    InTestProgram(rename);
    rename.Initialize();
    rename.OnCommand(CRenameDeviceDlg::kButtonIdentify);
    ASSERT_EQ(ui.MessageIds(), std::vector<int>{gateway_text::kNoConnection});
    // The expected port comes from GatewayPortName, so the check holds whichever port is set when
    // the test runs.
    EXPECT_NE(ui.calls[0].text.find("( " + GatewayPortName(TestServices()) + " )"),
              std::string::npos)
        << ui.calls[0].text;
}

TEST(NameDialogs, SkippingKeepsTheNameAndStillRecordsTheBox) {
    ScriptedUi ui;
    CComp comp(TestServices(), 16, 196608, true, 0);
    comp.name = "alt";
    CRenameDeviceDlg rename(comp, nullptr);
    InTestProgram(rename);
    rename.Initialize();
    rename.Control<QLineEdit>(CRenameDeviceDlg::kEditName)->setText("neu");
    rename.Control<QCheckBox>(CRenameDeviceDlg::kCheckFurther)->setChecked(false);
    // Cancelling discards the typed "neu" but still reads the check box, so offerForFurther
    // changes although the name does not.
    rename.OnCommand(IDCANCEL);
    EXPECT_EQ(comp.name, "alt");
    EXPECT_FALSE(rename.offerForFurther);
}

TEST(InformationDialog, TheFurtherTextButtonShowsOnlyWithAFurtherText) {
    ScriptedUi ui;
    CInformationDlg plain(UiOf(TestServices()));
    InTestProgram(plain);
    plain.text = "Text";
    plain.Initialize();
    EXPECT_FALSE(plain.Control(CInformationDlg::kButtonMore)->isVisibleTo(&plain));
    CInformationDlg more(UiOf(TestServices()));
    InTestProgram(more);
    more.furtherText = "Mehr";
    more.Initialize();
    EXPECT_TRUE(more.Control(CInformationDlg::kButtonMore)->isVisibleTo(&more));
    more.OnCommand(CInformationDlg::kButtonMore);
    EXPECT_EQ(ui.calls.back().text, "Mehr");
}

// Enter after the further text closes the window as OK: the button that showed it keeps the
// focus, yet Enter is not meant for it a second time.
TEST(InformationDialog, EnterAfterTheFurtherTextMeansOk) {
    ScriptedUi ui;
    CInformationDlg dialog(UiOf(TestServices()));
    InTestProgram(dialog);
    dialog.text = "Text";
    dialog.furtherText = "Mehr";
    // The zero timer fires once DoModal runs its event loop, so the steps meet an open dialog.
    // With the dialog as context object, the timer cannot call into it after its destruction.
    QTimer::singleShot(0, &dialog, [&dialog] {
        auto* more = dialog.Control<QPushButton>(CInformationDlg::kButtonMore);
        more->setFocus();
        more->click();
        QTest::keyClick(more, Qt::Key_Return);
        // Without this way out, DoModal would not return when Enter fails to close the dialog, and
        // the test would hang instead of failing.
        if (dialog.isVisible()) dialog.EndDialog(IDCANCEL);  // Enter did not close it
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // A count of one shows that Enter did not press the focused button again, which would have
    // shown the further text twice.
    EXPECT_EQ(std::count_if(ui.calls.begin(), ui.calls.end(),
                            [](const auto& call) { return call.text == "Mehr"; }),
              1);
}

TEST(StaticLink, TriesLinkTextWindowTextAndNumberedStringThenBeeps) {
    ScriptedUi ui;
    std::vector<QString> tried;
    CStaticLink link(UiOf(TestServices()), "Fenstertext");
    // The opener stands in for really opening a target. It notes each attempt and succeeds only
    // for the text of string kAboutLink1, so "kaputt" and "Fenstertext" both fail.
    link.opener = [&](const QString& target) {
        tried.push_back(target);
        return target == QString::fromStdString(LoadString(shell_text::kAboutLink1));
    };
    link.link = "kaputt";
    // The control id doubles as the number of the string tried last. Id 1 leads to no accepted
    // target, so Follow fails, beeps and leaves the link in its unvisited colour.
    SetControlId(&link, 1);
    EXPECT_FALSE(link.Follow());
    EXPECT_EQ(link.LinkColour(), CStaticLink::kUnvisited);
    ASSERT_FALSE(ui.calls.empty());
    EXPECT_EQ(ui.calls.back().kind, "beep");
    SetControlId(&link, shell_text::kAboutLink1);
    EXPECT_TRUE(link.Follow());
    EXPECT_EQ(link.LinkColour(), CStaticLink::kVisited);
    EXPECT_EQ(tried.back().toStdString(), LoadString(shell_text::kAboutLink1));
}

TEST(SensorChannelDialog, WithoutAnAllowedChannelItEndsWithTheMessageOfItsMode) {
    ScriptedUi ui;
    std::vector<std::unique_ptr<CComp>> comps;
    comps.push_back(std::make_unique<CComp>(TestServices(), 2, 196608, true, 0));
    CComp& sensor = *comps.front();
    CSensorChannelDlg selected(UiOf(TestServices()), sensor, comps, {},
                               CSensorChannelDlg::kSelectedActuators);
    // Nothing is scheduled to close the dialog, so DoModal has to end by itself. The list holds
    // only the sensor, which leaves no actuator to choose.
    EXPECT_EQ(selected.DoModal(), IDCANCEL);
    EXPECT_EQ(ui.calls.back().stringId, shell_text::kNoValidActuator);

    CComp temperature(TestServices(), 23, 196609, true, 0);
    // With both send modes at 1 this sensor has no channel left to configure, which brings the
    // message of the other mode.
    temperature.tempSensor.sendModeA = 1;
    temperature.tempSensor.sendModeB = 1;
    CSensorChannelDlg configurable(UiOf(TestServices()), temperature, comps, {},
                                   CSensorChannelDlg::kConfigurable);
    EXPECT_EQ(configurable.DoModal(), IDCANCEL);
    EXPECT_EQ(ui.calls.back().stringId, shell_text::kNoAllowedChannel);
}

TEST(SensorChannelCaptions, ByTypeAndChannel) {
    std::vector<std::unique_ptr<CComp>> none;
    struct Case {
        int type;
        int channel;
        const char* caption;
    };
    const Case cases[] = {{2, 0, "S\n(linke Wippe)"},  {48, 1, "S\n(rechte Wippe)"},
                          {3, 2, "S\n(Wippe 3)"},      {21, 3, "S\n(VW=2, rechte Wippe)"},
                          {23, 1, "S\n(Kanal B)"},     {49, 7, "S \n(Vorwahl:2, Ebene:2)"},
                          {50, 0, "S \n(Kanal 1)"},    {51, 1, "S\n( Luftfeuchtigkeit)"},
                          {19, 0, "S\n(Taster A)"},    {99, 0, "???"}};
    for (const Case& c : cases) {
        CComp sensor(TestServices(), c.type, 196608, true, 0);
        sensor.name = "S";
        EXPECT_EQ(SensorChannelCaption(sensor, c.channel, none), c.caption) << c.type;
    }
}

TEST(VirtualDeviceDatabase, CountIsCheckedAndTheDivoZovavezEntryGivesType67) {
    // The accepted count runs from 1 to 100; the rows test both limits and the values just outside
    // them.
    for (const auto& [text, accepted] : {std::pair{"0", false}, {"101", false}, {"1", true}, {"100", true}}) {
        ScriptedUi ui;
        CVirtualDeviceDbDlg dialog(TestServices());
        InTestProgram(dialog);
        dialog.Initialize();
        dialog.Control<QLineEdit>(CVirtualDeviceDbDlg::kEditCount)->setText(text);
        EXPECT_EQ(dialog.UpdateData(true), accepted) << text;
    }
    ScriptedUi ui;
    CVirtualDeviceDbDlg dialog(TestServices());
    InTestProgram(dialog);
    dialog.Initialize();
    auto* types = dialog.Control<QComboBox>(CVirtualDeviceDbDlg::kComboType);
    // The entry is found by its data, not its text: it carries type 67 but shows the name of type
    // 26.
    const int index = types->findData(67);
    ASSERT_GE(index, 0);
    EXPECT_EQ(types->itemText(index).toStdString(), CComp::GetTypeNameById(26));
    types->setCurrentIndex(index);
    // setCurrentIndex does not send activated, which QComboBox keeps for a choice by the user.
    // Sending it by hand makes the dialog react as it would to a real selection.
    emit types->activated(index);
    dialog.OnCommand(IDOK);
    EXPECT_EQ(dialog.type, 67);
    EXPECT_EQ(dialog.version, 38);
}

TEST(TransferDirectionDialog, CaptionsNameBothDirections) {
    ScriptedUi ui;
    CComp a(TestServices(), 16, 196608, true, 0), b(TestServices(), 16, 196609, true, 0);
    a.name = "Alt";
    b.name = "Neu";
    CTransferDirectionDlg dialog(&a, &b);
    InTestProgram(dialog);
    dialog.Initialize();
    EXPECT_EQ(dialog.Control<QAbstractButton>(CTransferDirectionDlg::kRadioDirection)->text(), "Alt => Neu");
    // The two radio buttons have consecutive ids, and direction is the index of the chosen one.
    // Left untouched, the first stays chosen, so 0 means from a to b, "Alt => Neu".
    EXPECT_EQ(dialog.Control<QAbstractButton>(CTransferDirectionDlg::kRadioDirection + 1)->text(), "Neu => Alt");
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.direction, 0);
}

}  // namespace
