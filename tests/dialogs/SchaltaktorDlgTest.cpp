// The switching actuator's dialog, opened from the plan's settings command and from the group
// edit of actuator functions, with the linked-sensor list and slot framework under it.

#include "ActuatorDialogFixture.h"
#include "DeviceTypeCodes.h"
#include "dialogs/SchaltaktorDlg.h"
#include "model/LoadBlocks.h"
#include "support/qt/WindowFitTest.h"
#include "ui/Commands.h"
#include "support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>

namespace schaltaktor_dlg_test {

namespace {

using namespace devdlg;

class SchaltaktorDlgTest : public ActuatorFixture {};

TEST_F(SchaltaktorDlgTest, WithoutLinkedSensorsOnlyTheOwnSettingsCanBeEdited) {
    CComp& actuator = Place(kSwitchActuator, "Licht");
    actuator.schaltaktor.powerReturn = 2;
    actuator.schaltaktor.blinkOnWeakBattery = 0;
    OpenSettings(actuator, [&](DeviceDialog& d) {
        EXPECT_EQ(Slots(d).Slot(), SensorSlotDialog::kNoSlot);
        EXPECT_FALSE(List(d)->isEnabled());
        EXPECT_FALSE(Named<QPushButton>(d, "selectAll")->isEnabled());
        EXPECT_FALSE(Functions(d)->isEnabled());
        for (int slot = 0; slot < 4; ++slot) EXPECT_FALSE(SlotButton(d, slot)->isEnabled());
        EXPECT_TRUE(d.Control(1019)->isHidden());
        EXPECT_TRUE(Named<QSlider>(d, "operationTime")->isHidden());
        EXPECT_TRUE(Named<QComboBox>(d, "powerReturn")->isEnabled());
        EXPECT_EQ(Named<QComboBox>(d, "powerReturn")->currentText(), "Alter Wert");
        Named<QComboBox>(d, "powerReturn")->setCurrentIndex(1);
        Click(d, "blinkOnWeakBattery");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(title, "Licht");
    EXPECT_EQ(actuator.schaltaktor.powerReturn, 1);
    EXPECT_EQ(actuator.schaltaktor.blinkOnWeakBattery, 1);
    // Only the blocks whose bytes changed: the sensor table was left as it was.
    EXPECT_EQ(actuator.pendingMask, loadblocks::kParameters);
    EXPECT_FALSE(LoadArmed());
}

// Every function on every slot shows its whole caption on the slot button ("Aus / Ein m.
// Ausschaltverzögerung" too), and the window keeps the size it opened with.
TEST_F(SchaltaktorDlgTest, EveryFunctionShowsItsWholeCaptionInAWindowOfOneSize) {
    CComp& button = Place(kDoubleButton, "Taster");
    CComp& actuator = Place(kSwitchActuator, "Licht");
    Link(actuator, button, 0, {0, 0, 0, 0});
    OpenSettings(actuator, [&](DeviceDialog& d) {
        const QSize size = d.size();
        for (int slot : {0, 2}) {
            ClickSlot(d, slot);
            for (int code : {10, 11, 12, 13, 14, 15, 16, 0}) {
                if (!Choose(d, code)) continue;
                QApplication::processEvents();
                const std::string what =
                    "slot " + std::to_string(slot) + " code " + std::to_string(code);
                EXPECT_EQ(d.size(), size) << what;
                windowfit::ExpectTextsFit(d, QString::fromStdString(what));
            }
        }
    });
}

// The standard function occupies slot 2 ("Aus", locked) while it stays on slot 0; the table
// keeps it in slot 0 alone.
TEST_F(SchaltaktorDlgTest, TheStandardFunctionTakesSlotTwoAlongAndIsStoredInSlotZeroOnly) {
    CComp& button = Place(kDoubleButton, "Taster");
    CComp& actuator = Place(kSwitchActuator, "Licht");
    Link(actuator, button, 0, {11, 0, 12, 0});
    OpenSettings(actuator, [&](DeviceDialog& d) {
        ASSERT_EQ(Slots(d).Rows().size(), 1u);
        EXPECT_EQ(List(d)->item(0)->text(), "Taster\n(linke Wippe)");
        ASSERT_TRUE(Choose(d, 10));
        EXPECT_EQ(Caption(d, 0), "Ein");
        EXPECT_EQ(Caption(d, 2), "Aus");
        EXPECT_TRUE(d.Control(1019)->isHidden());
        ClickSlot(d, 2);
        EXPECT_EQ(Slots(d).Slot(), 2);
        EXPECT_FALSE(Functions(d)->isEnabled());
        // Another function on slot 0 frees slot 2 again.
        ClickSlot(d, 0);
        ASSERT_TRUE(Choose(d, 15));
        EXPECT_EQ(Slots(d).CurrentEntry()->Funktion[2], 0);
        EXPECT_EQ(Caption(d, 0), "Stromstoss");
        EXPECT_EQ(Caption(d, 2), "");
        ClickSlot(d, 2);
        EXPECT_TRUE(Functions(d)->isEnabled());
        ClickSlot(d, 0);
        ASSERT_TRUE(Choose(d, 10));
        Press(d, DeviceDialog::kOkOnly);
    });
    ASSERT_EQ(actuator.sensorEntries.size(), 1u);
    EXPECT_EQ(FunctionsOf(*actuator.sensorEntries[0]), (std::array<int, 4>{10, 0, 0, 0}));
}

// Opened again, slot 0's standard function shows slot 2 as "Aus" once more.
TEST_F(SchaltaktorDlgTest, AStoredStandardFunctionShowsItsOffSideAgain) {
    CComp& button = Place(kDoubleButton, "Taster");
    CComp& actuator = Place(kSwitchActuator, "Licht");
    Link(actuator, button, 1, {10, 0, 0, 0});
    OpenSettings(actuator, [&](DeviceDialog& d) {
        EXPECT_EQ(List(d)->item(0)->text(), "Taster\n(rechte Wippe)");
        EXPECT_EQ(Caption(d, 0), "Ein");
        EXPECT_EQ(Caption(d, 2), "Aus");
        Press(d, IDCANCEL);
    });
}

TEST_F(SchaltaktorDlgTest, ThePushFunctionLocksTheLongPressOfItsSide) {
    CComp& button = Place(kDoubleButton, "Taster");
    CComp& actuator = Place(kSwitchActuator, "Licht");
    Link(actuator, button, 0, {0, 0, 0, 16});
    OpenSettings(actuator, [&](DeviceDialog& d) {
        EXPECT_EQ(Offered(d), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 0}));
        ASSERT_TRUE(Choose(d, 14));
        EXPECT_TRUE(Named<QSlider>(d, "operationTime")->isHidden());
        ClickSlot(d, 1);
        EXPECT_FALSE(Functions(d)->isEnabled());
        EXPECT_TRUE(d.Control(1019)->isHidden());
        // Slot 3 holds a function: slot 2 offers no push function.
        ClickSlot(d, 2);
        EXPECT_EQ(Offered(d), (std::vector<int>{11, 12, 13, 15, 16, 0}));
        ClickSlot(d, 3);
        EXPECT_TRUE(Functions(d)->isEnabled());
        EXPECT_FALSE(Named<QSlider>(d, "operationTime")->isHidden());
        EXPECT_EQ(d.Control<QCheckBox>(1092)->text(), "Intervallzeit");
        Press(d, IDCANCEL);
    });
}

// The delay of "Ein mit Aus-Vorwarnung" starts at the pre-warning time plus 5 s; a new function
// takes the step shown, while a time nobody moved stays as stored.
TEST_F(SchaltaktorDlgTest, OnWithWarningStartsAtThePreWarningTimePlusFiveSeconds) {
    CComp& button = Place(kDoubleButton, "Taster");
    CComp& actuator = Place(kSwitchActuator, "Licht");
    actuator.swMajor = 7;
    actuator.schaltaktor.preWarningTime = 40;        // the older devices' set
    actuator.schaltaktor.secondPreWarningTime = 15;  // this device's
    CSensorEntry& entry = Link(actuator, button, 0, {0, 11, 0, 0});
    entry.EZ[1] = 13;
    entry.BZ[1] = 3;
    OpenSettings(actuator, [&](DeviceDialog& d) {
        ASSERT_TRUE(Choose(d, 13));
        auto* time = d.Control<QSlider>(1019);
        EXPECT_FALSE(time->isHidden());
        EXPECT_EQ(time->minimum(), SecondsToSliderPos(20));
        EXPECT_EQ(d.Control<QLabel>(1021)->text(), "20 Sekunden");
        EXPECT_EQ(d.Control<QCheckBox>(1092)->text(), "Verzögerungszeit");
        ClickSlot(d, 1);
        EXPECT_EQ(time->minimum(), SecondsToSliderPos(1));  // a delay starts at its first time
        // A stored time between two steps sits at the lower one and keeps its text until moved.
        EXPECT_EQ(time->value(), SecondsToSliderPos(12));
        EXPECT_EQ(d.Control<QLabel>(1021)->text(), "13 Sekunden");
        EXPECT_EQ(Text(d, "operationTimeText"), "3 Sekunden");
        MoveTo(d, "operationTime", 5);
        Press(d, DeviceDialog::kOkOnly);
    });
    const CSensorEntry& stored = *actuator.sensorEntries[0];
    EXPECT_EQ(stored.Funktion[0], 13);
    EXPECT_EQ(stored.EZ[0], 20);
    EXPECT_EQ(stored.EZ[1], 13);
    EXPECT_EQ(stored.BZ[1], 5);
}

// Three rows selected, a time changed and "Allen zuweisen": all three entries get the four slots
// of the row shown.
TEST_F(SchaltaktorDlgTest, AssignAllGivesEverySelectedRowTheShownEntry) {
    CComp& a = Place(kDoubleButton, "Taster A");
    CComp& b = Place(kDoubleButton, "Taster B");
    CComp& c = Place(kDoubleButton, "Taster C");
    CComp& other = Place(kDoubleButton, "Taster D");
    CComp& actuator = Place(kSwitchActuator, "Licht");
    Link(actuator, a, 0, {11, 0, 0, 0}).EZ[0] = 30;
    Link(actuator, b, 0, {10, 0, 0, 0});
    Link(actuator, c, 1, {15, 0, 15, 0});
    Link(actuator, other, 0, {16, 0, 0, 0}).EZ[0] = 2;
    OpenSettings(actuator, [&](DeviceDialog& d) {
        EXPECT_TRUE(Named<QPushButton>(d, "assignAll")->isHidden());
        SelectRows(d, {0, 1, 2});
        EXPECT_EQ(Slots(d).CurrentRow(), 0);
        EXPECT_FALSE(Named<QPushButton>(d, "assignAll")->isHidden());
        MoveTo(d, "1019", SecondsToSliderPos(90));
        ClickButton(d, "assignAll");
        EXPECT_TRUE(Named<QPushButton>(d, "assignAll")->isHidden());
        Press(d, DeviceDialog::kOkOnly);
    });
    ASSERT_EQ(actuator.sensorEntries.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        const CSensorEntry& e = *actuator.sensorEntries[static_cast<std::size_t>(i)];
        EXPECT_EQ(FunctionsOf(e), (std::array<int, 4>{11, 0, 0, 0})) << i;
        EXPECT_EQ(e.EZ[0], 90) << i;
    }
    EXPECT_EQ(actuator.sensorEntries[3]->Funktion[0], 16);
    EXPECT_EQ(actuator.sensorEntries[3]->EZ[0], 2);
}

// "Alle auswählen" selects every row; a slot button then copies the shown entry as well.
TEST_F(SchaltaktorDlgTest, SelectAllAndASlotButtonCopyTheShownEntryToEveryRow) {
    CComp& a = Place(kDoubleButton, "Taster A");
    CComp& b = Place(kDoubleButton, "Taster B");
    CComp& actuator = Place(kSwitchActuator, "Licht");
    Link(actuator, a, 0, {12, 0, 0, 0}).EZ[0] = 60;
    Link(actuator, b, 0, {0, 0, 0, 0});
    OpenSettings(actuator, [&](DeviceDialog& d) {
        ClickButton(d, "selectAll");
        EXPECT_EQ(List(d)->selectedItems().size(), 2);
        ClickSlot(d, 1);
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(actuator.sensorEntries[1]->Funktion[0], 0);  // cancelled
    OpenSettings(actuator, [&](DeviceDialog& d) {
        ClickButton(d, "selectAll");
        ClickSlot(d, 1);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(actuator.sensorEntries[1]->Funktion[0], 12);
    EXPECT_EQ(actuator.sensorEntries[1]->EZ[0], 60);
}

// Moving to another row keeps what was set on the row shown so far, and only there.
TEST_F(SchaltaktorDlgTest, ChangingRowsKeepsTheTimeSetOnThePreviousRow) {
    CComp& a = Place(kDoubleButton, "Taster A");
    CComp& b = Place(kDoubleButton, "Taster B");
    CComp& actuator = Place(kSwitchActuator, "Licht");
    Link(actuator, a, 0, {0, 0, 11, 0}).EZ[2] = 30;
    Link(actuator, b, 0, {0, 0, 0, 0});
    OpenSettings(actuator, [&](DeviceDialog& d) {
        ClickSlot(d, 2);
        MoveTo(d, "1019", SecondsToSliderPos(120));
        SelectRows(d, {1});
        EXPECT_EQ(Slots(d).Slot(), 0);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(actuator.sensorEntries[0]->EZ[2], 120);
    EXPECT_EQ(actuator.sensorEntries[1]->EZ[2], 0);
    EXPECT_EQ(actuator.sensorEntries[1]->Funktion[2], 0);
}

// Two entries of one sensor channel are one row; both take the edited entry. An entry whose
// sensor is not on the plan gets no row and stays as it was.
TEST_F(SchaltaktorDlgTest, TwoEntriesOfOneChannelAreOneRowAndBothTakeTheEdit) {
    CComp& button = Place(kDoubleButton, "Taster");
    CComp& actuator = Place(kSwitchActuator, "Licht");
    Link(actuator, button, 0, {11, 0, 0, 0});
    CSensorEntry& gone = *actuator.AppendSensorEntry(0x00ABCDEF, 0, 0);
    gone.Funktion[0] = 77;
    Link(actuator, button, 0, {12, 0, 0, 0}).ChannelAktor = 1;
    OpenSettings(actuator, [&](DeviceDialog& d) {
        EXPECT_EQ(List(d)->count(), 1);
        EXPECT_EQ(Functions(d)->currentData().toInt(), 12);  // the last copy
        ASSERT_TRUE(Choose(d, 16));
        Press(d, DeviceDialog::kOkOnly);
    });
    ASSERT_EQ(actuator.sensorEntries.size(), 3u);
    EXPECT_EQ(actuator.sensorEntries[0]->Funktion[0], 16);
    EXPECT_EQ(actuator.sensorEntries[2]->Funktion[0], 16);
    EXPECT_EQ(actuator.sensorEntries[1]->Funktion[0], 77);
}

TEST_F(SchaltaktorDlgTest, APlaceholderSensorIsListedButLocked) {
    CComp& unknown = Place(32, "Unbekannt");
    CComp& actuator = Place(kSwitchActuator, "Licht");
    Link(actuator, unknown, 0, {11, 0, 0, 0});
    const auto before = Table(actuator);
    OpenSettings(actuator, [&](DeviceDialog& d) {
        EXPECT_EQ(List(d)->count(), 1);
        EXPECT_FALSE(Slots(d).Editable());
        EXPECT_FALSE(Functions(d)->isEnabled());
        EXPECT_TRUE(d.Control(1019)->isHidden());
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(actuator.sensorEntries[0]->Funktion[0], 11);
}

// "Abbrechen" drops every working copy: the table is byte for byte as before, nothing pending.
TEST_F(SchaltaktorDlgTest, CancelLeavesTheSensorTableAsItWas) {
    CComp& button = Place(kDoubleButton, "Taster");
    CComp& actuator = Place(kSwitchActuator, "Licht");
    Link(actuator, button, 0, {11, 0, 12, 0}).EZ[0] = 45;
    Link(actuator, button, 1, {10, 0, 10, 0});
    const auto before = Table(actuator);
    const int undoBefore = UndoIndex();
    OpenSettings(actuator, [&](DeviceDialog& d) {
        ASSERT_TRUE(Choose(d, 16));
        MoveTo(d, "1019", 30);
        SelectRows(d, {0, 1});
        ClickButton(d, "assignAll");
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(Table(actuator), before);
    EXPECT_EQ(actuator.pendingMask, 0u);
    EXPECT_EQ(UndoIndex(), undoBefore);
}

// The group edit with a group sensor: the entry goes to every member holding one, with blocks 5
// and 12; a member without it stays as it is. The own settings are not offered.
TEST_F(SchaltaktorDlgTest, TheGroupEditCopiesTheSensorsEntryToTheMembersHoldingOne) {
    CComp& button = Place(kDoubleButton, "Taster");
    CComp& other = Place(kDoubleButton, "Anderer");
    CComp& first = Place(kSwitchActuator, "Licht 1");
    CComp& second = Place(kSwitchActuator, "Licht 2");
    CComp& without = Place(kSwitchActuator, "Licht 3");
    first.swMajor = 5;  // the oldest opens
    second.swMajor = 7;
    Link(first, other, 0, {12, 0, 0, 0});
    Link(first, button, 1, {11, 0, 0, 0});
    Link(second, button, 1, {0, 0, 0, 0});
    Link(without, other, 0, {15, 0, 0, 0});
    const auto withoutBefore = Table(without);
    const std::vector<CComp*> chosen{&first, &second, &without};
    seen = false;
    std::function<void()> look = [&] {
        auto* d = qobject_cast<DeviceDialog*>(QApplication::activeModalWidget());
        if (!d) {
            Soon(look, 5);
            return;
        }
        seen = true;
        title = d->windowTitle();
        EXPECT_EQ(d->comp, &first);
        EXPECT_EQ(List(*d)->count(), 1);  // only the group sensor's channel
        EXPECT_FALSE(Named<QComboBox>(*d, "powerReturn")->isVisibleTo(d));
        EXPECT_FALSE(Named<QCheckBox>(*d, "blinkOnWeakBattery")->isVisibleTo(d));
        EXPECT_TRUE(Choose(*d, 16));
        MoveTo(*d, "1019", SecondsToSliderPos(10));
        Press(*d, DeviceDialog::kOkOnly);
    };
    Soon(look);
    plan->EditGroupFunctions(button, 1, &chosen);
    EXPECT_TRUE(seen);
    EXPECT_EQ(title, "Mehrfachschaltung (Taster)");
    for (CComp* member : {&first, &second}) {
        const int i = member->FindSensorEntry(&button, 1, 255);
        ASSERT_GE(i, 0);
        const CSensorEntry& e = *member->sensorEntries[static_cast<std::size_t>(i)];
        EXPECT_EQ(e.Funktion[0], 16) << member->name;
        EXPECT_EQ(e.EZ[0], 10) << member->name;
        // Only the sensor table's bytes changed: only it is loaded.
        EXPECT_EQ(member->pendingMask, loadblocks::kSensorTable) << member->name;
    }
    EXPECT_EQ(first.sensorEntries[0]->Funktion[0], 12);  // another sensor's entry
    EXPECT_EQ(Table(without), withoutBefore);
    EXPECT_EQ(without.pendingMask, 0u);
}

// Selection mode without a group sensor: only the own settings show, and they reach every
// switching actuator of the group with block 5.
TEST_F(SchaltaktorDlgTest, SelectionModeWithoutAGroupSensorCopiesTheOwnSettings) {
    CComp& button = Place(kDoubleButton, "Taster");
    CComp& opened = Place(kSwitchActuator, "Licht 1");
    CComp& member = Place(kSwitchActuator, "Licht 2");
    CComp& outside = Place(kSwitchActuator, "Licht 3");
    Link(opened, button, 0, {11, 0, 0, 0});
    SetSelectionMode(true);
    Select({&opened, &member, &button});
    OpenSettings(opened, [&](DeviceDialog& d) {
        EXPECT_FALSE(List(d)->isVisibleTo(&d));
        EXPECT_FALSE(SlotButton(d, 0)->isVisibleTo(&d));
        EXPECT_FALSE(Functions(d)->isVisibleTo(&d));
        EXPECT_FALSE(Named<QPushButton>(d, "selectAll")->isVisibleTo(&d));
        EXPECT_FALSE(d.Control(1019)->isVisibleTo(&d));
        EXPECT_TRUE(Named<QComboBox>(d, "powerReturn")->isVisibleTo(&d));
        Named<QComboBox>(d, "powerReturn")->setCurrentIndex(0);
        Click(d, "blinkOnWeakBattery");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(title, "Gruppe (Licht 1)");
    for (const CComp* c : {&opened, &member}) {
        EXPECT_EQ(c->schaltaktor.powerReturn, 0) << c->name;
        EXPECT_EQ(c->schaltaktor.blinkOnWeakBattery, 0) << c->name;
    }
    EXPECT_EQ(member.pendingMask, loadblocks::kParameters);
    // Only the blocks whose bytes changed: the sensor table was left as it was.
    EXPECT_EQ(opened.pendingMask, loadblocks::kParameters);
    EXPECT_EQ(outside.schaltaktor.powerReturn, 2);
    EXPECT_EQ(outside.pendingMask, 0u);
    EXPECT_EQ(button.pendingMask, 0u);
}

// The selection menu's "Konfigurieren der Mehrfachschaltung" on a push button opens the dialog
// for the sensor's channel.
TEST_F(SchaltaktorDlgTest, TheSelectionMenuOpensTheMultiSwitchOfTheClickedSensor) {
    CComp& button = Place(1, "Taster");
    CComp& first = Place(kSwitchActuator, "Licht 1");
    CComp& second = Place(kSwitchActuator, "Licht 2");
    button.targetSlots = 1;
    Link(first, button, 0, {11, 0, 0, 0});
    Link(second, button, 0, {12, 0, 0, 0});
    SetSelectionMode(true);
    Select({&button, &first, &second});
    PopupMenu::SetTrackHook(TestState(), [](const PopupMenu& menu) {
        for (const QAction* action : menu.Menu()->actions()) {
            if (action->text() == "Konfigurieren der Mehrfachschaltung")
                return action->data().toInt();
        }
        ADD_FAILURE() << "no multi-switch entry";
        return 0;
    });
    seen = false;
    std::function<void()> look = [&] {
        auto* d = qobject_cast<DeviceDialog*>(QApplication::activeModalWidget());
        if (!d) {
            Soon(look, 5);
            return;
        }
        seen = true;
        title = d->windowTitle();
        EXPECT_EQ(List(*d)->count(), 1);
        EXPECT_TRUE(Choose(*d, 15));
        Press(*d, DeviceDialog::kOkOnly);
    };
    Soon(look);
    plan->ShowSelectionMenu(button, QPoint(5, 5));
    PopupMenu::SetTrackHook(TestState(), {});
    EXPECT_TRUE(seen);
    EXPECT_EQ(title, "Mehrfachschaltung (Taster)");
    EXPECT_EQ(first.sensorEntries[0]->Funktion[0], 15);
    EXPECT_EQ(second.sensorEntries[0]->Funktion[0], 15);
}

// A push contact sends pulses: no standard on/off, and the impulse is its standard (no push
// function while its long press holds a code). A code the program does not know shows "???".
TEST_F(SchaltaktorDlgTest, PulseSensorsGetTheImpulseAsStandardAndUnknownCodesShowQuestionMarks) {
    CComp& input = Place(19, "Eingang");
    input.binareingang.operatingMode = 0;
    CComp& actuator = Place(kSwitchActuator, "Licht");
    Link(actuator, input, 1, {0, 99, 0, 0});
    OpenSettings(actuator, [&](DeviceDialog& d) {
        EXPECT_EQ(List(d)->item(0)->text(), "Eingang\n(Taster B)");
        EXPECT_EQ(OfferedTexts(d),
                  (QStringList{"Ein / Einschaltverzögerung", "Aus / Ein m. Ausschaltverzögerung",
                               "Ein mit Aus-Vorwarnung", "Stromstoss (Standard)", "Blinken",
                               "keine Funktion"}));
        EXPECT_FALSE(SlotButton(d, 1)->isHidden());
        EXPECT_TRUE(SlotButton(d, 2)->isHidden());
        EXPECT_EQ(Caption(d, 1), "???");
        EXPECT_EQ(Named<QWidget>(d, "slotPicture1")->toolTip(), "Langer Tastendruck");
        Press(d, IDCANCEL);
    });
}

}  // namespace

}  // namespace schaltaktor_dlg_test
