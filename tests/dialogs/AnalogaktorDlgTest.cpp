// The analog actuator's dialog, opened from the plan's settings command and the group edit of
// actuator functions.

#include <QLineEdit>

#include "ActuatorDialogFixture.h"
#include "DeviceTypeCodes.h"
#include "dialogs/AnalogaktorDlg.h"
#include "model/LoadBlocks.h"

namespace analogaktor_dlg_test {

namespace {

using namespace devdlg;

// Places analog actuators in a plan, opens their dialog and works its widgets by object name, then
// compares the model with what was entered. The lambda given to OpenSettings or EditGroup acts on
// the open dialog and ends by pressing a button; stored fields and pendingMask are checked after
// it has closed. Analog sets swMajor, because versions 6 and 7 differ in the functions and flags
// on offer. Tests of entry functions first link the actuator to a sensor; the others need only the
// actuator's own settings.
class AnalogaktorDlgTest : public ActuatorFixture {
protected:
    CComp& Analog(const std::string& name, int version) {
        CComp& a = Place(kAnalogActuator, name);
        a.swMajor = version;
        return a;
    }
    static QLineEdit* Edit(const Dialog& d, const char* name) { return Named<QLineEdit>(d, name); }
    static QCheckBox* Box(const Dialog& d, const char* name) { return Named<QCheckBox>(d, name); }

