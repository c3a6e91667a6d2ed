// The temperature sensor's dialog, opened by the plan's settings command.

#include <QLineEdit>
#include <QRadioButton>

#include "DeviceTypeCodes.h"
#include "dialogs/TempSensorDlg.h"
#include "model/DocServiceTextIds.h"
#include "model/LoadBlocks.h"
#include "support/qt/DeviceDialogFixture.h"
#include "ui/TimeScale.h"
#include "ui/UiStrings.h"

namespace temp_sensor_dlg_test {

namespace {

using namespace devdlg;
using D = CTempSensorDlg;

constexpr int kSwitchPointB = D::kSwitchPointA + D::kChannelBOffset;
constexpr int kHysteresisB = D::kHysteresisA + D::kChannelBOffset;
constexpr int kOffsetB = D::kOffsetA + D::kChannelBOffset;

class TempSensorDlgTest : public ProgramFixture {
protected:
    CComp& Sensor(const std::string& name = "Fühler") {
        CComp& sensor = Place(kTempSensor, name);
        sensor.swMajor = 6;
        return sensor;
    }
    static QLineEdit* Edit(const DeviceDialog& d, int id) { return d.Control<QLineEdit>(id); }
    static void Type(const DeviceDialog& d, int id, const char* text) {
        Edit(d, id)->setText(QString::fromUtf8(text));
    }
    static void ClickRadio(const DeviceDialog& d, int id) { d.Control<QRadioButton>(id)->click(); }
    // An actuator of the project that knows nothing of the sensor yet.
    void ConnectChannel(CComp& sensor, int slot) {
        CComp& actuator = Place(16, "Licht");
        ASSERT_TRUE(sensor.SetTarget(TestState(), slot, actuator.id, actuator.id, 0, 0));
    }
};

// The switch point is stored as (°C + 50) × 10 and reads back the same; the ranges refuse what
// lies outside with the platform's message and keep the dialog open.
TEST_F(TempSensorDlgTest, ValuesAreStoredInTenthsAndRangesAreChecked) {
    struct Case {
        int id;
        const char* typed;
        bool accepted;
        std::function<std::int32_t(const CComp&)> stored;
        std::int32_t expected;
    };
    auto switchA = [](const CComp& c) { return c.tempSensor.switchPointA; };
    auto hysteresisA = [](const CComp& c) { return c.tempSensor.hysteresisA; };
    auto hysteresisB = [](const CComp& c) { return c.tempSensor.hysteresisB; };
    auto offsetA = [](const CComp& c) { return c.Aux(16); };
    auto offsetB = [](const CComp& c) { return c.Aux(19); };
    const Case cases[] = {
        {D::kSwitchPointA, "-5,0", true, switchA, 450},
        {D::kSwitchPointA, "21,0", true, switchA, 710},
        {D::kSwitchPointA, "21,3", true, switchA, 713},
        {D::kSwitchPointA, "-50", true, switchA, 0},
        {D::kSwitchPointA, "150,1", false, switchA, 710},
        {D::kHysteresisA, "0,1", false, hysteresisA, 10},
        {D::kHysteresisA, "25,1", false, hysteresisA, 10},
        {kHysteresisB, "25,0", true, hysteresisB, 250},
        {D::kOffsetA, "10,0", true, offsetA, 100},
        {kOffsetB, "-0,3", true, offsetB, -3},
        {kOffsetB, "-10,1", false, offsetB, 0},
        {kOffsetB, "abc", false, offsetB, 0},
    };
    for (const Case& c : cases) {
        CComp& sensor = Sensor();
        const auto held = c.stored(sensor);
        ui.calls.clear();
        OpenSettings(sensor, [&](DeviceDialog& d) {
            Type(d, c.id, c.typed);
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_EQ(stayedOpen, !c.accepted) << c.typed;
        EXPECT_EQ(c.stored(sensor), c.expected) << c.typed;
        EXPECT_EQ(ui.MessageIds().size(), c.accepted ? 0u : 1u) << c.typed;
        // A value typed as it was stored changes nothing the device must learn; the offsets
        // are carried in the measurement block too.
        const bool offset = c.id == D::kOffsetA || c.id == kOffsetB;
        const std::uint32_t written =
            offset ? loadblocks::kParameters | loadblocks::kMeasurement : loadblocks::kParameters;
        EXPECT_EQ(sensor.pendingMask, c.accepted && c.expected != held ? written : 0u) << c.typed;
    }
    EXPECT_GT(ui.CountMessages(kStrRealRange) + ui.CountMessages(kStrParseReal), 0);
}

// A German user types a decimal comma; a bad entry among the several number fields is shown by
// the focus on it.
TEST_F(TempSensorDlgTest, ADecimalCommaIsTakenAndABadFieldGetsTheFocus) {
    CComp& sensor = Sensor();
    OpenSettings(sensor, [&](DeviceDialog& d) {
        Type(d, D::kSwitchPointA, "21,5");
        Type(d, kOffsetB, "-0,3x");
        Press(d, DeviceDialog::kOkOnly);
        EXPECT_EQ(QApplication::focusWidget(), Edit(d, kOffsetB));
        EXPECT_EQ(Edit(d, kOffsetB)->selectedText(), "-0,3x");
        Type(d, kOffsetB, "-0,3");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kStrParseReal});
    EXPECT_EQ(sensor.tempSensor.switchPointA, 715);
    EXPECT_EQ(sensor.Aux(19), -3);
}

TEST_F(TempSensorDlgTest, StoredValuesOpenWithOneDecimalAndSurviveAnUnchangedOk) {
    CComp& sensor = Sensor();
    CTempSensor& t = sensor.tempSensor;
    t.switchPointA = 450;
    t.switchPointB = 0x10000 + 715;  // only the low 16 bits count
    t.hysteresisA = 7;
    sensor.Aux(16) = -30;
    OpenSettings(sensor, [&](DeviceDialog& d) {
        EXPECT_EQ(Edit(d, D::kSwitchPointA)->text(), "-5,0");
        EXPECT_EQ(Edit(d, kSwitchPointB)->text(), "21,5");
        EXPECT_EQ(Edit(d, D::kHysteresisA)->text(), "0,7");
        EXPECT_EQ(Edit(d, D::kOffsetA)->text(), "-3,0");
        EXPECT_EQ(title, "Fühler");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(t.switchPointA, 450);
    EXPECT_EQ(t.switchPointB, 0x10000 + 715);  // untouched: kept as it is
    EXPECT_EQ(t.hysteresisA, 7);
    EXPECT_EQ(sensor.Aux(16), -30);
    EXPECT_FALSE(LoadArmed());
}

// Mode 0 shows the switch point and hysteresis, mode 1 the send-step slider; each channel alone.
TEST_F(TempSensorDlgTest, TheModeChoosesTheControlsOfItsChannel) {
    CComp& sensor = Sensor();
    sensor.tempSensor.sendModeB = 1;
    OpenSettings(sensor, [&](DeviceDialog& d) {
        EXPECT_TRUE(Edit(d, D::kSwitchPointA)->isVisible());
        EXPECT_FALSE(Named<QSlider>(d, "stepA")->isVisible());
        EXPECT_FALSE(Edit(d, kSwitchPointB)->isVisible());
        EXPECT_FALSE(Edit(d, kHysteresisB)->isVisible());
        EXPECT_TRUE(Named<QSlider>(d, "stepB")->isVisible());
        EXPECT_TRUE(Named<QLabel>(d, "stepBMax")->isVisible());
        EXPECT_EQ(Text(d, "stepBMax"), "Genaueste \nMessung");
        ClickRadio(d, D::kSendCommandsA + 1);
        EXPECT_FALSE(Edit(d, D::kSwitchPointA)->isVisible());
        EXPECT_FALSE(Edit(d, D::kHysteresisA)->isVisible());
        EXPECT_TRUE(Named<QSlider>(d, "stepA")->isVisible());
        EXPECT_TRUE(Edit(d, D::kOffsetA)->isVisible());
        EXPECT_FALSE(d.findChild<QWidget*>("internalInfo")->isVisible());
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(sensor.tempSensor.sendModeA, 1);
    EXPECT_EQ(sensor.tempSensor.sendModeB, 1);
}

// The slider shows the step found from the stored send parameters; OK derives the parameters of
// the chosen steps, "Abbrechen" leaves even the steps as they were.
TEST_F(TempSensorDlgTest, SendStepsAreFoundFromTheParametersAndAppliedOnOk) {
    CComp& sensor = Sensor();
    CTempSensor& t = sensor.tempSensor;
    t.sendModeA = t.sendModeB = 1;
    t.sendParameter1A = CTempSensor::kSendSteps[7][0];
    t.sendParameter1B = 999;  // in no row: step 4
    t.sendStepA = t.sendStepB = 0;
    OpenSettings(sensor, [&](DeviceDialog& d) {
        EXPECT_EQ(Named<QSlider>(d, "stepA")->value(), 7);
        EXPECT_EQ(Named<QSlider>(d, "stepB")->value(), 4);
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(t.sendStepA, 0);
    EXPECT_EQ(t.sendParameter1B, 999);

    OpenSettings(sensor, [&](DeviceDialog& d) {
        MoveTo(d, "stepB", 9);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(t.sendStepA, 0);  // its slider untouched: kept as it is
    EXPECT_EQ(t.sendStepB, 9);
    EXPECT_EQ(t.sendParameter1B, CTempSensor::kSendSteps[9][0]);
    EXPECT_EQ(t.sendParameter3B, CTempSensor::kSendSteps[9][2]);
    EXPECT_EQ(t.sendParameter4, CTempSensor::kSendSteps[(7 + 9) / 2][3]);
}

// The cyclic slider runs from 10 minutes to 18 hours on the minute scale; a stored time between
// steps or below the range shows its own text at the nearest step and stays until moved.
TEST_F(TempSensorDlgTest, CyclicTimesSitOnTheMinuteScaleAndFollowTheCheckBox) {
    CComp& sensor = Sensor();
    CTempSensor& t = sensor.tempSensor;
    t.cyclicSendingA = 1;
    t.cyclicIntervalA = 11;
    t.cyclicIntervalB = 5;  // below the range
    OpenSettings(sensor, [&](DeviceDialog& d) {
        QSlider* a = Named<QSlider>(d, "cyclicASlider");
        EXPECT_EQ(a->minimum(), 10);
        EXPECT_EQ(a->maximum(), 42);
        EXPECT_EQ(a->value(), 10);
        EXPECT_EQ(Text(d, "cyclicAText"), "11 Minuten");
        EXPECT_TRUE(a->isEnabled());
        EXPECT_EQ(Text(d, "cyclicBText"), "5 Minuten");
        EXPECT_FALSE(Named<QSlider>(d, "cyclicBSlider")->isEnabled());
        EXPECT_FALSE(Named<QLabel>(d, "cyclicBText")->isEnabled());
        // Ticking and unticking B resets its slider to the stored time.
        Click(d, "cyclicB");
        MoveTo(d, "cyclicBSlider", 42);
        EXPECT_EQ(Text(d, "cyclicBText"), "18:00 Stunden");
        Click(d, "cyclicB");
        EXPECT_FALSE(Named<QSlider>(d, "cyclicBSlider")->isEnabled());
        EXPECT_EQ(Text(d, "cyclicBText"), "5 Minuten");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(t.cyclicIntervalA, 11);
    EXPECT_EQ(t.cyclicIntervalB, 5);
    EXPECT_EQ(t.cyclicSendingB, 0);
}

// A connected channel's mode is fixed; when its actuator has no entry for the sensor yet, the
// notice comes once after opening.
TEST_F(TempSensorDlgTest, AConnectedChannelKeepsItsModeAndTheLackingActuatorIsToldOnce) {
    CComp& sensor = Sensor();
    ConnectChannel(sensor, 0);
    ui.calls.clear();
    OpenSettings(sensor, [&](DeviceDialog& d) {
        EXPECT_FALSE(d.Control<QRadioButton>(D::kSendCommandsA)->isEnabled());
        EXPECT_FALSE(d.Control<QRadioButton>(D::kSendCommandsA + 1)->isEnabled());
        EXPECT_TRUE(d.Control<QRadioButton>(D::kSendCommandsA + D::kChannelBOffset)->isEnabled());
        RunLoop(300);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(ui.CountMessages(DeviceDialog::kBasicSettingsFirst), 1);
    EXPECT_EQ(sensor.tempSensor.sendModeA, 0);
}

// An old sensor cannot send both channels cyclically at different times: the warning comes and
// OK is refused before anything is written; with equal times the warning comes and OK closes.
TEST_F(TempSensorDlgTest, OldSensorsRefuseBothChannelsCyclicAtDifferentTimes) {
    struct Case {
        int version;
        int positionB;  // of channel B's slider; A sits at 60 minutes (position 23)
        int warnings;
        bool refused;
    };
    const Case cases[] = {
        {4, 27, 1, true},   // 60 and 120 minutes
        {4, 23, 1, false},  // both 60 minutes
        {5, 27, 0, false},  // newer software can
    };
    for (const Case& c : cases) {
        CComp& sensor = Sensor();
        sensor.swMajor = c.version;
        CTempSensor& t = sensor.tempSensor;
        t.cyclicSendingA = t.cyclicSendingB = 1;
        t.cyclicIntervalA = 60;
        t.cyclicIntervalB = 30;
        ui.calls.clear();
        OpenSettings(sensor, [&](DeviceDialog& d) {
            Type(d, D::kSwitchPointA, "25,0");
            MoveTo(d, "cyclicBSlider", c.positionB);
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_EQ(ui.CountMessages(docsvc_text::kTempSensorCyclicOne), c.warnings) << c.version;
        EXPECT_EQ(stayedOpen, c.refused) << c.version;
        EXPECT_EQ(t.switchPointA, c.refused ? 710 : 750) << c.version;
        EXPECT_EQ(t.cyclicIntervalB, c.refused ? 30 : SliderPosToSeconds(c.positionB));
        EXPECT_EQ(sensor.pendingMask, c.refused ? 0u : loadblocks::kParameters) << c.version;
    }
}

// In selection mode a channel connected in one member keeps every member's mode; with mixed
// modes besides, its switch values and step stay each member's own, and the lead's: what the
// window hides is stored for no one. The rest reaches everyone.
TEST_F(TempSensorDlgTest, SelectionModeLeavesOutWhatAConnectedChannelFixes) {
    CComp& opened = Sensor("Fühler 1");
    CComp& connected = Sensor("Fühler 2");
    CComp& measuring = Sensor("Fühler 3");
    ConnectChannel(connected, 0);
    measuring.tempSensor.sendModeA = 1;
    measuring.tempSensor.sendParameter1A = CTempSensor::kSendSteps[2][0];
    measuring.tempSensor.sendParameter1B = CTempSensor::kSendSteps[6][0];
    measuring.tempSensor.switchPointA = 600;
    SetSelectionMode(true);
    Select({&opened, &connected, &measuring});
    OpenSettings(opened, [&](DeviceDialog& d) {
        EXPECT_FALSE(d.Control<QRadioButton>(D::kSendCommandsA)->isVisible());
        EXPECT_FALSE(Edit(d, D::kSwitchPointA)->isVisible());
        EXPECT_FALSE(Edit(d, D::kHysteresisA)->isVisible());
        EXPECT_FALSE(Named<QSlider>(d, "stepA")->isVisible());
        EXPECT_TRUE(d.Control<QRadioButton>(D::kSendCommandsA + D::kChannelBOffset)->isVisible());
        Type(d, D::kSwitchPointA, "30,0");  // hidden: neither copied nor stored
        Type(d, kSwitchPointB, "22,0");
        Type(d, D::kOffsetA, "1,5");
        Click(d, "cyclicA");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(title, "Gruppe (Fühler 1)");
    EXPECT_EQ(opened.tempSensor.switchPointA, 710);
    EXPECT_EQ(connected.tempSensor.switchPointA, 710);
    EXPECT_EQ(measuring.tempSensor.switchPointA, 600);
    EXPECT_EQ(measuring.tempSensor.sendModeA, 1);
    // The member's own steps survive the copy.
    EXPECT_EQ(measuring.tempSensor.sendParameter1A, CTempSensor::kSendSteps[2][0]);
    EXPECT_EQ(measuring.tempSensor.sendParameter1B, CTempSensor::kSendSteps[6][0]);
    for (const CComp* c : {&opened, &connected, &measuring}) {
        EXPECT_EQ(c->tempSensor.switchPointB, 720) << c->name;
        EXPECT_EQ(c->tempSensor.cyclicSendingA, 1) << c->name;
        EXPECT_EQ(c->Aux(16), 15) << c->name;
        EXPECT_EQ(c->pendingMask, loadblocks::kParameters | loadblocks::kMeasurement) << c->name;
    }
}

// Without mixed modes a connected channel still hides only its radio pair, and the switch values
// reach every member.
TEST_F(TempSensorDlgTest, SelectionModeWithEqualModesCopiesTheSwitchValues) {
    CComp& opened = Sensor("Fühler 1");
    CComp& connected = Sensor("Fühler 2");
    ConnectChannel(connected, 0);
    SetSelectionMode(true);
    Select({&opened, &connected});
    OpenSettings(opened, [&](DeviceDialog& d) {
        EXPECT_FALSE(d.Control<QRadioButton>(D::kSendCommandsA)->isVisible());
        EXPECT_TRUE(Edit(d, D::kSwitchPointA)->isVisible());
        Type(d, D::kSwitchPointA, "19,0");
        Type(d, D::kHysteresisA, "0,5");
        Press(d, DeviceDialog::kOkOnly);
    });
    for (const CComp* c : {&opened, &connected}) {
        EXPECT_EQ(c->tempSensor.switchPointA, 690) << c->name;
        EXPECT_EQ(c->tempSensor.hysteresisA, 5) << c->name;
    }
}

}  // namespace

}  // namespace temp_sensor_dlg_test
