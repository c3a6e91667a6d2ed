// The energy sensor's settings (plan settings command) and OEM parameters (OEM command).

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>

#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "dialogs/EnergieMSDlg.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/TransferStates.h"
#include "model/VersionGates.h"
#include "sim/SimGateway.h"
#include "sim/SimInstallation.h"
#include "support/OperationStates.h"
#include "support/qt/DeviceDialogFixture.h"
#include "support/qt/ModalAndIdleTurns.h"
#include "ui/UiStrings.h"

namespace energie_ms_dlg_test {

namespace {

using namespace devdlg;

using devicetypes::kEnergySensor;
constexpr int kPower = 1, kVoltage = 2, kCurrent = 3;  // quantity indexes of the model

class EnergieMSDlgTest : public ProgramFixture {};

const char* const kTransmitBoxes[] = {"powerTransmit", "voltageTransmit", "currentTransmit"};

TEST_F(EnergieMSDlgTest, TheMaximumTextsFollowTheTransferFactor) {
    struct Case {
        int factor;
        const char* current;
        const char* power;
    };
    const Case cases[] = {
        {1, "max. Strom: 16 A", "max. Leistung: 3,68kW "},
        {3, "max. Strom: 60 A", "max. Leistung: 18 kW"},
        {10, "max. Strom: 200 A", "max. Leistung: 60 kW"},
        {0, "", ""},
        {11, "", ""},
    };
    for (const Case& c : cases) {
        CComp& sensor = Place(kEnergySensor, "Energie");
        sensor.energieMS.currentTransferFactor = c.factor;
        OpenSettings(sensor, [&](DeviceDialog& d) {
            EXPECT_EQ(Text(d, "currentMaxText"), c.current) << c.factor;
            EXPECT_EQ(Text(d, "powerMaxText"), c.power) << c.factor;
            Press(d, IDCANCEL);
        });
    }
}

// The switches, the step sliders (found from the stored first parameter) and the energy interval
// as stored; OK writes them back with the step rows' parameters, marks block 5 and loads nothing.
TEST_F(EnergieMSDlgTest, OkStoresSwitchesStepsAndIntervalWithTheStepsParameters) {
    CComp& sensor = Place(kEnergySensor, "Energie");
    CEnergieMS& e = sensor.energieMS;
    e.transmitPower = 1;
    e.transmitVoltage = 0;
    e.transmitCurrent = 1;
    e.minInterval[kPower] = 2;     // step 0
    e.minInterval[kVoltage] = 60;  // step 9
    e.minInterval[kCurrent] = 11;  // in no row: step 4
    e.secondValue[0] = 30;
    const int undoBefore = UndoIndex();
    OpenSettings(sensor, [&](DeviceDialog& d) {
        // Each group under its own caption, in the order energy, power, voltage, current.
        QStringList captions;
        for (const char* group : {"energy", "power", "voltage", "current"}) {
            captions << Named<QGroupBox>(d, group)->title();
        }
        EXPECT_EQ(captions, QStringList({"Energie", "Leistung", "Spannung", "Strom"}));
        EXPECT_EQ(Named<QSlider>(d, "powerStep")->value(), 0);
        EXPECT_EQ(Named<QSlider>(d, "voltageStep")->value(), 9);
        EXPECT_EQ(Named<QSlider>(d, "currentStep")->value(), 4);
        EXPECT_TRUE(Named<QSlider>(d, "powerStep")->isEnabled());
        EXPECT_FALSE(Named<QSlider>(d, "voltageStep")->isEnabled());
        EXPECT_FALSE(Named<QLabel>(d, "voltageStepMin")->isEnabled());
        EXPECT_EQ(Named<QSlider>(d, "energyInterval")->value(), 14);
        EXPECT_EQ(Text(d, "energyIntervalText"), "30 Minuten");

        Click(d, "voltageTransmit");
        EXPECT_TRUE(Named<QSlider>(d, "voltageStep")->isEnabled());
        Click(d, "currentTransmit");
        EXPECT_FALSE(Named<QSlider>(d, "currentStep")->isEnabled());
        EXPECT_FALSE(Named<QLabel>(d, "currentMaxText")->isEnabled());
        Named<QSlider>(d, "voltageStep")->setValue(5);
        MoveTo(d, "energyInterval", 20);
        EXPECT_EQ(Text(d, "energyIntervalText"), "1:00 Stunden");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(e.transmitPower, 1);
    EXPECT_EQ(e.transmitVoltage, 1);
    EXPECT_EQ(e.transmitCurrent, 0);
    EXPECT_EQ(e.secondValue[0], 60);
    // Sets whose slider the user left alone stay as stored, also off the steps.
    const std::pair<int, std::array<std::int32_t, 4>> steps[] = {
        {kPower, {4, 2, 60, 10}}, {kVoltage, {5, 20, 80, 16}}, {kCurrent, {4, 11, 60, 10}}};
    for (const auto& [q, row] : steps) {
        EXPECT_EQ((std::array<std::int32_t, 4>{e.sendStep[q], e.minInterval[q], e.changeAmount[q],
                                               e.secondChangeAmount[q]}),
                  row)
            << q;
    }
    EXPECT_EQ(sensor.pendingMask, loadblocks::kParameters);
    EXPECT_FALSE(LoadArmed());
    EXPECT_EQ(UndoIndex(), undoBefore + 1);
}

// The energy interval is not clamped when opened: a stored time outside the range shows its own
// text while the slider rests at its end.
TEST_F(EnergieMSDlgTest, TheEnergyIntervalShowsAStoredTimeOutsideItsRange) {
    CComp& sensor = Place(kEnergySensor, "Energie");
    sensor.energieMS.secondValue[0] = 5;
    OpenSettings(sensor, [&](DeviceDialog& d) {
        EXPECT_EQ(Named<QSlider>(d, "energyInterval")->value(), 10);
        EXPECT_EQ(Text(d, "energyIntervalText"), "5 Minuten");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(sensor.energieMS.secondValue[0], 5);  // left alone: kept
}

TEST_F(EnergieMSDlgTest, AReceiverOnADataPointLocksTheThreeSwitches) {
    CComp& actuator = Place(16, "Licht");
    CComp& sensor = Place(kEnergySensor, "Energie");
    sensor.energieMS.transmitCurrent = 0;
    ASSERT_TRUE(sensor.SetTarget(TestState(), 2, actuator.id, actuator.id, 0, 0));
    OpenSettings(sensor, [&](DeviceDialog& d) {
        for (const char* box : kTransmitBoxes) EXPECT_FALSE(Named<QCheckBox>(d, box)->isEnabled());
        EXPECT_TRUE(Named<QSlider>(d, "powerStep")->isEnabled());
        EXPECT_FALSE(Named<QSlider>(d, "currentStep")->isEnabled());
        Press(d, IDCANCEL);
    });

    CComp& free = Place(kEnergySensor, "Frei");
    OpenSettings(free, [&](DeviceDialog& d) {
        for (const char* box : kTransmitBoxes) EXPECT_TRUE(Named<QCheckBox>(d, box)->isEnabled());
        Press(d, IDCANCEL);
    });
}

// The hidden calibration bytes are shown as two hexadecimal digits and come back unchanged.
TEST_F(EnergieMSDlgTest, CalibrationBytesRoundTripThroughTheirHexFields) {
    CComp& sensor = Place(kEnergySensor, "Energie");
    sensor.energieMS.calibration = {0x7f, 0, 255, 128, 1, 0x10, 0xab};
    OpenSettings(sensor, [&](DeviceDialog& d) {
        EXPECT_TRUE(d.findChild<QWidget*>("calibration")->isHidden());
        EXPECT_EQ(Named<QLineEdit>(d, "calibration0")->text(), "0x7f");
        EXPECT_EQ(Named<QLineEdit>(d, "calibration2")->text(), "0xff");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(sensor.energieMS.calibration,
              (std::array<std::int32_t, 7>{0x7f, 0, 255, 128, 1, 0x10, 0xab}));
}

// A calibration field that is no hexadecimal number or does not fit a byte is refused with the
// field's name; the dialog stays open and no byte changes.
TEST_F(EnergieMSDlgTest, ACalibrationFieldBeyondAByteOrNotHexIsRefused) {
    struct Case {
        const char* typed;
        std::int32_t stored;  // -1: refused
    };
    for (const Case& c : {Case{"0x1FF", -1}, Case{"100", -1}, Case{"xyz", -1}, Case{"", -1},
                          Case{"0x", -1}, Case{"-1", -1}, Case{"0xFF", 0xff}, Case{" 3c ", 0x3c}}) {
        SCOPED_TRACE(c.typed);
        CComp& sensor = Place(kEnergySensor, "Energie");
        sensor.energieMS.calibration = {0x7f, 0, 255, 128, 1, 0x10, 0xab};
        ui.calls.clear();
        OpenSettings(sensor, [&](DeviceDialog& d) {
            Named<QLineEdit>(d, "calibration1")->setText(c.typed);
            Press(d, DeviceDialog::kOkOnly);
        });
        const bool refused = c.stored < 0;
        EXPECT_EQ(stayedOpen, refused);
        EXPECT_EQ(sensor.energieMS.calibration[1], refused ? 0 : c.stored);
        if (refused) {
            ASSERT_EQ(ui.MessageIds().size(), 1u);
            EXPECT_EQ(ui.calls.back().text,
                      "Ci:\nGeben Sie bitte eine ganze Zahl zwischen 0x00 und 0xff ein.");
        } else {
            EXPECT_TRUE(ui.MessageIds().empty());
        }
    }
}

TEST_F(EnergieMSDlgTest, SelectionModeCopiesTheSettingsToEveryEnergySensorOfTheGroup) {
    CComp& opened = Place(kEnergySensor, "Energie 1");
    CComp& member = Place(kEnergySensor, "Energie 2");
    member.energieMS.calibration[0] = 1;
    CComp& other = Place(53, "Zähler");
    SetSelectionMode(true);
    Select({&opened, &member, &other});
    OpenSettings(opened, [&](DeviceDialog& d) {
        Click(d, "currentTransmit");
        Named<QSlider>(d, "powerStep")->setValue(7);
        MoveTo(d, "energyInterval", 12);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(title, "Gruppe (Energie 1)");
    for (const CComp* c : {&opened, &member}) {
        const CEnergieMS& e = c->energieMS;
        EXPECT_EQ(e.transmitCurrent, 1) << c->name;
        EXPECT_EQ(e.sendStep[kPower], 7) << c->name;
        EXPECT_EQ(e.minInterval[kPower], 40) << c->name;
        EXPECT_EQ(e.secondValue[0], 20) << c->name;
        EXPECT_EQ(c->pendingMask, loadblocks::kParameters) << c->name;
    }
    EXPECT_EQ(member.energieMS.calibration[0], 1);  // the calibration stays each sensor's own
    EXPECT_EQ(other.pendingMask, 0u);
}

// In selection mode one member's receiver locks the switches of all, and a quantity that some
// member does not send keeps its slider disabled.
TEST_F(EnergieMSDlgTest, AMembersReceiverLocksTheSwitchesAndItsOffQuantities) {
    CComp& actuator = Place(16, "Licht");
    CComp& opened = Place(kEnergySensor, "Energie 1");
    CComp& member = Place(kEnergySensor, "Energie 2");
    member.energieMS.transmitVoltage = 0;
    ASSERT_TRUE(member.SetTarget(TestState(), 0, actuator.id, actuator.id, 0, 0));
    SetSelectionMode(true);
    Select({&opened, &member});
    OpenSettings(opened, [&](DeviceDialog& d) {
        for (const char* box : kTransmitBoxes) EXPECT_FALSE(Named<QCheckBox>(d, box)->isEnabled());
        EXPECT_TRUE(Named<QSlider>(d, "powerStep")->isEnabled());
        EXPECT_FALSE(Named<QSlider>(d, "voltageStep")->isEnabled());
        Press(d, IDCANCEL);
    });
}

// --- OEM parameters ----------------------------------------------------------------------------

// The factor lives in the extra byte that only version 3 on has: older sensors are offered no
// window whose value would never reach them.
TEST_F(EnergieMSDlgTest, TheTransferFactorIsOfferedFromVersion3) {
    CComp& old = Place(kEnergySensor, "Alt");
    old.swMajor = version_gate::kEnergySensorExtraBlock - 1;
    seen = false;
    Soon([&] {
        if (auto* d = qobject_cast<DeviceDialog*>(QApplication::activeModalWidget())) {
            seen = true;
            Press(*d, IDCANCEL);
        }
    });
    plan->OpenDeviceOemSettings(old);
    QCoreApplication::processEvents();  // the look runs and finds no window
    EXPECT_FALSE(seen);
    EXPECT_EQ(old.pendingMask, 0u);
}

TEST_F(EnergieMSDlgTest, TheTransferFactorIsCheckedAgainstOneToTenAndMarksTheExtraBlock) {
    struct Case {
        const char* typed;
        bool accepted;
    };
    for (const Case& c : {Case{"0", false}, Case{"11", false}, Case{"abc", false}, Case{"1", true},
                          Case{"10", true}}) {
        CComp& sensor = Place(kEnergySensor, "Energie");
        // The first version whose memory holds the factor (its extra block).
        sensor.swMajor = version_gate::kEnergySensorExtraBlock;
        sensor.energieMS.currentTransferFactor = 4;
        ui.calls.clear();
        const int undoBefore = UndoIndex();
        OpenSettings(
            sensor,
            [&](DeviceDialog& d) {
                EXPECT_EQ(Named<QLineEdit>(d, "transferFactor")->text(), "4");
                Named<QLineEdit>(d, "transferFactor")->setText(c.typed);
                Press(d, DeviceDialog::kOkOnly);
            },
            true);
        EXPECT_EQ(title, "Energie");
        EXPECT_EQ(stayedOpen, !c.accepted) << c.typed;
        EXPECT_EQ(sensor.energieMS.currentTransferFactor, c.accepted ? std::stoi(c.typed) : 4)
            << c.typed;
        EXPECT_EQ(sensor.pendingMask, c.accepted ? loadblocks::kExtraParameters : 0u) << c.typed;
        EXPECT_EQ(UndoIndex() - undoBefore, c.accepted ? 1 : 0) << c.typed;
        EXPECT_FALSE(LoadArmed());
        if (!c.accepted) {
            EXPECT_EQ(ui.MessageIds().size(), 1u) << c.typed;
        }
    }
    EXPECT_EQ(ui.calls.size(), 0u);
}

TEST_F(EnergieMSDlgTest, OkAndLadenIsShownButNeedsAGatewayInterface) {
    CComp& sensor = Place(kEnergySensor, "Energie");
    sensor.swMajor = version_gate::kEnergySensorExtraBlock;
    OpenSettings(
        sensor,
        [&](DeviceDialog& d) {
            auto* okAndLoad = d.Control<QPushButton>(DeviceDialog::kOkAndLoad);
            EXPECT_TRUE(okAndLoad->isVisible());
            EXPECT_FALSE(okAndLoad->isEnabled());
            EXPECT_TRUE(Named<QLabel>(d, "keptAfterReset")->text().startsWith("Info: Alle"));
            okAndLoad->click();  // disabled: nothing
            EXPECT_TRUE(d.isVisible());
            Press(d, IDCANCEL);
        },
        true);
    EXPECT_EQ(sensor.pendingMask, 0u);
}

// --- "OK + Laden" against the simulated gateway
// ---------------------------------------------------

class EnergieMSOemLoad : public ProgramFixture {
protected:
    void SetUp() override {
        ResetOperationStates();
        StartProgram(sim.PortPath());
        ASSERT_TRUE(doc->IsGatewayConnected());
    }
    // A mains-powered energy sensor that the installation holds too, of a software version that
    // has the extra block.
    CComp& Sensor() {
        CComp& sensor = Place(kEnergySensor, "Energie");
        installation.AddDevice(sensor.id, kEnergySensor, 3, 0);
        sensor.planned = 0;
        sensor.swMajor = version_gate::kEnergySensorExtraBlock;
        doc->AssignDelayClasses(1);
        sensor.pendingMask = 0;
        return sensor;
    }
    // Memory writes the device got, as "address,count,first byte".
    std::vector<std::string> Writes(std::uint32_t device) const {
        std::vector<std::string> out;
        for (const sim::Telegram& t : sim.DeviceRequests(device)) {
            if (t.msgType != 49 || t.payload.size() < 4) continue;
            out.push_back(std::to_string(sim::GetLE(t.payload.data(), 2)) + "," +
                          std::to_string(t.payload[2]) + "," + std::to_string(t.payload[3]));
        }
        return out;
    }
    sim::SimGateway sim;
    sim::SimInstallation installation{sim};
};

// "OK + Laden" makes the sensor the single load target; the next idle turns load its extra
// block with the new factor.
TEST_F(EnergieMSOemLoad, OkAndLadenLoadsTheFactorAtTheNextIdleTurns) {
    CComp& sensor = Sensor();
    OpenSettings(
        sensor,
        [&](DeviceDialog& d) {
            EXPECT_TRUE(d.Control<QPushButton>(DeviceDialog::kOkAndLoad)->isEnabled());
            Named<QLineEdit>(d, "transferFactor")->setText("7");
            Press(d, DeviceDialog::kOkAndLoad);
        },
        true);
    EXPECT_EQ(sensor.energieMS.currentTransferFactor, 7);
    EXPECT_EQ(doc->singleTarget, &sensor);
    EXPECT_NE(doc->deferredLoadRequest, 0);
    EXPECT_EQ(sensor.pendingMask, loadblocks::kExtraParameters);
    EXPECT_TRUE(Writes(sensor.id).empty());  // nothing before the idle turn

    EXPECT_TRUE(IdleUntilLoaded(*app, *doc, std::chrono::seconds(30)));
    EXPECT_EQ(sensor.pendingMask & loadblocks::kExtraParameters, 0u);
    const std::vector<std::string> writes = Writes(sensor.id);
    EXPECT_EQ(writes, std::vector<std::string>{"260,1,7"});
    EXPECT_EQ(doc->singleTarget, nullptr);
}

// Enter is "OK" even with "OK + Laden" offered and enabled: marked, not loaded.
TEST_F(EnergieMSOemLoad, EnterNeverLoads) {
    CComp& sensor = Sensor();
    OpenSettings(
        sensor,
        [&](DeviceDialog& d) {
            auto* okAndLoad = d.Control<QPushButton>(DeviceDialog::kOkAndLoad);
            okAndLoad->setFocus();
            Named<QLineEdit>(d, "transferFactor")->setText("2");
            QTest::keyClick(okAndLoad, Qt::Key_Return);
        },
        true);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(sensor.energieMS.currentTransferFactor, 2);
    EXPECT_EQ(sensor.pendingMask, loadblocks::kExtraParameters);
    EXPECT_FALSE(LoadArmed());
    IdleUntilLoaded(*app, *doc, std::chrono::seconds(30));
    EXPECT_TRUE(Writes(sensor.id).empty());
}

}  // namespace

}  // namespace energie_ms_dlg_test