    // Runs the group edit of the sensor's channel over the chosen actuators; `act` works on the
    // dialog that opens.
    void EditGroup(CComp& sensor, const std::vector<CComp*>& chosen,
                   std::function<void(DeviceDialog&)> act) {
        // Reset for each call, so an earlier group edit cannot make the expectation at the end
        // pass when no dialog opened.
        seen = false;
        // A named std::function, because the callback passes itself to Soon again while it waits
        // for the dialog. act is captured by copy, the rest by reference.
        std::function<void()> look = [&, act] {
            // The cast gives null both when no modal window is up yet and when the modal one is no
            // DeviceDialog; in either case the callback tries again.
            auto* d = qobject_cast<DeviceDialog*>(QApplication::activeModalWidget());
            if (!d) {
                Soon(look, 5);
                return;
            }
            seen = true;
            // Copied while the dialog exists, so that a test can compare the title after the group
            // edit has returned.
            title = d->windowTitle();
            act(*d);
        };
        // Must be queued before EditGroupFunctions: the dialog is opened and closed within that
        // call, so nothing after it could press a button.
        Soon(look);
        plan->EditGroupFunctions(sensor, 0, &chosen);
        EXPECT_TRUE(seen);
    }
};

// The limits must rise; OK stores the own settings, marks blocks 5 and 12 and loads nothing.
TEST_F(AnalogaktorDlgTest, LimitsMustRiseAndOkStoresTheOwnSettings) {
    struct Case {
        const char* lower;
        const char* upper;
        bool accepted;
    };
    // Equal limits (30, 30) and falling ones (40, 20) are refused; 0 and 1 pass, so a difference
    // of one is enough.
    for (const Case& c : {Case{"30", "30", false}, Case{"40", "20", false}, Case{"0", "1", true}}) {
        CComp& analog = Analog("Analog", 7);
        CAnalogaktor& a = analog.analogaktor;
        // The relay flag, characteristic and power return start at values other than those chosen
        // in the dialog (0 to 1, 1 to 0, 2 to 1), so a missing write shows. The factor -40 and the
        // output range 0 are not touched there and must come back unchanged.
        a.relaySwitchesAlong = 0, a.characteristic = 1, a.characteristicFactor = -40;
        a.outputRange = 0, a.powerReturn = 2;
        ui.calls.clear();
        OpenSettings(analog, [&](DeviceDialog& d) {
            EXPECT_FALSE(Box(d, "relaySwitchesAlong")->isChecked());
            EXPECT_TRUE(Named<QRadioButton>(d, "logarithmic")->isChecked());
            EXPECT_FALSE(Edit(d, "factor")->isVisible());  // kept, never shown
            EXPECT_FALSE(Named<QRadioButton>(d, "range0To10")->isVisible());
            Edit(d, "lowerLimit")->setText(c.lower);
            Edit(d, "upperLimit")->setText(c.upper);
            // These valid changes are made in the refused cases too, to show that bad limits keep
            // the other settings from being written as well.
            Box(d, "relaySwitchesAlong")->setChecked(true);
            Named<QRadioButton>(d, "linear")->click();
            Named<QComboBox>(d, "powerReturn")->setCurrentIndex(1);
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_EQ(stayedOpen, !c.accepted) << c.lower << ".." << c.upper;
        if (!c.accepted) {
            EXPECT_EQ(ui.MessageIds(), std::vector<int>{kInvalidLimits});
            // The box was ticked before OK, so a 0 here means the limits are checked before the
            // first field is stored.
            EXPECT_EQ(a.relaySwitchesAlong, 0);
            EXPECT_EQ(analog.pendingMask, 0u);
            continue;
        }
        // In order: limits 0 and 1 as typed, relay flag 1, characteristic 0 for linear, the kept
        // factor -40 and range 0, and power return 1 from the chosen list index.
        EXPECT_EQ((std::array<std::int32_t, 7>{a.lowerLimit, a.upperLimit, a.relaySwitchesAlong,
                                               a.characteristic, a.characteristicFactor,
                                               a.outputRange, a.powerReturn}),
                  (std::array<std::int32_t, 7>{0, 1, 1, 0, -40, 0, 1}));
        EXPECT_EQ(analog.pendingMask, loadblocks::kParameters)
            << "the sensor table was left as it was";
        EXPECT_FALSE(LoadArmed());
    }
}

// Goes from linear to logarithmic and back, so the enabled state must follow each click and not
// just the value loaded at opening. A Qt widget keeps its enabled state while hidden, so it can be
// asked of a field that is not visible.
TEST_F(AnalogaktorDlgTest, LinearDisablesTheFactor) {
    CComp& analog = Analog("Analog", 7);
    analog.analogaktor.characteristic = 0;
    OpenSettings(analog, [&](DeviceDialog& d) {
        EXPECT_FALSE(Edit(d, "factor")->isEnabled());
        Named<QRadioButton>(d, "logarithmic")->click();
        EXPECT_TRUE(Edit(d, "factor")->isEnabled());
        Named<QRadioButton>(d, "linear")->click();
        EXPECT_FALSE(Edit(d, "factor")->isEnabled());
        Press(d, IDCANCEL);
    });
}

// Version 6 and lower: no dimming steps, neither the last-value memory nor the fixed value.
TEST_F(AnalogaktorDlgTest, DimmingStepsAndTheTwoFlagsNeedADeviceAboveVersion6) {
    CComp& button = Place(kDoubleButton, "Taster");
    // The two versions on either side of the limit: 6 is the last without these features, 7 the
    // first with them.
    for (int version : {6, 7}) {
        CComp& analog = Analog("Analog", version);
        Link(analog, button, 0, {11, 0, 0, 0});
        OpenSettings(analog, [&](DeviceDialog& d) {
            const bool newer = version == 7;
            EXPECT_EQ(Box(d, "lastValue")->isVisible(), newer) << version;
            EXPECT_EQ(Box(d, "fixValue")->isVisible(), newer) << version;
            // Slot 0 holds function 11 and slot 1 is empty; the list read below is the one for
            // slot 1.
            ClickSlot(d, 1);
            // The newer device adds 17 and 18 between 13 and 16. The vectors are compared whole,
            // so the order of the list counts too.
            const std::vector<int> offered = newer ? std::vector<int>{11, 12, 13, 17, 18, 16, 20, 0}
                                                   : std::vector<int>{11, 12, 13, 16, 20, 0};
            EXPECT_EQ(Offered(d), offered) << version;
            EXPECT_EQ(Box(d, "fixValue")->isVisible(), newer) << version;
            Press(d, IDCANCEL);
        });
    }
}

// Which functions slot 0 offers by the kind of sensor: the alarm remote sends pulses, the meter
// interface is no on/off sensor here (it is for the dimming actuator).
TEST_F(AnalogaktorDlgTest, TheSensorKindDecidesTheFunctionsOfSlotZero) {
    struct Case {
        int type;
        std::vector<int> offered;
    };
    // Type 62 gets the full list. Type 56 lacks 10, while 5 and 24 lack 14 and 15. Functions 17
    // and 18 are absent throughout although the actuator has version 7.
    const Case cases[] = {
        {56, {11, 12, 13, 14, 15, 16, 20, 0}},
        {62, {10, 11, 12, 13, 14, 15, 16, 20, 0}},
        {5, {10, 11, 12, 13, 16, 20, 0}},
        {24, {10, 11, 12, 13, 16, 20, 0}},
    };
    for (const Case& c : cases) {
        CComp& sensor = Place(c.type, "Sensor");
        CComp& analog = Analog("Analog", 7);
        Link(analog, sensor, 0, {0, 0, 0, 0});
        OpenSettings(analog, [&](DeviceDialog& d) {
            EXPECT_EQ(Offered(d), c.offered) << c.type;
            Press(d, IDCANCEL);
        });
    }
}

// The fixed-value flag belongs to the entry and is stored with the slot; "Allen zuweisen" gives
// the other rows the functions and values but leaves their two flags.
TEST_F(AnalogaktorDlgTest, AssignAllLeavesTheOtherRowsFlags) {
    CComp& a = Place(kDoubleButton, "Taster A");
    CComp& b = Place(kDoubleButton, "Taster B");
    CComp& analog = Analog("Analog", 7);
    Link(analog, a, 0, {11, 0, 0, 0});
    // Starts with function 20 so that the 11 expected later can only have come from the first row.
    CSensorEntry& other = Link(analog, b, 0, {20, 0, 0, 0});
    other.DAndimmen = 0;
    other.Reserve[0] = 0;
    OpenSettings(analog, [&](DeviceDialog& d) {
        EXPECT_FALSE(Box(d, "fixValue")->isChecked());
        Box(d, "fixValue")->setChecked(true);
        // setChecked also works on a disabled box, so without this check the test could tick
        // something a user cannot.
        ASSERT_TRUE(Box(d, "lastValue")->isEnabled());
        Box(d, "lastValue")->setChecked(true);
        Edit(d, "dimmingTime")->setText("9");
        SelectRows(d, {0, 1});
        ClickButton(d, "assignAll");
        Press(d, DeviceDialog::kOkOnly);
    });
    // Stops the test here if an entry is missing, because the next lines index both.
    ASSERT_EQ(analog.sensorEntries.size(), 2u);
    const CSensorEntry& first = *analog.sensorEntries[0];
    const CSensorEntry& second = *analog.sensorEntries[1];
    EXPECT_EQ(first.DAndimmen, 1);
    EXPECT_EQ(first.Reserve[0], 1);
    EXPECT_EQ(second.Funktion[0], 11);
    // The typed 9 reaches the second row, which proves the assignment ran; the zeros below are
    // then flags left out of it, not a copy that never happened.
    EXPECT_EQ(second.DSpeed[0], 9);
    EXPECT_EQ(second.DAndimmen, 0);
    EXPECT_EQ(second.Reserve[0], 0);
}

// The group edit opens the dialog for the oldest actuator; an older member (version 6 or lower)
// keeps its own dimming-step slots and flags, a newer group takes everything.
TEST_F(AnalogaktorDlgTest, TheGroupEditSkipsDimmingStepsAndFlagsForAnOlderMember) {
    struct Case {
        int openedVersion, memberVersion;
        std::array<int, 4> memberFunctions;
        int memberFlag;
    };
    // The source has 11, 17, 12, 18 and both flags set. A version 6 member takes 11 and 12 but
    // keeps 0 in the slots where the source has 17 and 18, and keeps its flags at 0; a version 8
    // member takes all four functions and both flags.
    const Case cases[] = {
        {5, 6, {11, 0, 12, 0}, 0},
        {7, 8, {11, 17, 12, 18}, 1},
    };
    for (const Case& c : cases) {
        CComp& button = Place(kDoubleButton, "Taster");
        // Has the lower version in both cases, since the group edit opens the dialog for the
        // oldest actuator.
        CComp& opened = Analog("Analog 1", c.openedVersion);
        CComp& member = Analog("Analog 2", c.memberVersion);
        CSensorEntry& source = Link(opened, button, 0, {11, 17, 12, 18});
        source.DAndimmen = 1;
        source.Reserve[0] = 1;
        Link(member, button, 0, {0, 0, 0, 0});
        const std::vector<CComp*> chosen{&opened, &member};
        // OK is pressed without any change: the opened actuator's stored entry alone is what the
        // member receives.
        EditGroup(button, chosen, [](DeviceDialog& d) { Press(d, DeviceDialog::kOkOnly); });
        EXPECT_EQ(title, "Mehrfachschaltung (Taster)");
        const CSensorEntry& e = *member.sensorEntries[0];
        EXPECT_EQ(FunctionsOf(e), c.memberFunctions) << c.memberVersion;
        EXPECT_EQ(e.DAndimmen, c.memberFlag) << c.memberVersion;
        EXPECT_EQ(e.Reserve[0], c.memberFlag) << c.memberVersion;
        // Only the sensor table's bytes changed: only it is loaded.
        EXPECT_EQ(member.pendingMask, loadblocks::kSensorTable);
    }
}

TEST_F(AnalogaktorDlgTest, SelectionModeWithoutAGroupSensorCopiesTheOwnSettings) {
    CComp& opened = Analog("Analog 1", 7);
    CComp& member = Analog("Analog 2", 7);
    // The two factors differ so that copying would show: the member must still have 12 afterwards,
    // not -3.
    member.analogaktor.characteristicFactor = 12;
    opened.analogaktor.characteristicFactor = -3;
    SetSelectionMode(true);
    Select({&opened, &member});
    OpenSettings(opened, [&](DeviceDialog& d) {
        Edit(d, "lowerLimit")->setText("10");
        Edit(d, "upperLimit")->setText("90");
        Box(d, "relaySwitchesAlong")->setChecked(false);
        Named<QRadioButton>(d, "logarithmic")->click();
        Named<QComboBox>(d, "powerReturn")->setCurrentIndex(1);
        Press(d, DeviceDialog::kOkOnly);
    });
    const CAnalogaktor& m = member.analogaktor;
    // The five settings entered in the dialog arrive in the member; the last value is its own
    // factor, which stays although the logarithmic characteristic is copied.
    EXPECT_EQ(
        (std::array<std::int32_t, 6>{m.lowerLimit, m.upperLimit, m.relaySwitchesAlong,
                                     m.characteristic, m.powerReturn, m.characteristicFactor}),
        (std::array<std::int32_t, 6>{10, 90, 0, 1, 1, 12}));
    EXPECT_EQ(member.pendingMask, loadblocks::kParameters);
}

}  // namespace

}  // namespace analogaktor_dlg_test
