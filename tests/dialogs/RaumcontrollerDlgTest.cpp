// The room controller's settings dialog, opened by the plan's settings command.

#include <QLineEdit>
#include <QRadioButton>

#include "dialogs/RaumcontrollerDlg.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "support/qt/DeviceDialogFixture.h"
#include "ui/UiStrings.h"

namespace raumcontroller_dlg_test {

namespace {

using namespace devdlg;
using D = CRaumcontrollerDlg;

using devicetypes::kRoomController;

class RaumcontrollerDlgTest : public ProgramFixture {
protected:
    CComp& Controller(const std::string& name = "Raum", int version = 10) {
        CComp& controller = Place(kRoomController, name);
        controller.swMajor = version;
        return controller;
    }
    static QLineEdit* Edit(const DeviceDialog& d, int id) { return d.Control<QLineEdit>(id); }
    // As the user types: the edit tells that he did.
    static void Type(const DeviceDialog& d, int id, const char* text) {
        Edit(d, id)->setText(QString::fromUtf8(text));
        emit Edit(d, id)->textEdited(Edit(d, id)->text());
    }
    static bool Shown(const DeviceDialog& d, int id) { return d.Control(id)->isVisible(); }
    void ConnectSlot(CComp& controller, int slot) {
        CComp& actuator = Place(16, "Licht");
        // A second slot, as a record from elsewhere may carry one; the controller has one channel.
        while (slot >= static_cast<int>(controller.targetEntries.size())) {
            controller.targetEntries.push_back(std::make_unique<CTargetEntry>(0, 0, 0, 0));
        }
        ASSERT_TRUE(controller.SetTarget(TestState(), slot, actuator.id, actuator.id, 0, 0));
    }
};

// A stored point outside the dialog's range opens as it is; "Abbrechen" and an untouched OK keep
// it, and so does typing the text it shows again; a point the user types is checked against the
// range.
TEST_F(RaumcontrollerDlgTest, APointOutsideTheRangeIsShownAsItIsAndKeptUntilTyped) {
    struct Case {
        const char* name;
        std::int32_t point1, point2;
        int heating;
        const char* shown1;  // the field the device uses
    };
    const Case cases[] = {
        {"switch point 45.0", 950, 680, 0, "45,0"},
        {"switch point 2 below", 710, 400, 0, "21,0"},
        {"comfort below 5", 520, 680, 1, "2,0"},
    };
    for (const Case& c : cases) {
        CComp& controller = Controller();
        CRaumcontroller& r = controller.raumcontroller;
        r.setPoint1 = c.point1;
        r.setPoint2 = c.point2;
        r.heatingActuatorMode = c.heating;
        const int field = c.heating ? D::kComfort : D::kSwitchPoint1;
        for (int button : {static_cast<int>(IDCANCEL), static_cast<int>(DeviceDialog::kOkOnly)}) {
            OpenSettings(controller, [&](DeviceDialog& d) {
                EXPECT_EQ(Edit(d, field)->text(), c.shown1) << c.name;
                Press(d, button);
            });
            EXPECT_FALSE(stayedOpen) << c.name;
            EXPECT_EQ(r.setPoint1, c.point1) << c.name;
            EXPECT_EQ(r.setPoint2, c.point2) << c.name;
            EXPECT_TRUE(ui.MessageIds().empty()) << c.name;
        }
        OpenSettings(controller, [&](DeviceDialog& d) {
            Type(d, field, "0");
            Type(d, field, c.shown1);
            Press(d, DeviceDialog::kOkOnly);
            EXPECT_FALSE(d.isVisible()) << c.name;
        });
        EXPECT_EQ(r.setPoint1, c.point1) << c.name;
        EXPECT_EQ(r.setPoint2, c.point2) << c.name;
        EXPECT_TRUE(ui.MessageIds().empty()) << c.name;
        OpenSettings(controller, [&](DeviceDialog& d) {
            Type(d, field, c.shown1 == std::string("21,0") ? "21,5" : "99,0");
            Press(d, DeviceDialog::kOkOnly);
            EXPECT_EQ(d.isVisible(), c.point1 != 710) << c.name;
        });
        EXPECT_EQ(r.setPoint2, c.point2) << c.name;
        EXPECT_EQ(ui.MessageIds().size(), c.point1 == 710 ? 0u : 1u) << c.name;
        ui.calls.clear();
    }
}

TEST_F(RaumcontrollerDlgTest, OffsetsAndHysteresisAreStoredInTenthsWithTheirRanges) {
    struct Case {
        int id;
        const char* typed;
        bool accepted;
        std::function<std::int32_t(const CComp&)> stored;
        std::int32_t expected;
        int sendMode = 0;  // the dial offset is shown while values are sent
    };
    auto dial = [](const CComp& c) { return c.raumcontroller.wheelOffset; };
    auto offset = [](const CComp& c) { return c.Aux(16); };
    auto hysteresis = [](const CComp& c) { return c.raumcontroller.hysteresis; };
    auto point2 = [](const CComp& c) { return c.raumcontroller.setPoint2; };
    const Case cases[] = {
        {D::kDialOffset, "0,7", true, dial, 7, 1},
        {D::kDialOffset, "-0,3", true, dial, -3, 1},
        {D::kDialOffset, "-10,5", false, dial, 0, 1},
        {D::kTemperatureOffset, "-10,0", true, offset, -100},
        {D::kHysteresis, "0,2", true, hysteresis, 2},
        {D::kHysteresis, "0,1", false, hysteresis, 10},
        {D::kSwitchPoint2, "40,1", false, point2, 680},
        {D::kSwitchPoint2, "19,5", true, point2, 695},
    };
    for (const Case& c : cases) {
        CComp& controller = Controller();
        controller.raumcontroller.sendMode = c.sendMode;
        ui.calls.clear();
        OpenSettings(controller, [&](DeviceDialog& d) {
            Type(d, c.id, c.typed);
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_EQ(stayedOpen, !c.accepted) << c.typed;
        EXPECT_EQ(c.stored(controller), c.expected) << c.typed;
        EXPECT_EQ(ui.CountMessages(kStrRealRange), c.accepted ? 0 : 1) << c.typed;
    }
    CComp& controller = Controller();
    controller.raumcontroller.sendMode = 1;
    controller.raumcontroller.wheelOffset = 7;
    OpenSettings(controller, [&](DeviceDialog& d) {
        EXPECT_EQ(Edit(d, D::kDialOffset)->text(), "0,7");
        Press(d, IDCANCEL);
    });
}

// Version 10 brought the second switch point (mode 0) and the dial offset (mode 1, not for a
// heating actuator); the set points stand for a heating actuator's controller.
TEST_F(RaumcontrollerDlgTest, ModeVersionAndHeatingFlagChooseTheFields) {
    struct Case {
        int version;
        int mode;
        int heating;
        bool switch1, switch2, step, dial, setPoints;
    };
    const Case cases[] = {
        {9, 0, 0, true, false, false, false, false}, {9, 1, 0, false, false, true, false, false},
        {10, 0, 0, true, true, false, false, false}, {10, 1, 0, false, false, true, true, false},
        {10, 1, 1, false, false, true, false, true}, {10, 0, 1, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        CComp& controller = Controller("Raum", c.version);
        controller.raumcontroller.sendMode = c.mode;
        controller.raumcontroller.heatingActuatorMode = c.heating;
        OpenSettings(controller, [&](DeviceDialog& d) {
            const std::string name = std::to_string(c.version) + "/" + std::to_string(c.mode) +
                                     "/" + std::to_string(c.heating);
            EXPECT_EQ(Shown(d, D::kSwitchPoint1), c.switch1) << name;
            EXPECT_EQ(Shown(d, D::kHysteresis), c.switch1) << name;
            EXPECT_EQ(Shown(d, D::kSwitchPoint2), c.switch2) << name;
            EXPECT_EQ(Named<QSlider>(d, "step")->isVisible(), c.step) << name;
            EXPECT_EQ(Shown(d, D::kDialOffset), c.dial) << name;
            EXPECT_EQ(Shown(d, D::kComfort), c.setPoints) << name;
            EXPECT_EQ(Shown(d, D::kEco), c.setPoints) << name;
            EXPECT_TRUE(Shown(d, D::kTemperatureOffset)) << name;
            EXPECT_FALSE(Named<QCheckBox>(d, "heatingActuator")->isEnabled());
            EXPECT_EQ(Named<QCheckBox>(d, "heatingActuator")->isChecked(), c.heating != 0);
            EXPECT_FALSE(Named<QCheckBox>(d, "externalActual")->isEnabled());
            EXPECT_FALSE(Named<QCheckBox>(d, "externalSetPoint")->isChecked());
            Press(d, IDCANCEL);
        });
    }
}

// A heating actuator's controller sends at least hourly: the dialog shows a stored two hours as
// one hour with the check box locked, and the model gets it only with OK. The set points are
// what it stores then.
TEST_F(RaumcontrollerDlgTest, AsHeatingControllerItSendsHourlyAndStoresTheSetPoints) {
    CComp& controller = Controller();
    CRaumcontroller& r = controller.raumcontroller;
    r.heatingActuatorMode = 1;
    r.cyclicSending = 1;
    r.cyclicInterval = 120;
    auto look = [&](DeviceDialog& d) {
        EXPECT_FALSE(Named<QCheckBox>(d, "cyclic")->isEnabled());
        EXPECT_EQ(Named<QSlider>(d, "cyclicSlider")->maximum(), 23);
        EXPECT_EQ(Named<QSlider>(d, "cyclicSlider")->value(), 23);
        EXPECT_EQ(Text(d, "cyclicText"), "1:00 Stunden");
    };
    OpenSettings(controller, [&](DeviceDialog& d) {
        look(d);
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(r.cyclicInterval, 120);
    EXPECT_EQ(controller.pendingMask, 0u);

    OpenSettings(controller, [&](DeviceDialog& d) {
        look(d);
        Type(d, D::kComfort, "22,5");
        Type(d, D::kEco, "16,0");
        Type(d, D::kSwitchPoint1, "30,0");  // not what the device uses now
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(r.cyclicInterval, 120);  // the slider untouched: kept as stored
    EXPECT_EQ(r.setPoint1, 725);
    EXPECT_EQ(r.setPoint2, 660);
    EXPECT_EQ(r.heatingActuatorMode, 1);
}

TEST_F(RaumcontrollerDlgTest, TheSendStepIsFoundAndAppliedWithoutDisturbingTheSecondSet) {
    CComp& controller = Controller();
    CRaumcontroller& r = controller.raumcontroller;
    r.sendMode = 1;
    r.sendParameter1 = CRaumcontroller::kSendSteps[8][0];
    r.secondSendParameter1 = CRaumcontroller::kSendSteps[1][0];
    r.secondSendStep = 6;  // stale: the parameters say 1
    OpenSettings(controller, [&](DeviceDialog& d) {
        EXPECT_EQ(Named<QSlider>(d, "step")->value(), 8);
        MoveTo(d, "step", 2);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(r.sendStep, 2);
    EXPECT_EQ(r.sendParameter2, CRaumcontroller::kSendSteps[2][1]);
    EXPECT_EQ(r.sendParameter4, CRaumcontroller::kSendSteps[2][3]);
    EXPECT_EQ(r.secondSendParameter1, CRaumcontroller::kSendSteps[1][0]);
}

// Any target fixes the mode; the notice after opening looks at target slot 0 only.
TEST_F(RaumcontrollerDlgTest, ATargetFixesTheModeAndOnlySlotZeroIsChecked) {
    for (int slot : {0, 1}) {
        CComp& controller = Controller();
        ConnectSlot(controller, slot);
        ui.calls.clear();
        OpenSettings(controller, [&](DeviceDialog& d) {
            EXPECT_FALSE(d.Control<QRadioButton>(D::kSendCommands)->isEnabled()) << slot;
            EXPECT_FALSE(d.Control<QRadioButton>(D::kSendCommands + 1)->isEnabled()) << slot;
            RunLoop(300);
            Press(d, IDCANCEL);
        });
        EXPECT_EQ(ui.CountMessages(DeviceDialog::kBasicSettingsFirst), slot == 0 ? 1 : 0);
    }
}

// In selection mode: a connected member fixes the mode; with mixed modes the switch values stay
// each member's; an old member keeps its own second point and dial offset; mixed heating flags
// keep the set points and cyclic sending apart. The temperature offset reaches everyone; what
// the window hides is stored for no one, the lead included.
TEST_F(RaumcontrollerDlgTest, SelectionModeCopiesOnlyWhatEveryMemberShares) {
    CComp& opened = Controller("Raum 1");
    CComp& connected = Controller("Raum 2");
    CComp& old = Controller("Raum 3", 9);
    CComp& heating = Controller("Raum 4");
    ConnectSlot(connected, 0);
    connected.raumcontroller.sendMode = 1;
    heating.raumcontroller.heatingActuatorMode = 1;
    SetSelectionMode(true);
    Select({&opened, &connected, &old, &heating});
    OpenSettings(opened, [&](DeviceDialog& d) {
        EXPECT_FALSE(Shown(d, D::kSendCommands));
        EXPECT_FALSE(Shown(d, D::kSwitchPoint1));
        EXPECT_FALSE(Shown(d, D::kSwitchPoint2));
        EXPECT_FALSE(Named<QCheckBox>(d, "cyclic")->isVisible());
        EXPECT_FALSE(Named<QCheckBox>(d, "heatingActuator")->isVisible());
        Type(d, D::kSwitchPoint1, "25,0");  // hidden: neither copied nor stored
        Type(d, D::kTemperatureOffset, "1,2");
        Named<QCheckBox>(d, "cyclic")->setChecked(true);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(opened.raumcontroller.setPoint1, 710);
    EXPECT_EQ(opened.raumcontroller.cyclicSending, 1);
    for (const CComp* c : {&connected, &old, &heating}) {
        EXPECT_EQ(c->raumcontroller.setPoint1, 710) << c->name;
        EXPECT_EQ(c->raumcontroller.cyclicSending, 0) << c->name;
        EXPECT_EQ(c->Aux(16), 12) << c->name;
        // The offset goes into the measurement block too where the device has one for it.
        EXPECT_EQ(c->pendingMask & ~loadblocks::kMeasurement, loadblocks::kParameters) << c->name;
    }
    EXPECT_EQ(connected.raumcontroller.sendMode, 1);
}

TEST_F(RaumcontrollerDlgTest, SelectionModeOfEqualMembersCopiesTheSharedFields) {
    CComp& opened = Controller("Raum 1");
    CComp& other = Controller("Raum 2");
    SetSelectionMode(true);
    Select({&opened, &other});
    OpenSettings(opened, [&](DeviceDialog& d) {
        EXPECT_TRUE(Shown(d, D::kSendCommands));
        Type(d, D::kSwitchPoint1, "23,0");
        Type(d, D::kSwitchPoint2, "17,0");
        Type(d, D::kHysteresis, "0,5");
        Click(d, "cyclic");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(title, "Gruppe (Raum 1)");
    EXPECT_EQ(other.raumcontroller.setPoint1, 730);
    EXPECT_EQ(other.raumcontroller.setPoint2, 670);
    EXPECT_EQ(other.raumcontroller.hysteresis, 5);
    EXPECT_EQ(other.raumcontroller.cyclicSending, 1);
    EXPECT_EQ(other.raumcontroller.cyclicInterval, 120);
}

}  // namespace

}  // namespace raumcontroller_dlg_test
