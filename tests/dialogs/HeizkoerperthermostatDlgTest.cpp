// The radiator thermostat's settings (plan settings command) and its valve drive's OEM values
// (OEM command).

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include "dialogs/HeizkoerperthermostatDlg.h"
#include "dialogs/WeekProgramDlg.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "support/qt/DeviceDialogFixture.h"
#include "support/qt/PictureChecks.h"
#include "ui/UiStrings.h"

namespace heizkoerperthermostat_dlg_test {

namespace {

using namespace devdlg;
using D = CHeizkoerperthermostatDlg;

using devicetypes::kRadiatorThermostat;

// Drives the thermostat's two dialogs as a user would and checks what reaches the model. A test
// places a thermostat, sets its stored values, and works on the dialog in the callback of
// OpenSettings, which presses a button at the end; what is typed stays in the dialog until an
// accepted OK writes it to the component and sets its pending mask. After a refusal or Cancel the
// stored values must be unchanged. The week programme opens on top of the settings, so its answer
// has to be queued before the click that opens it. Message records and load requests outlive a
// single dialog, so loops that count or compare them reset them first.
class HeizkoerperthermostatDlgTest : public ProgramFixture {
protected:
    static QLineEdit* Edit(const DeviceDialog& d, int id) { return d.Control<QLineEdit>(id); }
    static void Type(const DeviceDialog& d, int id, const char* text) {
        Edit(d, id)->setText(QString::fromUtf8(text));
    }
    // Reads a label if the id belongs to one and a line edit otherwise, so display texts and input
    // fields are checked the same way.
    static QString Shown(const DeviceDialog& d, int id) {
        if (auto* label = d.Control<QLabel>(id)) return label->text();
        return Edit(d, id)->text();
    }
    // Setting the value alone would not emit actionTriggered. The SliderMove action does, as a
    // drag by the user would, and takes the position set just before as the new value.
    static void MoveSlider(const DeviceDialog& d, int id, int position) {
        auto* slider = d.Control<QSlider>(id);
        slider->setSliderPosition(position);
        slider->triggerAction(QAbstractSlider::SliderMove);
    }
    // Answers the week programme dialog that the next click opens with `act`, which ends it.
    static void OnWeekProgramme(std::function<void(WeekProgramDlg&)> act) {
        // Queued, not run at once, because the dialog does not exist yet and the click that opens
        // it returns only when it has ended. The handler is copied into the closure, as this
        // function has returned by the time it runs.
        Soon([act] {
            auto* dialog = qobject_cast<WeekProgramDlg*>(QApplication::activeModalWidget());
            // Leaves only this closure when no week programme dialog is active; the test itself
            // goes on with a failure recorded.
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
    }
    // Fills the first range of the first day, in the order start hour, start minute, end hour, end
    // minute. MondayFirstRange reads back in the same order, so {7, 15, 21, 30} means 7:15 to
    // 21:30.
    static void SetMondayFirstRange(WeekProgramDlg& w, std::array<int, 4> values) {
        for (int f = 0; f < WeekProgramDlg::kFields; ++f) {
            w.Control<QLineEdit>(WeekProgramDlg::TimeField(0, 0, WeekProgramDlg::Field(f)))
                ->setText(QString::number(values[f]));
        }
    }
    // Reads the model, not the dialog, so it shows when an edited programme has really arrived in
    // the thermostat.
    static std::array<int, 4> MondayFirstRange(const CComp& c) {
        const CBereich& r = c.heizVentil.timeProgramme.Range(0, 0);
        return {r.startHour, r.startMinute, r.endHour, r.endMinute};
    }
};

// Which device the thermostat works with, and what that leaves the user to set.
TEST_F(HeizkoerperthermostatDlgTest, TheAssignedDeviceDecidesTheTextAndTheAutonomousGroup) {
    CComp& controller = Place(5, "Raumregler");
    CComp& manager = Place(26, "Divo");
    struct Case {
        const char* name;
        const CComp* sender;  // null: no entry on data point 0
        std::uint32_t address;
        bool assigned;
        bool sendOwnEnabled;
    };
    // Only an entry on data point 0 whose sender exists in the project counts as an assignment. An
    // unknown address must therefore look like no entry at all. Sending the own temperature is
    // blocked by the Divo alone, not by the room controller.
    const Case cases[] = {
        {"none", nullptr, 0, false, true},
        {"room controller", &controller, controller.id, true, true},
        {"Divo-Zovavez", &manager, manager.id, true, false},
        {"not in the project", nullptr, 0x5555555, false, true},
    };
    for (const Case& c : cases) {
        CComp& thermostat = Place(kRadiatorThermostat, "Bad");
        thermostat.AppendSensorEntry(0x1234567, 0, 1);  // another data point counts for nothing
        if (c.address != 0) thermostat.AppendSensorEntry(c.address, 0, 0);
        OpenSettings(thermostat, [&](DeviceDialog& d) {
            // An assigned sender is shown as its name, a space and the document's description of
            // its channel 0.
            const QString expected =
                c.assigned ? QString::fromStdString(c.sender->GetName() + " " +
                                                    CZinkoDoc::DescribeChannel(c.sender, 0))
                           : QStringLiteral("Bitte zuordnen!");
            EXPECT_EQ(Shown(d, D::kAssignedText), expected) << c.name;
            EXPECT_EQ(d.Control(D::kAutonomousGroup)->isEnabled(), !c.assigned) << c.name;
            EXPECT_EQ(d.Control(D::kWeekProgramme)->isEnabled(), !c.assigned) << c.name;
            EXPECT_EQ(d.Control(D::kSendOwnTemperature)->isEnabled(), c.sendOwnEnabled) << c.name;
            Press(d, IDCANCEL);
        });
    }
}

// Temperatures are shown in degrees and stored in tenths with the 0.09 guard toward zero; the
// other values go to their fields, the marker is set, the display-only values stay.
TEST_F(HeizkoerperthermostatDlgTest, OkStoresEveryValueInItsUnitAndLeavesTheDisplayValues) {
    CComp& thermostat = Place(kRadiatorThermostat, "Bad");
    CHeizVentil& v = thermostat.heizVentil;
    // The stored unit is a tenth of a degree, so -15 must appear as -1,5 and 215 as 21,5.
    v.temperatureOffset = -15;
    v.frostProtectionTemp = 50;
    v.daySetpoint = 215;
    v.acceptedFlag = 0;
    v.field22 = 5;    // motor: not 0..2
    v.field40 = -11;  // watch offset: not -10..10
    v.hrvFlags = 3;
    thermostat.aux24 = 70;
    // Read before the dialog opens, to show that all the edits below make a single undo step.
    const int undoBefore = UndoIndex();
    OpenSettings(thermostat, [&](DeviceDialog& d) {
        EXPECT_EQ(Shown(d, D::kOffset), "-1,5");
        EXPECT_EQ(Shown(d, D::kFrostProtection), "5");
        EXPECT_EQ(Shown(d, D::kDaySetpoint), "21,5");
        EXPECT_EQ(Shown(d, D::kMotorInit), "0");
        EXPECT_EQ(Shown(d, D::kUserWatchOffset), "0");
        // The out-of-range motor and watch offset values appear as 0 in disabled fields. OK must
        // not write that 0 back, which the checks on field22 and field40 confirm.
        EXPECT_FALSE(d.Control(D::kMotorInit)->isEnabled());
        EXPECT_FALSE(d.Control(D::kUserWatchOffset)->isEnabled());
        // A negative value below one degree: the sign has to survive the conversion, giving -5 and
        // not 5.
        Type(d, D::kOffset, "-0,5");
        Type(d, D::kFrostProtection, "25");
        // 21,3 has no exact binary form, so plain truncation after multiplying by ten could lose a
        // tenth; 213 must be stored.
        Type(d, D::kDaySetpoint, "21,3");
        Type(d, D::kNightSetpoint, "0,1");
        // The top of its range, stored as 1500; 150,1 is refused for the day setpoint in the range
        // test. The 25, 255, 100 and 60 typed here are upper limits too.
        Type(d, D::kManualSetpoint, "150");
        Type(d, D::kHrvFlags, "255");
        Type(d, D::kTimeBeforeAck, "100");
        Type(d, D::kHeatingPause, "60");
        // A click toggles, so these two boxes start ticked and are stored as 0.
        d.Control<QCheckBox>(D::kDaylightSaving)->click();
        d.Control<QCheckBox>(D::kSendOwnTemperature)->click();
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(v.temperatureOffset, -5);
    EXPECT_EQ(v.frostProtectionTemp, 250);
    EXPECT_EQ(v.daySetpoint, 213);
    EXPECT_EQ(v.nightSetpoint, 1);
    EXPECT_EQ(v.manualSetpoint, 1500);
    EXPECT_EQ(v.hrvFlags, 255);
    EXPECT_EQ(thermostat.aux24, 100);
    EXPECT_EQ(v.heatingPause, 60);
    EXPECT_EQ(v.autoDaylightSaving, 0);
    EXPECT_EQ(v.sendOwnTemperature, 0);
    // Was set to 0 above, so the 1 comes from this OK.
    EXPECT_EQ(v.acceptedFlag, 1);
    EXPECT_EQ(v.field22, 5);
    EXPECT_EQ(v.field40, -11);
    // An exact comparison: the settings mark the parameter block and no other, unlike the OEM
    // dialog, which marks kExtraParameters.
    EXPECT_EQ(thermostat.pendingMask, loadblocks::kParameters);
    EXPECT_EQ(UndoIndex(), undoBefore + 1);
}

// Stored tenths show with the one decimal they hold, never with the binary remainder of a tenth.
TEST_F(HeizkoerperthermostatDlgTest, StoredTenthsShowWithTheirOneDecimal) {
    CComp& thermostat = Place(kRadiatorThermostat, "Bad");
    CHeizVentil& v = thermostat.heizVentil;
    // Between -1 and 0 degrees the whole part is 0 and carries no sign, so -6 must still show as
    // -0,6 and not as 0,6.
    v.temperatureOffset = -6;
    v.frostProtectionTemp = 71;
    v.daySetpoint = 216;
    v.nightSetpoint = 173;
    v.manualSetpoint = -3;
    OpenSettings(thermostat, [&](DeviceDialog& d) {
        EXPECT_EQ(Shown(d, D::kOffset), "-0,6");
        EXPECT_EQ(Shown(d, D::kFrostProtection), "7,1");
        EXPECT_EQ(Shown(d, D::kDaySetpoint), "21,6");
        EXPECT_EQ(Shown(d, D::kNightSetpoint), "17,3");
        EXPECT_EQ(Shown(d, D::kManualSetpoint), "-0,3");
        Press(d, IDCANCEL);
    });
}

// One bad value stops the whole OK: a single message, the dialog stays open, and even the valid
// change typed beside it is not stored.
TEST_F(HeizkoerperthermostatDlgTest, ValuesOutsideTheirRangesAreRefusedAndNothingIsWritten) {
    struct Case {
        int id;
        const char* text;
        int message;
    };
    // Each text lies one smallest step beyond a limit, such as 25,1 for a maximum of 25 or -50,1
    // for a minimum of -50. Decimal fields report kStrRealRange, whole numbers kStrIntRange.
    const Case cases[] = {
        {D::kFrostProtection, "25,1", kStrRealRange}, {D::kFrostProtection, "-0,1", kStrRealRange},
        {D::kOffset, "10,1", kStrRealRange},          {D::kDaySetpoint, "150,1", kStrRealRange},
        {D::kManualSetpoint, "-50,1", kStrRealRange}, {D::kHeatingPause, "61", kStrIntRange},
        {D::kHrvFlags, "256", kStrIntRange},          {D::kTimeBeforeAck, "101", kStrIntRange},
    };
    for (const Case& c : cases) {
        CComp& thermostat = Place(kRadiatorThermostat, "Bad");
        const CHeizVentil before = thermostat.heizVentil;
        // The record of messages runs on from case to case; without clearing it the second refusal
        // would be counted as two.
        ui.calls.clear();
        OpenSettings(thermostat, [&](DeviceDialog& d) {
            Type(d, D::kNightSetpoint, "12");  // a good change that must not be stored either
            Type(d, c.id, c.text);
            Press(d, DeviceDialog::kOkOnly);
        });
        // OK was pressed but must not have closed the dialog.
        EXPECT_TRUE(stayedOpen) << c.text;
        EXPECT_EQ(ui.CountMessages(c.message), 1) << c.text;
        EXPECT_EQ(thermostat.heizVentil.nightSetpoint, before.nightSetpoint) << c.text;
        EXPECT_EQ(thermostat.heizVentil.frostProtectionTemp, before.frostProtectionTemp);
        EXPECT_EQ(thermostat.pendingMask, 0u) << c.text;
    }
}

// The cycle slider runs from 300 to 3600 s; a stored time outside shows itself and is stored as
// the step the slider stands on.
TEST_F(HeizkoerperthermostatDlgTest, TheCycleTimeShowsItsStoredValueUnclamped) {
    struct Case {
        int stored;
        const char* text;
        int storedAfterOk;
    };
    // Shorter times read as minutes and seconds, longer ones as hours and minutes: 200 s is 3 * 60
    // + 20, shown as 3:20 Minuten, and 7200 s is 2:00 Stunden.
    const Case cases[] = {
        // Left alone, the slider keeps the stored time, also one it cannot show.
        {3600, "1:00 Stunden", 3600},
        {200, "3:20 Minuten", 200},
        {7200, "2:00 Stunden", 7200},
        {1300, "21:40 Minuten", 1300},
    };
    for (const Case& c : cases) {
        CComp& thermostat = Place(kRadiatorThermostat, "Bad");
        thermostat.heizVentil.controlCycleTime = c.stored;
        OpenSettings(thermostat, [&](DeviceDialog& d) {
            EXPECT_EQ(Shown(d, D::kCycleTimeText), c.text) << c.stored;
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_EQ(thermostat.heizVentil.controlCycleTime, c.storedAfterOk) << c.stored;
    }
    CComp& thermostat = Place(kRadiatorThermostat, "Bad");
    OpenSettings(thermostat, [&](DeviceDialog& d) {
        auto* slider = d.Control<QSlider>(D::kCycleTime);
        // Guards the move below: if the slider already stood at its maximum, the stored 3600 would
        // prove nothing.
        EXPECT_NE(slider->maximum(), slider->value());  // the default 1800 s
        MoveSlider(d, D::kCycleTime, slider->maximum());
        EXPECT_EQ(Shown(d, D::kCycleTimeText), "1:00 Stunden");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(thermostat.heizVentil.controlCycleTime, 3600);
}

// Runs one thermostat through three dialogs in a row, each starting from what the one before
// stored: no matching level, then level 5, then switched off.
TEST_F(HeizkoerperthermostatDlgTest, WindowOpenDetectionByLevel) {
    // A pair that is no row of the table opens unticked at level 1 and stays until set.
    CComp& thermostat = Place(kRadiatorThermostat, "Bad");
    // A reference into the component, so the checks after each dialog see what its OK has written.
    CHeizVentil& v = thermostat.heizVentil;
    v.windowOpenTime = 6;
    v.windowOpenDrop = 9;
    OpenSettings(thermostat, [&](DeviceDialog& d) {
        EXPECT_FALSE(d.Control<QCheckBox>(D::kWindowOpen)->isChecked());
        EXPECT_EQ(d.Control<QSlider>(D::kWindowLevel)->value(), 1);
        // Without the tick, the level, its text and the heating pause have no use and are
        // disabled.
        for (int id : {int{D::kWindowLevel}, int{D::kWindowText}, int{D::kHeatingPause}}) {
            EXPECT_FALSE(d.Control(id)->isEnabled()) << id;
        }
        // OK with the box left unticked must not replace the unknown pair, neither by level 1 nor
        // by the values for off.
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(std::pair(v.windowOpenTime, v.windowOpenDrop), std::pair(6, 9));

    // Ticking enables level and pause with the text of the slider's level; a move shows its own.
    OpenSettings(thermostat, [&](DeviceDialog& d) {
        // The slider already stands on 1, so the tick alone has to bring up the text for level 1,
        // without any move.
        d.Control<QCheckBox>(D::kWindowOpen)->click();
        EXPECT_TRUE(d.Control(D::kWindowLevel)->isEnabled());
        EXPECT_TRUE(d.Control(D::kHeatingPause)->isEnabled());
        EXPECT_EQ(Shown(d, D::kWindowText), "Temperaturabfall mindestens 0,5 °C innerhalb 30 s");
        MoveSlider(d, D::kWindowLevel, 5);
        EXPECT_EQ(Shown(d, D::kWindowText), "Temperaturabfall mindestens 0,8 °C innerhalb 60 s");
        Press(d, DeviceDialog::kOkOnly);
    });
    // The level is worked out from the stored time and drop, so getting 5 back shows that the pair
    // written is a row of the table.
    EXPECT_EQ(v.GetWindowOpenSensitivity(), 5);

    // A stored level opens ticked at that level; unticking stores 0.
    OpenSettings(thermostat, [&](DeviceDialog& d) {
        EXPECT_TRUE(d.Control<QCheckBox>(D::kWindowOpen)->isChecked());
        EXPECT_EQ(d.Control<QSlider>(D::kWindowLevel)->value(), 5);
        // Here the user unticks a level that was recognised, so unlike the unknown pair above it
        // is replaced and reads back as 0.
        d.Control<QCheckBox>(D::kWindowOpen)->click();
        EXPECT_FALSE(d.Control(D::kWindowLevel)->isEnabled());
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(v.GetWindowOpenSensitivity(), 0);
}

// The step is found from the stored first profile value on a copy; OK stores the slider's row.
TEST_F(HeizkoerperthermostatDlgTest, TheSendStepIsFoundFromTheProfileAndStoredAsItsRow) {
    // The stored step and the first profile value disagree on purpose: step 1 against a value of
    // 30, which belongs to row 6. The slider must follow the value.
    CComp& thermostat = Place(kRadiatorThermostat, "Bad");
    CHeizVentil& v = thermostat.heizVentil;
    v.profileValue1 = 30;  // row 6
    v.profileStep = 1;
    OpenSettings(thermostat, [&](DeviceDialog& d) {
        EXPECT_EQ(d.Control<QSlider>(D::kSendStep)->value(), 6);
        Press(d, IDCANCEL);
    });
    // Finding row 6 for display must not correct the stored step; after Cancel it is still 1.
    EXPECT_EQ(v.profileStep, 1);
    OpenSettings(thermostat, [&](DeviceDialog& d) {
        // OK writes the four profile values of row 2 along with the step, so step and values agree
        // again.
        d.Control<QSlider>(D::kSendStep)->setValue(2);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(v.profileStep, 2);
    EXPECT_EQ((std::array{v.profileValue1, v.profileValue2, v.profileValue3, v.profileValue4}),
              (std::array{5, 30, 3, 12}));
}

// The accept leaves the without-load flag to the buttons: "OK" marks only, "OK + Laden" (shown
// and enabled here, as the resource can have it) makes the thermostat the single load target.
TEST_F(HeizkoerperthermostatDlgTest, OnlyOkAndLadenLoadsTheThermostat) {
    for (int button : {DeviceDialog::kOkAndLoad, DeviceDialog::kOkOnly}) {
        CComp& thermostat = Place(kRadiatorThermostat, "Bad");
        // Both rounds share the document. Without this reset the target and request left by the
        // first button would still be there when the second is checked.
        doc->singleTarget = nullptr;
        doc->deferredLoadRequest = 0;
        OpenSettings(thermostat, [&](DeviceDialog& d) {
            auto* okAndLoad = d.Control<QPushButton>(DeviceDialog::kOkAndLoad);
            // The button is hidden by default. It is shown and enabled by hand because a click on
            // a disabled button does nothing.
            EXPECT_TRUE(okAndLoad->isHidden());
            okAndLoad->show();
            okAndLoad->setEnabled(true);
            Press(d, button);
        });
        // Only the load button may set target and request. It does so even with nothing changed,
        // so the request does not depend on the pending mask.
        const bool load = button == DeviceDialog::kOkAndLoad;
        EXPECT_EQ(doc->singleTarget, load ? &thermostat : nullptr) << button;
        EXPECT_EQ(doc->deferredLoadRequest != 0, load) << button;
        EXPECT_EQ(thermostat.pendingMask, 0u) << button;  // nothing changed: nothing to load
    }
}

// "Zeitprogramm..." edits a copy: the other thermostats are offered under their names without
// being renamed, and the programme reaches the thermostat only with the settings' OK.
TEST_F(HeizkoerperthermostatDlgTest, TheWeekProgrammeIsEditedOnACopyUntilOk) {
    CComp& thermostat = Place(kRadiatorThermostat, "Bad");
    CComp& other = Place(kRadiatorThermostat, "Küche");
    Place(5, "Regler");
    other.heizVentil.timeProgramme.name = "Wochenplan";
    const std::array<int, 4> before = MondayFirstRange(thermostat);
    // Cancel has to come first: it leaves the programme as it was, so the starting range in before
    // still holds for the second round. After the OK round it no longer would.
    for (int button : {int{IDCANCEL}, DeviceDialog::kOkOnly}) {
        std::vector<std::string> sources;
        QString info;
        OpenSettings(thermostat, [&](DeviceDialog& d) {
            // Has to be queued before the click on the week programme button, which blocks until
            // this handler has ended the inner dialog.
            OnWeekProgramme([&](WeekProgramDlg& w) {
                info = w.Control<QLabel>(WeekProgramDlg::kInfoText)->text();
                // The other thermostat on the plan is a possible source, so taking over its
                // programme is offered.
                EXPECT_FALSE(w.Control(WeekProgramDlg::kTakeOver)->isHidden());
                SetMondayFirstRange(w, {7, 15, 21, 30});
                // Ends the week programme with its own OK, which hands the result to the settings
                // dialog only.
                w.Control<QPushButton>(IDOK)->click();
            });
            d.Control<QPushButton>(D::kWeekProgramme)->click();
            // The inner OK has been given but the settings are still open, so the model must hold
            // the old range in both rounds.
            EXPECT_EQ(MondayFirstRange(thermostat), before);
            Press(d, button);
        });
        EXPECT_EQ(info.toStdString(),
                  "Definieren sie hier das Zeitprogramm für das Heizkörperthermostat 'Bad'.\n\n"
                  "Für weitere Informationen klicken sie auf 'Hilfe'.");
        // The stored name must still be Wochenplan, even though the list of sources shows the
        // thermostat under its component name.
        EXPECT_EQ(other.heizVentil.timeProgramme.name, "Wochenplan") << button;
        const std::array<int, 4> expected =
            button == IDCANCEL ? before : std::array<int, 4>{7, 15, 21, 30};
        EXPECT_EQ(MondayFirstRange(thermostat), expected) << button;
    }
    // Compares with the first thermostat's starting range, which both had when placed: the edit
    // must not reach a thermostat that was merely offered.
    EXPECT_EQ(MondayFirstRange(other), before);
}

// In selection mode the members get the settings and the programme, not the frost protection
// (which the window says) nor the assignment's own flag; each is marked.
TEST_F(HeizkoerperthermostatDlgTest, SelectionModeCopiesSettingsAndProgrammeToTheGroup) {
    CComp& opened = Place(kRadiatorThermostat, "Bad");
    CComp& member = Place(kRadiatorThermostat, "Küche");
    CComp& outside = Place(kRadiatorThermostat, "Flur");
    // The member starts with values that differ from those of the opened thermostat, so a wrong
    // copy of frost protection or the own-temperature flag would show.
    member.heizVentil.frostProtectionTemp = 70;
    member.heizVentil.sendOwnTemperature = 1;
    opened.heizVentil.sendOwnTemperature = 0;
    SetSelectionMode(true);
    Select({&opened, &member});
    OpenSettings(opened, [&](DeviceDialog& d) {
        // Assignment and sending the own temperature belong to a single device, so the group
        // dialog hides them.
        EXPECT_TRUE(d.Control(D::kAssignedText)->isHidden());
        EXPECT_TRUE(d.Control(D::kSendOwnTemperature)->isHidden());
        EXPECT_TRUE(d.Control(D::kFrostLeadOnly)->isVisible());
        EXPECT_EQ(d.Control<QLabel>(D::kFrostLeadOnly)->text(),
                  "Gilt nur für \"Bad\": die anderen ausgewählten Geräte behalten ihren Wert.");
        // Queued ahead of the click below. The programme is held by the settings dialog and goes
        // to both selected thermostats with the final OK.
        OnWeekProgramme([&](WeekProgramDlg& w) {
            SetMondayFirstRange(w, {5, 0, 9, 0});
            w.Control<QPushButton>(IDOK)->click();
        });
        d.Control<QPushButton>(D::kWeekProgramme)->click();
        Type(d, D::kOffset, "2,5");
        // Applies to the opened thermostat alone: it ends at 30 tenths while the member keeps its
        // 70.
        Type(d, D::kFrostProtection, "3");
        Type(d, D::kHeatingPause, "20");
        Type(d, D::kDaySetpoint, "19,5");
        Type(d, D::kHrvFlags, "6");
        Type(d, D::kTimeBeforeAck, "33");
        d.Control<QCheckBox>(D::kDaylightSaving)->click();
        // Has to come before the slider move, as the level is disabled until window detection is
        // ticked.
        d.Control<QCheckBox>(D::kWindowOpen)->click();
        MoveSlider(d, D::kWindowLevel, 7);
        d.Control<QSlider>(D::kSendStep)->setValue(8);
        // The left end of the slider is 300 s, the value expected in both thermostats below.
        MoveSlider(d, D::kCycleTime, d.Control<QSlider>(D::kCycleTime)->minimum());
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(title, "Gruppe (Bad)");
    // The opened thermostat and the member go through the same checks, so a value that reached
    // only one of them fails with that component's name.
    for (const CComp* c : {&opened, &member}) {
        const CHeizVentil& v = c->heizVentil;
        EXPECT_EQ(MondayFirstRange(*c), (std::array{5, 0, 9, 0})) << c->name;
        EXPECT_EQ(v.temperatureOffset, 25) << c->name;
        EXPECT_EQ(v.heatingPause, 20) << c->name;
        EXPECT_EQ(v.daySetpoint, 195) << c->name;
        EXPECT_EQ(v.hrvFlags, 6) << c->name;
        EXPECT_EQ(c->aux24, 33) << c->name;
        EXPECT_EQ(v.autoDaylightSaving, 0) << c->name;
        EXPECT_EQ(v.GetWindowOpenSensitivity(), 7) << c->name;
        EXPECT_EQ(v.profileStep, 8) << c->name;
        EXPECT_EQ(v.profileValue1, 50) << c->name;
        EXPECT_EQ(v.controlCycleTime, 300) << c->name;
        // The member is marked as well; without its own mark its changed settings would not be
        // pending for a load.
        EXPECT_EQ(c->pendingMask, loadblocks::kParameters) << c->name;
    }
    EXPECT_EQ(opened.heizVentil.frostProtectionTemp, 30);
    EXPECT_EQ(member.heizVentil.frostProtectionTemp, 70);
    EXPECT_EQ(member.heizVentil.sendOwnTemperature, 1);
    // Same type but not selected: neither marked nor changed.
    EXPECT_EQ(outside.pendingMask, 0u);
    EXPECT_EQ(outside.heizVentil.temperatureOffset, 0);
}

// --- OEM values ------------------------------------------------------------------------------

TEST_F(HeizkoerperthermostatDlgTest, TheOemValuesAreCheckedAgainstTheirRangesAndMarkBlock26) {
    using O = CHeizVentilOemDlg;
    // Fields by their place in the dialog: backlight 7, cut-off current 13, watch offset 15,
    // month 17, weekday 19.
    struct Case {
        int field;
        const char* text;
        bool accepted;
    };
    // The cases test both sides of a limit: 100 is accepted and 101 refused for the backlight, 10
    // accepted and 9 refused for the cut-off current. Field 0 has to fit a byte, up to 255, and
    // field 3 a word, up to 65535.
    const Case cases[] = {
        {7, "101", false},  {7, "0", false},  {7, "100", true},   {13, "9", false},
        {13, "151", false}, {13, "10", true}, {15, "-11", false}, {15, "-10", true},
        {17, "13", false},  {19, "7", false},
        // Without a range of their own: what the device's byte or word keeps.
        {0, "-4000", false}, {0, "255", true}, {0, "256", false}, {3, "65535", true},
        {3, "65536", false},
    };
    for (const Case& c : cases) {
        CComp& thermostat = Place(kRadiatorThermostat, "Bad");
        ui.calls.clear();
        OpenSettings(
            thermostat,
            [&](DeviceDialog& d) {
                // The controls have consecutive ids, so a field's place in the dialog added to
                // kFirstField gives its control. The final true of the call opens the OEM dialog
                // instead of the settings.
                Type(d, O::kFirstField + c.field, c.text);
                Press(d, DeviceDialog::kOkOnly);
            },
            true);
        EXPECT_EQ(title, "Bad");
        EXPECT_EQ(stayedOpen, !c.accepted) << c.field << " " << c.text;
        EXPECT_EQ(ui.CountMessages(kStrIntRange), c.accepted ? 0 : 1) << c.field << " " << c.text;
        // The dialog's own field table names the member behind each control, so the same index
        // serves for typing and for checking.
        const std::int32_t stored = thermostat.heizVentil.*O::kFields[c.field].member;
        if (c.accepted) {
            EXPECT_EQ(stored, std::stoi(c.text)) << c.field;
            EXPECT_EQ(thermostat.pendingMask, loadblocks::kExtraParameters) << c.field;
        } else {
            // A refused number must not arrive in any form, and with nothing stored no block may
            // be marked.
            EXPECT_NE(stored, std::stoi(c.text)) << c.field;
            EXPECT_EQ(thermostat.pendingMask, 0u) << c.field;
        }
    }
}

// Every field shows its member and stores it back; nothing else of the thermostat changes.
TEST_F(HeizkoerperthermostatDlgTest, EveryOemFieldRoundTripsToItsOwnMember) {
    using O = CHeizVentilOemDlg;
    CComp& thermostat = Place(kRadiatorThermostat, "Bad");
    CHeizVentil& v = thermostat.heizVentil;
    // Distinct values inside every range.
    const int typed[O::kFieldCount] = {101, 102, 103, 104, 105, 106, 107, 42, 108, 109, 110,
                                       111, 55,  120, 66,  -7,  24,  11,  29, 3,   17,  45};
    // Filled before each field is overwritten, so it holds what the dialog showed on opening and
    // can be checked after it has closed.
    std::vector<QString> shown;
    OpenSettings(
        thermostat,
        [&](DeviceDialog& d) {
            for (std::size_t i = 0; i < O::kFieldCount; ++i) {
                shown.push_back(Shown(d, O::kFirstField + static_cast<int>(i)));
                Type(d, O::kFirstField + static_cast<int>(i), std::to_string(typed[i]).c_str());
            }
            Press(d, DeviceDialog::kOkOnly);
        },
        true);
    // A freshly placed thermostat holds default values, so a new object tells what each field
    // should have shown.
    const CHeizVentil defaults;
    for (std::size_t i = 0; i < O::kFieldCount; ++i) {
        EXPECT_EQ(shown[i].toInt(), defaults.*O::kFields[i].member) << i;
        // As the typed numbers are all different, two fields swapped in the table or the layout
        // would show up here.
        EXPECT_EQ(v.*O::kFields[i].member, typed[i]) << i;
    }
    // Samples from the other dialog's values, which an OEM OK must leave alone.
    EXPECT_EQ(v.daySetpoint, defaults.daySetpoint);
    EXPECT_EQ(v.hrvFlags, defaults.hrvFlags);
    EXPECT_EQ(thermostat.pendingMask, loadblocks::kExtraParameters);
}

// Both dialogs draw; with ZK_SNAPSHOT_DIR set they are saved to be looked at.
TEST_F(HeizkoerperthermostatDlgTest, BothDialogsDraw) {
    CComp& controller = Place(5, "Raumregler");
    CComp& thermostat = Place(kRadiatorThermostat, "Bad");
    // Gives the settings dialog an assigned device, so it is drawn with the sender's text and the
    // autonomous group disabled.
    thermostat.AppendSensorEntry(controller.id, 0, 0);
    // The flag goes through to OpenSettings: false draws the settings, true the OEM values, each
    // under its own picture name.
    for (bool oem : {false, true}) {
        OpenSettings(
            thermostat,
            [&](DeviceDialog& d) {
                ExpectRendered(d, oem ? "dialog2147" : "dialog2129");
                Press(d, IDCANCEL);
            },
            oem);
    }
}

}  // namespace

}  // namespace heizkoerperthermostat_dlg_test
