// The humidity room controller's settings dialog, opened by the plan's settings command.

#include <QLineEdit>
#include <QRadioButton>

#include "dialogs/RCFeuchteDlg.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "support/qt/DeviceDialogFixture.h"
#include "ui/UiStrings.h"

namespace rc_feuchte_dlg_test {

namespace {

using namespace devdlg;
using D = CRCFeuchteDlg;

using devicetypes::kHumidityController;

// The tests share one pattern: place a controller, set its record directly, and let OpenSettings
// run a callback on the open dialog that reads or changes controls and presses a button. What the
// callback left behind is then checked in the same record and in the fixture's stayedOpen and ui.
class RCFeuchteDlgTest : public ProgramFixture {
protected:
    // Places a new controller on every call, so a loop that calls it per case starts from the
    // default values again. The selection tests keep the first reference while placing a second
    // controller, so placing must not move the earlier ones.
    CComp& Controller(const std::string& name = "Bad") {
        CComp& controller = Place(kHumidityController, name);
        controller.swMajor = 11;
        return controller;
    }
    static QLineEdit* Edit(const DeviceDialog& d, int id) { return d.Control<QLineEdit>(id); }
    // setText changes the text from code: Qt emits textChanged but not textEdited, and the field
    // need not be visible, which the selection tests use to fill hidden fields.
    static void Type(const DeviceDialog& d, int id, const char* text) {
        Edit(d, id)->setText(QString::fromUtf8(text));
    }
    // isVisible is true only if the parents are shown as well, so this is meaningful only inside
    // the OpenSettings callback, while the window is up.
    static bool Shown(const DeviceDialog& d, int id) { return d.Control(id)->isVisible(); }
    static bool Enabled(const DeviceDialog& d, int id) { return d.Control(id)->isEnabled(); }
    // Must run before the dialog opens. The ASSERT needs a void function and on failure leaves
    // only this helper; the test itself goes on.
    void ConnectSlot(CComp& controller, int slot) {
        CComp& actuator = Place(16, "Lüfter");
        ASSERT_TRUE(controller.SetTarget(TestState(), slot, actuator.id, actuator.id, 0, 0));
    }
};

// The values are stored as plain tenths, each checked against its own range.
TEST_F(RCFeuchteDlgTest, ValuesAreStoredAsTenthsWithinTheirRanges) {
    // For a rejected input, expected is the value a newly placed controller already has, for
    // example 500 for the humidity switch point, which shows that nothing was written.
    struct Case {
        int id;
        const char* typed;
        bool accepted;
        std::function<std::int32_t(const CComp&)> stored;
        std::int32_t expected;
        int sendMode = 0;  // the dial offset is shown while values are sent
    };
    auto humidity = [](const CComp& c) { return c.rcFeuchte.humiditySwitchPoint; };
    auto dial = [](const CComp& c) { return c.rcFeuchte.wheelOffset; };
    auto humidityHysteresis = [](const CComp& c) { return c.rcFeuchte.humidityHysteresis; };
    auto humidityOffset = [](const CComp& c) { return c.rcFeuchte.humidityOffset; };
    auto offset = [](const CComp& c) { return c.rcFeuchte.temperatureOffset; };
    // The switch points carry an offset of 500 on top of the tenths, unlike the other values here:
    // "22,5" becomes 225 + 500 = 725, and the untouched 710 means 21.0.
    auto point1 = [](const CComp& c) { return c.rcFeuchte.setPoint1; };
    // Several rows sit right at a limit: "100,0" is taken and "100,1", one tenth more, is refused.
    // Rows without a last number leave sendMode at 0.
    const Case cases[] = {
        {D::kHumiditySwitchPoint, "100,0", true, humidity, 1000},
        {D::kHumiditySwitchPoint, "100,1", false, humidity, 500},
        {D::kHumiditySwitchPoint, "0,0", true, humidity, 0},
        {D::kDialOffset, "-15,0", true, dial, -150, 1},
        {D::kDialOffset, "15,1", false, dial, 0, 1},
        {D::kHumidityHysteresis, "0,1", false, humidityHysteresis, 50},
        {D::kHumidityHysteresis, "25,0", true, humidityHysteresis, 250},
        {D::kHumidityOffset, "-10,0", true, humidityOffset, -100},
        {D::kTemperatureOffset, "0,7", true, offset, 7},
        {D::kTemperatureOffset, "10,1", false, offset, 0},
        {D::kSwitchPoint1, "22,5", true, point1, 725},
        {D::kSwitchPoint1, "40,1", false, point1, 710},
    };
    for (const Case& c : cases) {
        CComp& controller = Controller();
        controller.rcFeuchte.sendMode = c.sendMode;
        // Without this, the message of an earlier refused case would be counted again in the next
        // one.
        ui.calls.clear();
        OpenSettings(controller, [&](DeviceDialog& d) {
            Type(d, c.id, c.typed);
            Press(d, DeviceDialog::kOkOnly);
        });
        // A refused value keeps the window open after OK, so the user can correct it.
        EXPECT_EQ(stayedOpen, !c.accepted) << c.typed;
        EXPECT_EQ(c.stored(controller), c.expected) << c.typed;
        EXPECT_EQ(ui.CountMessages(kStrRealRange), c.accepted ? 0 : 1) << c.typed;
        // The comparison is exact: an accepted value marks the parameter block and no other, and a
        // refused one marks nothing for loading.
        EXPECT_EQ(controller.pendingMask, c.accepted ? loadblocks::kParameters : 0u) << c.typed;
    }
}

// The switch points read as signed 16-bit values and open as they are, also outside the typing
// range; "Abbrechen" and an untouched OK keep them.
TEST_F(RCFeuchteDlgTest, AStoredSwitchPointBelowZeroOpensAsItIsAndIsKept) {
    CComp& controller = Controller();
    CRCFeuchte& h = controller.rcFeuchte;
    // The stored number is 65436. Read as signed 16 bits it is -100, and taking off the offset of
    // 500 leaves -600 tenths.
    h.setPoint2 = 0x10000 - 100;  // -60.0 °C in the device's 16 bits
    // Both passes use the same controller, so the OK pass also starts from what "Abbrechen" left.
    // The casts give the two constants one type, which the braced list needs.
    for (int button : {static_cast<int>(IDCANCEL), static_cast<int>(DeviceDialog::kOkOnly)}) {
        OpenSettings(controller, [&](DeviceDialog& d) {
            EXPECT_EQ(Edit(d, D::kSwitchPoint2)->text(), "-60,0");
            Press(d, button);
        });
        EXPECT_FALSE(stayedOpen);
        // The raw form must survive: writing back the sign-extended -100 would show the same
        // temperature but fail here.
        EXPECT_EQ(h.setPoint2, 0x10000 - 100);
        EXPECT_EQ(h.setPoint1, 710);
        // The calls are not cleared between the passes, so this covers the messages of both
        // buttons.
        EXPECT_TRUE(ui.MessageIds().empty());
    }
}

// Slot 0 fixes the temperature mode, slot 1 the humidity mode; each alone.
TEST_F(RCFeuchteDlgTest, EachConnectedSlotFixesOnlyItsOwnMode) {
    for (int slot : {0, 1}) {
        CComp& controller = Controller();
        ConnectSlot(controller, slot);
        OpenSettings(controller, [&](DeviceDialog& d) {
            // The two radio buttons of a mode have consecutive ids, hence the + 1. With slot 0
            // connected the temperature pair is locked and the humidity pair stays free; with slot
            // 1 it is the other way round.
            EXPECT_EQ(Enabled(d, D::kSendCommands), slot != 0) << slot;
            EXPECT_EQ(Enabled(d, D::kSendCommands + 1), slot != 0) << slot;
            EXPECT_EQ(Enabled(d, D::kHumiditySendCommands), slot != 1) << slot;
            EXPECT_EQ(Enabled(d, D::kHumiditySendCommands + 1), slot != 1) << slot;
            Press(d, IDCANCEL);
        });
    }
}

// The temperature mode swaps switch points and hysteresis for the step slider, and the humidity
// mode does the same for its own fields. The heating flag adds the set points in either mode and
// takes away the dial offset. So 1/0/1 shows step, set points and humidity switch point, but no
// dial offset.
TEST_F(RCFeuchteDlgTest, ModesAndTheHeatingFlagChooseTheFields) {
    struct Case {
        int mode, humidityMode, heating;
        bool switchPoints, step, dial, setPoints, humiditySwitch, humidityStep;
    };
    const Case cases[] = {
        {0, 0, 0, true, false, false, false, true, false},
        {1, 1, 0, false, true, true, false, false, true},
        {1, 0, 1, false, true, false, true, true, false},
        {0, 1, 1, true, false, false, true, false, true},
    };
    for (const Case& c : cases) {
        CComp& controller = Controller();
        controller.swMajor = 9;  // the second switch point does not depend on the version here
        CRCFeuchte& h = controller.rcFeuchte;
        h.sendMode = c.mode;
        h.humiditySendMode = c.humidityMode;
        h.heatingActuatorMode = c.heating;
        OpenSettings(controller, [&](DeviceDialog& d) {
            // Labels a failure with its row, for example "1/0/1" for mode, humidity mode and
            // heating.
            const std::string name = std::to_string(c.mode) + "/" + std::to_string(c.humidityMode) +
                                     "/" + std::to_string(c.heating);
            EXPECT_EQ(Shown(d, D::kSwitchPoint1), c.switchPoints) << name;
            EXPECT_EQ(Shown(d, D::kSwitchPoint2), c.switchPoints) << name;
            EXPECT_EQ(Shown(d, D::kHysteresis), c.switchPoints) << name;
            EXPECT_EQ(Named<QSlider>(d, "step")->isVisible(), c.step) << name;
            EXPECT_EQ(Shown(d, D::kDialOffset), c.dial) << name;
            EXPECT_EQ(Shown(d, D::kComfort), c.setPoints) << name;
            EXPECT_EQ(Shown(d, D::kEco), c.setPoints) << name;
            EXPECT_EQ(Shown(d, D::kHumiditySwitchPoint), c.humiditySwitch) << name;
            EXPECT_EQ(Shown(d, D::kHumidityHysteresis), c.humiditySwitch) << name;
            EXPECT_EQ(Named<QSlider>(d, "humidityStep")->isVisible(), c.humidityStep) << name;
            EXPECT_TRUE(Shown(d, D::kTemperatureOffset));
            EXPECT_TRUE(Shown(d, D::kHumidityOffset));
            // The heating flag locks only the temperature's check box; the humidity's stays usable
            // in all four rows.
            EXPECT_EQ(Named<QCheckBox>(d, "cyclic")->isEnabled(), c.heating == 0) << name;
            EXPECT_TRUE(Named<QCheckBox>(d, "humidityCyclic")->isEnabled());
            Press(d, IDCANCEL);
        });
    }
}

// The temperature of a heating actuator's controller is sent at least hourly (stored with OK);
// the humidity keeps its 18 hours.
TEST_F(RCFeuchteDlgTest, OnlyTheTemperatureOfAHeatingControllerIsSentHourly) {
    CComp& controller = Controller();
    CRCFeuchte& h = controller.rcFeuchte;
    h.heatingActuatorMode = 1;
    // 180 minutes are three hours, more than a heating controller may show, so the window has to
    // display something other than the stored value.
    h.cyclicInterval = 180;
    h.humidityCyclicSending = 1;
    h.humidityCyclicInterval = 180;
    OpenSettings(controller, [&](DeviceDialog& d) {
        EXPECT_EQ(Text(d, "cyclicText"), "1:00 Stunden");
        // The limit is made by shortening the slider: its last position, 23, reads one hour, while
        // the humidity slider still runs to 42.
        EXPECT_EQ(Named<QSlider>(d, "cyclicSlider")->maximum(), 23);
        EXPECT_EQ(Text(d, "humidityCyclicText"), "3:00 Stunden");
        EXPECT_EQ(Named<QSlider>(d, "humidityCyclicSlider")->maximum(), 42);
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(h.cyclicInterval, 180);
    OpenSettings(controller, [&](DeviceDialog& d) {
        // Changes one value so that OK has something to store. With the heating flag set, the
        // comfort field writes setPoint1: 205 + 500 = 705.
        Type(d, D::kComfort, "20,5");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(h.cyclicInterval, 180);  // the slider untouched: kept as stored
    EXPECT_EQ(h.humidityCyclicInterval, 180);
    EXPECT_EQ(h.setPoint1, 705);
}

// Both sliders come from their tables; OK applies them and keeps the OEM set's step.
TEST_F(RCFeuchteDlgTest, BothStepsAreFoundAndAppliedFromTheirOwnTables) {
    CComp& controller = Controller();
    CRCFeuchte& h = controller.rcFeuchte;
    h.sendMode = h.humiditySendMode = 1;
    // Only the first parameter of a row is set, not the step number; the dialog has to find slider
    // position 1 from it, and likewise 8 in the humidity table.
    h.sendParameter1 = CRaumcontroller::kSendSteps[1][0];
    h.humiditySendParameter1 = CRCFeuchte::kHumiditySendSteps[8][0];
    h.secondSendParameter1 = CRaumcontroller::kSendSteps[5][0];
    h.secondSendStep = 0;  // stale
    OpenSettings(controller, [&](DeviceDialog& d) {
        EXPECT_EQ(Named<QSlider>(d, "step")->value(), 1);
        EXPECT_EQ(Named<QSlider>(d, "humidityStep")->value(), 8);
        MoveTo(d, "humidityStep", 2);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(h.humiditySendStep, 2);
    EXPECT_EQ(h.humiditySendParameter2, CRCFeuchte::kHumiditySendSteps[2][1]);
    // In integer division (2 + 1) / 2 is 1, so the fourth temperature parameter is expected from
    // row 1, which is also where the temperature slider stands.
    EXPECT_EQ(h.sendParameter4, CRaumcontroller::kSendSteps[(2 + 1) / 2][3]);
    EXPECT_EQ(h.secondSendParameter1, CRaumcontroller::kSendSteps[5][0]);
}

// In selection mode mixed heating-actuator flags keep the set points and the temperature's cyclic
// sending apart; the offsets reach every member, as do the humidity values.
TEST_F(RCFeuchteDlgTest, SelectionModeWithMixedHeatingFlagsCopiesTheOffsets) {
    CComp& opened = Controller("Bad 1");
    CComp& heating = Controller("Bad 2");
    // Set before the dialog opens, because the flags of the selected members decide which fields
    // it shows.
    heating.rcFeuchte.heatingActuatorMode = 1;
    opened.rcFeuchte.heatingActuatorMode = 0;
    SetSelectionMode(true);
    Select({&opened, &heating});
    OpenSettings(opened, [&](DeviceDialog& d) {
        EXPECT_FALSE(Shown(d, D::kComfort));
        EXPECT_FALSE(Shown(d, D::kEco));
        EXPECT_FALSE(Named<QCheckBox>(d, "cyclic")->isVisible());
        EXPECT_FALSE(Named<QSlider>(d, "cyclicSlider")->isVisible());
        EXPECT_FALSE(Named<QCheckBox>(d, "heatingActuator")->isVisible());
        EXPECT_TRUE(Shown(d, D::kSendCommands));
        Type(d, D::kTemperatureOffset, "-1,5");
        Type(d, D::kHumidityOffset, "2,0");
        Type(d, D::kHumiditySwitchPoint, "60,0");
        // setChecked also works on the hidden box. The checks below expect the tick in the opened
        // controller but not in the other member.
        Named<QCheckBox>(d, "cyclic")->setChecked(true);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(opened.rcFeuchte.cyclicSending, 1);
    EXPECT_EQ(heating.rcFeuchte.cyclicSending, 0);
    // The opened controller's 0 must not overwrite this member's own flag.
    EXPECT_EQ(heating.rcFeuchte.heatingActuatorMode, 1);
    for (const CComp* c : {&opened, &heating}) {
        EXPECT_EQ(c->rcFeuchte.temperatureOffset, -15) << c->name;
        EXPECT_EQ(c->rcFeuchte.humidityOffset, 20) << c->name;
        EXPECT_EQ(c->rcFeuchte.humiditySwitchPoint, 600) << c->name;
        EXPECT_EQ(c->pendingMask, loadblocks::kParameters) << c->name;
    }
}

// A humidity target in one member fixes every member's humidity mode; with mixed humidity modes
// the humidity switch values stay each member's (and the lead's: what the window hides is stored
// for no one). The temperature side is not affected.
TEST_F(RCFeuchteDlgTest, SelectionModeWithAConnectedHumidityChannel) {
    CComp& opened = Controller("Bad 1");
    CComp& connected = Controller("Bad 2");
    ConnectSlot(connected, 1);
    // The opened controller keeps its default mode, so the humidity modes now differ, which hides
    // the humidity switch point as well as the mode buttons.
    connected.rcFeuchte.humiditySendMode = 1;
    SetSelectionMode(true);
    Select({&opened, &connected});
    OpenSettings(opened, [&](DeviceDialog& d) {
        // In a selection the fixed mode is hidden, whereas a single connected controller shows it
        // disabled.
        EXPECT_FALSE(Shown(d, D::kHumiditySendCommands));
        EXPECT_FALSE(Shown(d, D::kHumiditySwitchPoint));
        EXPECT_TRUE(Shown(d, D::kSendCommands));
        EXPECT_TRUE(Shown(d, D::kSwitchPoint1));
        Type(d, D::kHumiditySwitchPoint, "70,0");  // hidden
        Type(d, D::kSwitchPoint1, "23,0");
        // click() goes through the button's signals as a user's click would. It follows the typing
        // because switch point 1 belongs to mode 0.
        d.Control<QRadioButton>(D::kSendCommands + 1)->click();
        Press(d, DeviceDialog::kOkOnly);
    });
    // Had the hidden "70,0" been stored, this would be 700 instead of the default 500.
    EXPECT_EQ(connected.rcFeuchte.humiditySwitchPoint, 500);
    EXPECT_EQ(connected.rcFeuchte.humiditySendMode, 1);
    EXPECT_EQ(connected.rcFeuchte.sendMode, 1);  // the temperature mode was shared
    EXPECT_EQ(opened.rcFeuchte.humiditySwitchPoint, 500);
}

}  // namespace

}  // namespace rc_feuchte_dlg_test
