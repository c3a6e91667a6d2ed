// The analog actuator's OEM parameters, opened by the plan's OEM command.

#include <QPushButton>
#include <QRadioButton>

#include "DeviceTypeCodes.h"
#include "dialogs/AnalogaktorOemDlg.h"
#include "model/LoadBlocks.h"
#include "support/qt/DeviceDialogFixture.h"

namespace analogaktor_oem_dlg_test {

namespace {

using namespace devdlg;

// Checks that the OEM dialog reads and writes the fields prefixed "second" and leaves the main set
// alone. Each test fills or places an actuator, opens the dialog by passing true as the last
// argument of OpenSettings, changes controls by object name and presses OK. Afterwards the model
// and pendingMask show whether everything, all but one field, or nothing was stored.
class AnalogaktorOemDlgTest : public ProgramFixture {
protected:
    CComp& Actuator(int version) {
        CComp& a = Place(kAnalogActuator, "Analog");
        a.swMajor = version;
        return a;
    }
    static void Type(const DeviceDialog& d, const char* name, const QString& text) {
        // setText does not run a validator, so numbers outside the range reach the dialog's own
        // check on OK.
        Named<QLineEdit>(d, name)->setText(text);
    }
    static QString Field(const DeviceDialog& d, const char* name) {
        return Named<QLineEdit>(d, name)->text();
    }
    static bool Ticked(const DeviceDialog& d, const char* name) {
        return Named<QCheckBox>(d, name)->isChecked();
    }
    static void Tick(const DeviceDialog& d, const char* name, bool on) {
        // Sets the wanted state instead of toggling, so the result does not depend on how the box
        // opened.
        Named<QCheckBox>(d, name)->setChecked(on);
    }
};

// Every OEM field opens from the second set and goes back there; the main set stays as it was.
TEST_F(AnalogaktorOemDlgTest, TheSecondSetOpensAndIsStoredWhole) {
    CComp& actuator = Actuator(7);
    CAnalogaktor& a = actuator.analogaktor;
    // Every one of the 13 values set here differs from the one entered below, for example 300
    // against 65535 and factor -20 against 127, so a field that is not written back makes the
    // comparison fail.
    a.secondPreWarningTime = 300, a.secondPreWarningBlinks = 7, a.secondPwmRestart = 1;
    a.secondBlinkWhenLearning = 0, a.secondBlinkOnWeakBattery = 1;
    a.secondLowerLimit = 15, a.secondUpperLimit = 85;
    a.secondRelayPresent = 0, a.secondRelaySwitchesAlong = 1, a.secondLastValueInBasicMode = 1;
    a.secondOutputRange = 0, a.secondCharacteristic = 1, a.secondCharacteristicFactor = -20;
    // Main-set values that differ from their second-set partners (33 against 300, linear against
    // logarithmic). A dialog that read the wrong set would open with them, and one that wrote the
    // wrong set would change them.
    a.preWarningTime = 33;
    a.characteristic = 0;
    // Not changed through the dialog here, so it has to survive the storing of its neighbours.
    a.secondPowerReturn = 1;
    OpenSettings(
        actuator,
        [&](DeviceDialog& d) {
            EXPECT_EQ(Field(d, "preWarningTime"), "300");
            EXPECT_EQ(Field(d, "preWarningBlinks"), "7");
            EXPECT_TRUE(Ticked(d, "pwmRestart"));
            EXPECT_FALSE(Ticked(d, "blinkWhenLearning"));
            EXPECT_TRUE(Ticked(d, "blinkOnWeakBattery"));
            EXPECT_EQ(Field(d, "lowerLimit"), "15");
            EXPECT_EQ(Field(d, "upperLimit"), "85");
            EXPECT_FALSE(Ticked(d, "relayPresent"));
            EXPECT_TRUE(Ticked(d, "relaySwitchesAlong"));
            EXPECT_TRUE(Ticked(d, "lastValueInBasicMode"));
            EXPECT_TRUE(Named<QRadioButton>(d, "range0To10")->isChecked());
            EXPECT_TRUE(Named<QRadioButton>(d, "logarithmic")->isChecked());
            EXPECT_EQ(Field(d, "factor"), "-20");
            // Enabled with the logarithmic characteristic, and checked again after the change to
            // linear, which disables the factor in the settings dialog.
            EXPECT_TRUE(Named<QLineEdit>(d, "factor")->isEnabled());
            EXPECT_FALSE(d.Control<QPushButton>(DeviceDialog::kOkAndLoad)->isVisible());
            EXPECT_TRUE(Text(d, "valuesKeptOnReset").startsWith("Info: Alle"));

            // The numbers entered from here on lie on the edge of what is accepted: 65535, 100 and
            // 127 pass, while 65536, 101 and 128 are refused in the range test.
            Type(d, "preWarningTime", "65535");
            Type(d, "preWarningBlinks", "0");
            Tick(d, "pwmRestart", false);
            Tick(d, "blinkWhenLearning", true);
            Tick(d, "blinkOnWeakBattery", false);
            Type(d, "lowerLimit", "0");
            Type(d, "upperLimit", "100");
            Tick(d, "relayPresent", true);
            Tick(d, "relaySwitchesAlong", false);
            Tick(d, "lastValueInBasicMode", false);
            Named<QRadioButton>(d, "range1To10")->click();
            Named<QRadioButton>(d, "linear")->click();
            EXPECT_TRUE(Named<QLineEdit>(d, "factor")->isEnabled());  // always, here
            Type(d, "factor", "127");
            Press(d, DeviceDialog::kOkOnly);
        },
        true);
    EXPECT_EQ(title, "Analog");
    // Listed in the order the controls were filled, so a mismatch can be traced to its control by
    // position.
    const std::array<std::int32_t, 13> stored = {
        a.secondPreWarningTime,       a.secondPreWarningBlinks,   a.secondPwmRestart,
        a.secondBlinkWhenLearning,    a.secondBlinkOnWeakBattery, a.secondLowerLimit,
        a.secondUpperLimit,           a.secondRelayPresent,       a.secondRelaySwitchesAlong,
        a.secondLastValueInBasicMode, a.secondOutputRange,        a.secondCharacteristic,
        a.secondCharacteristicFactor};
    EXPECT_EQ(stored,
              (std::array<std::int32_t, 13>{65535, 0, 0, 1, 0, 0, 100, 1, 0, 0, 1, 0, 127}));
    EXPECT_EQ(a.preWarningTime, 33);
    EXPECT_EQ(a.characteristic, 0);
    EXPECT_EQ(a.secondPowerReturn, 1);
    // Only the block of the extra parameters is marked; the settings dialog marks kParameters
    // instead.
    EXPECT_EQ(actuator.pendingMask, loadblocks::kExtraParameters);
    EXPECT_FALSE(LoadArmed());
}

// Below version 7 the device has no last value in basic mode: the field neither opens from the
// model nor is written back.
TEST_F(AnalogaktorOemDlgTest, BelowVersion7TheLastValueIsNeitherLoadedNorStored) {
    // Both stored values are needed: the box must open unticked even when the model holds 1, and
    // either value must survive OK.
    for (const int stored : {0, 1}) {
        CComp& actuator = Actuator(6);
        actuator.analogaktor.secondLastValueInBasicMode = stored;
        OpenSettings(
            actuator,
            [&](DeviceDialog& d) {
                EXPECT_FALSE(Ticked(d, "lastValueInBasicMode")) << stored;
                // Leaves the box at the opposite of the stored value: ticked for 0, unticked for
                // 1. Writing it back would therefore change the model in both passes.
                Tick(d, "lastValueInBasicMode", stored == 0);
                Press(d, DeviceDialog::kOkOnly);
            },
            true);
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(actuator.analogaktor.secondLastValueInBasicMode, stored);
    }
}

TEST_F(AnalogaktorOemDlgTest, ValuesOutsideTheirRangesAreRefused) {
    // Each number lies just outside its range. The factor is refused at -128 as well as at 128,
    // although a signed byte could hold -128.
    const std::pair<const char*, const char*> cases[] = {
        {"preWarningTime", "65536"}, {"preWarningBlinks", "128"}, {"lowerLimit", "101"},
        {"upperLimit", "-1"},        {"factor", "128"},           {"factor", "-128"},
    };
    for (const auto& [field, typed] : cases) {
        // A new actuator for each case, so the checks for unchanged values start from a device no
        // earlier case has touched.
        CComp& actuator = Actuator(7);
        // Without this the messages of earlier cases would add up and the count of one would fail
        // from the second case on.
        ui.calls.clear();
        OpenSettings(
            actuator,
            [&](DeviceDialog& d) {
                Type(d, field, typed);
                // A valid change beside the bad one. The flag starts at 1 on a new actuator, so
                // finding 1 afterwards shows that one refused field stops the whole set from being
                // stored.
                Tick(d, "relayPresent", false);
                Press(d, DeviceDialog::kOkOnly);
            },
            true);
        EXPECT_TRUE(stayedOpen) << field << " " << typed;
        EXPECT_EQ(ui.MessageIds().size(), 1u) << field;
        EXPECT_EQ(actuator.analogaktor.secondRelayPresent, 1) << field;
        EXPECT_EQ(actuator.pendingMask, 0u);
    }
}

}  // namespace

}  // namespace analogaktor_oem_dlg_test
