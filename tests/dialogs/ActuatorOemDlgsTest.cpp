// The OEM parameters of the switching, dimming and blind actuators, opened by the plan's OEM
// command.

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "DeviceTypeCodes.h"
#include "comm/GatewayTransport.h"
#include "dialogs/ActuatorOemDlgs.h"
#include "model/LoadBlocks.h"
#include "sim/SimGateway.h"
#include "support/qt/DeviceDialogFixture.h"

namespace actuator_oem_dlgs_test {

namespace {

using namespace devdlg;

class ActuatorOemTest : public ProgramFixture {
protected:
    static void Type(const DeviceDialog& d, const char* name, const QString& text) {
        Named<QLineEdit>(d, name)->setText(text);
    }
    static QString Field(const DeviceDialog& d, const char* name) {
        return Named<QLineEdit>(d, name)->text();
    }
    static bool Ticked(const DeviceDialog& d, const char* name) {
        return Named<QCheckBox>(d, name)->isChecked();
    }
};

// --- switching actuator ------------------------------------------------------------------------

// Devices below version 6 show the first set, newer ones the second; OK writes the shown values
// into both and marks block 5, from version 6 also block 26; "OK" loads nothing.
TEST_F(ActuatorOemTest, TheSwitchingActuatorShowsItsVersionsSetAndStoresBoth) {
    struct Case {
        int version;
        const char* shownTime;
        const char* shownBlinks;
        bool shownLearning, shownPwm, shownPush;
        std::uint32_t blocks;
        // A box shown ticked and left so leaves each set as it is.
        std::array<std::int32_t, 5> first, second;
    };
    const Case cases[] = {
        {5,
         "30",
         "3",
         false,
         true,
         false,
         loadblocks::kParameters,
         {65535, 127, 1, 1, 1},
         {65535, 127, 1, 0, 1}},
        {6,
         "40",
         "4",
         true,
         false,
         true,
         (loadblocks::kParameters | loadblocks::kExtraParameters),
         {65535, 127, 0, 1, 0},
         {65535, 127, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        CComp& actuator = Place(kSwitchActuator, "Licht");
        actuator.swMajor = c.version;
        CSchaltaktor& s = actuator.schaltaktor;
        s.preWarningTime = 30, s.preWarningBlinks = 3, s.blinkWhenLearning = 0;
        s.pwmRestart = 1, s.basicModePush = 0;
        s.secondPreWarningTime = 40, s.secondPreWarningBlinks = 4;
        s.secondBlinkWhenLearning = 1, s.secondPwmRestart = 0, s.secondBasicModePush = 1;
        const int undoBefore = UndoIndex();
        OpenSettings(
            actuator,
            [&](DeviceDialog& d) {
                EXPECT_EQ(Field(d, "preWarningTime"), c.shownTime);
                EXPECT_EQ(Field(d, "preWarningBlinks"), c.shownBlinks);
                EXPECT_EQ(Ticked(d, "blinkWhenLearning"), c.shownLearning);
                EXPECT_EQ(Ticked(d, "pwmRestart"), c.shownPwm);
                EXPECT_EQ(Ticked(d, "basicModePush"), c.shownPush);
                EXPECT_FALSE(d.Control<QPushButton>(DeviceDialog::kOkAndLoad)->isVisible());
                EXPECT_TRUE(Named<QLabel>(d, "valuesLostOnReset")->text().startsWith("ACHTUNG!"));
                Type(d, "preWarningTime", "65535");
                Type(d, "preWarningBlinks", "127");
                // Each box shown unticked is ticked; one shown ticked is clicked round to it
                // again, which is no change.
                for (const char* box : {"pwmRestart", "basicModePush", "blinkWhenLearning"}) {
                    auto* check = Named<QCheckBox>(d, box);
                    if (check->isChecked()) check->click();
                    check->click();
                }
                Press(d, DeviceDialog::kOkOnly);
            },
            true);
        EXPECT_EQ(title, "Licht");
        const std::array<std::int32_t, 5> first = {s.preWarningTime, s.preWarningBlinks,
                                                   s.blinkWhenLearning, s.pwmRestart,
                                                   s.basicModePush};
        const std::array<std::int32_t, 5> second = {
            s.secondPreWarningTime, s.secondPreWarningBlinks, s.secondBlinkWhenLearning,
            s.secondPwmRestart, s.secondBasicModePush};
        EXPECT_EQ(first, c.first) << c.version;
        EXPECT_EQ(second, c.second) << c.version;
        EXPECT_EQ(actuator.pendingMask, c.blocks) << c.version;
        EXPECT_FALSE(LoadArmed());
        EXPECT_EQ(UndoIndex(), undoBefore + 1);
    }
}

// The ranges of the pre-warning rows hold in both dialogs; a refused value writes nothing.
TEST_F(ActuatorOemTest, PreWarningRangesRefuseTheAcceptAndWriteNothing) {
    struct Case {
        int type;
        const char* field;
        const char* typed;
    };
    const Case cases[] = {
        {kSwitchActuator, "preWarningTime", "65536"},
        {kSwitchActuator, "preWarningBlinks", "128"},
        {kDimmer, "preWarningTime", "-1"},
        {kDimmer, "preWarningBlinks", "128"},
    };
    for (const Case& c : cases) {
        CComp& actuator = Place(c.type, "Aktor");
        ui.calls.clear();
        OpenSettings(
            actuator,
            [&](DeviceDialog& d) {
                Type(d, c.field, c.typed);
                Named<QCheckBox>(d, "pwmRestart")->setChecked(true);
                Press(d, DeviceDialog::kOkOnly);
            },
            true);
        EXPECT_TRUE(stayedOpen) << c.typed;
        EXPECT_EQ(ui.MessageIds().size(), 1u) << c.typed;
        EXPECT_EQ(actuator.schaltaktor.pwmRestart + actuator.dimmer.pwmRestart, 0) << c.typed;
        EXPECT_EQ(actuator.pendingMask, 0u);
    }
}

// --- dimming actuator --------------------------------------------------------------------------

TEST_F(ActuatorOemTest, TheDimmerShowsAndStoresItsFourValues) {
    CComp& dimmer = Place(kDimmer, "Dimmer");
    CDimmer& d0 = dimmer.dimmer;
    d0.preWarningTime = 90, d0.preWarningBlinks = 5, d0.blinkWhenLearning = 0, d0.pwmRestart = 1;
    OpenSettings(
        dimmer,
        [&](DeviceDialog& d) {
            EXPECT_EQ(Field(d, "preWarningTime"), "90");
            EXPECT_EQ(Field(d, "preWarningBlinks"), "5");
            EXPECT_FALSE(Ticked(d, "blinkWhenLearning"));
            EXPECT_TRUE(Ticked(d, "pwmRestart"));
            auto* okAndLoad = d.Control<QPushButton>(DeviceDialog::kOkAndLoad);
            EXPECT_TRUE(okAndLoad->isVisible());
            EXPECT_FALSE(okAndLoad->isEnabled());  // no gateway interface open
            Type(d, "preWarningTime", "0");
            Type(d, "preWarningBlinks", "0");
            Named<QCheckBox>(d, "blinkWhenLearning")->setChecked(true);
            Named<QCheckBox>(d, "pwmRestart")->setChecked(false);
            Press(d, DeviceDialog::kOkOnly);
        },
        true);
    EXPECT_EQ((std::array<std::int32_t, 4>{d0.preWarningTime, d0.preWarningBlinks,
                                           d0.blinkWhenLearning, d0.pwmRestart}),
              (std::array<std::int32_t, 4>{0, 0, 1, 0}));
    EXPECT_EQ(dimmer.pendingMask, loadblocks::kParameters);
    EXPECT_FALSE(LoadArmed());
}

class DimmerOemWithGateway : public ActuatorOemTest {
protected:
    void SetUp() override {
        StartProgram(sim.PortPath());
        ASSERT_TRUE(doc->IsGatewayConnected());
    }
    sim::SimGateway sim;
};

// The dimmer's accept leaves the without-load flag alone: "OK + Laden" makes it the single load
// target, "OK" does not.
TEST_F(DimmerOemWithGateway, OkAndLadenMakesTheDimmerTheLoadTargetAndOkDoesNot) {
    CComp& dimmer = Place(kDimmer, "Dimmer");
    OpenSettings(
        dimmer,
        [&](DeviceDialog& d) {
            EXPECT_TRUE(d.Control<QPushButton>(DeviceDialog::kOkAndLoad)->isEnabled());
            Press(d, DeviceDialog::kOkOnly);
        },
        true);
    EXPECT_EQ(dimmer.pendingMask, 0u);  // nothing changed: nothing to load
    EXPECT_FALSE(LoadArmed());

    OpenSettings(
        dimmer, [&](DeviceDialog& d) { Press(d, DeviceDialog::kOkAndLoad); }, true);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(doc->singleTarget, &dimmer);
    EXPECT_NE(doc->deferredLoadRequest, 0);
}

// --- blind actuator ----------------------------------------------------------------------------

// Type 27 edits its second set: mode codes, run time in tenths (9999 for endless), safety
// defaults, times; blocks 5 and 26.
TEST_F(ActuatorOemTest, TheBlindOfType27ShowsAndStoresItsSecondSet) {
    CComp& blind = Place(kSafetyBlind, "Jalousie");
    CJalousie& j = blind.jalousie;
    j.secondReversalPause = 700, j.secondStepDuration = 300, j.secondCounterRunTime = 50;
    j.secondPushModeTime = 20, j.secondBlinkWhenLearning = 1;
    j.secondFunction = CJalousie::kFunctionShutter, j.secondBasicModeRunTime = 65535;
    j.secondSafetyPosition = 2, j.secondSafetyLink = 1;
    j.secondCycleExpiredAtRestart = 0, j.secondResetSafetyAtRestart = 1;
    j.reversalPause = 111;  // the first set stays out of it
    OpenSettings(
        blind,
        [&](DeviceDialog& d) {
            EXPECT_TRUE(Named<QLabel>(d, "valuesKeptOnReset")->isVisible());
            EXPECT_FALSE(Named<QLabel>(d, "valuesLostOnReset")->isVisible());
            EXPECT_EQ(Field(d, "reversalPause"), "700");
            EXPECT_EQ(Field(d, "stepDuration"), "300");
            EXPECT_EQ(Field(d, "counterRunTime"), "50");
            EXPECT_EQ(Field(d, "pushModeTime"), "20");
            EXPECT_TRUE(Ticked(d, "blinkWhenLearning"));
            EXPECT_TRUE(Named<QRadioButton>(d, "modeShutter")->isChecked());
            EXPECT_EQ(Field(d, "runTime"), "9999");
            EXPECT_EQ(Named<QComboBox>(d, "safetyPosition")->currentText(), "Stop");
            EXPECT_TRUE(Named<QRadioButton>(d, "safetyLinkAnd")->isChecked());
            EXPECT_TRUE(Named<QGroupBox>(d, "safety")->isEnabled());

            Type(d, "reversalPause", "25500");
            Type(d, "counterRunTime", "6553500");
            Named<QRadioButton>(d, "modeShutterWithOpening")->click();
            Type(d, "runTime", "120");
            Named<QComboBox>(d, "safetyPosition")->setCurrentIndex(1);
            Named<QRadioButton>(d, "safetyLinkOr")->click();
            Named<QCheckBox>(d, "cycleExpiredAtRestart")->setChecked(true);
            Named<QCheckBox>(d, "resetSafetyAtRestart")->setChecked(false);
            Press(d, DeviceDialog::kOkOnly);
        },
        true);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(j.secondReversalPause, 25500);
    EXPECT_EQ(j.secondCounterRunTime, 6553500);
    EXPECT_EQ(j.secondFunction, CJalousie::kFunctionShutterWithOpening);
    EXPECT_EQ(j.secondBasicModeRunTime, 1200);
    EXPECT_EQ(j.secondSafetyPosition, 1);
    EXPECT_EQ(j.secondSafetyLink, 0);
    EXPECT_EQ(j.secondCycleExpiredAtRestart, 1);
    EXPECT_EQ(j.secondResetSafetyAtRestart, 0);
    EXPECT_EQ(j.reversalPause, 111);
    // The second set lies in the extra block; the parameter block's bytes stayed as they were.
    EXPECT_EQ(blind.pendingMask, loadblocks::kExtraParameters);
    EXPECT_FALSE(LoadArmed());
}

// The accept checks of type 27, by mode and typed run time, and the ranges of the four times.
TEST_F(ActuatorOemTest, TheBlindRefusesRunTimesAndTimesOutsideTheirRanges) {
    const std::string invalidRunTime =
        "Ungültige Laufzeit, nur Werte zwischen 0 und 3600 (oder 9999 für unendlich) sind erlaubt!";
    const std::string withOpening =
        "Tastbetrieb oder unendliche Laufzeit bei Rollladen mit Öffnen nicht erlaubt!";
    struct Case {
        const char* mode;
        const char* field;
        const char* typed;
        std::string message;  // empty: accepted; "range": the platform's range message
        std::int32_t stored;  // the run time stored when accepted
    };
    // Past the field's number the run times the device takes are named, not the number's bounds.
    const std::string pastTheField = "Geben Sie bitte eine ganze Zahl zwischen 0 und 3600 ein.";
    const Case cases[] = {
        {"modeBlind", "runTime", "4294967296", pastTheField, 0},
        {"modeBlind", "runTime", "-99999999999", pastTheField, 0},
        {"modeBlind", "runTime", "3601", invalidRunTime, 0},
        {"modeBlind", "runTime", "-1", invalidRunTime, 0},
        {"modeBlind", "runTime", "9999", "", 65535},
        {"modeBlind", "runTime", "3600", "", 36000},
        {"modeBlind", "runTime", "0", "", 0},
        {"modeShutterWithOpening", "runTime", "0", withOpening, 0},
        {"modeShutterWithOpening", "runTime", "9999", withOpening, 0},
        {"modeShutterWithOpening", "runTime", "1", "", 10},
        {"modeBlind", "counterRunTime", "6553501", "range", 0},
        {"modeBlind", "reversalPause", "25501", "range", 0},
        {"modeBlind", "stepDuration", "25501", "range", 0},
        {"modeBlind", "pushModeTime", "25501", "range", 0},
    };
    for (const Case& c : cases) {
        CComp& blind = Place(kSafetyBlind, "Jalousie");
        blind.jalousie.secondBasicModeRunTime = 600;
        ui.calls.clear();
        OpenSettings(
            blind,
            [&](DeviceDialog& d) {
                Named<QRadioButton>(d, c.mode)->click();
                Type(d, c.field, c.typed);
                Press(d, DeviceDialog::kOkOnly);
            },
            true);
        const bool accepted = c.message.empty();
        EXPECT_EQ(stayedOpen, !accepted) << c.field << " " << c.typed;
        EXPECT_EQ(ui.MessageIds().size(), accepted ? 0u : 1u) << c.typed;
        if (!accepted && c.message != "range") {
            ASSERT_FALSE(ui.calls.empty());
            // The dialog's own checks name the field as the exchange's do.
            EXPECT_EQ(ui.calls.back().text, "Laufzeit:\n" + c.message) << c.typed;
        }
        EXPECT_EQ(blind.jalousie.secondBasicModeRunTime, accepted ? c.stored : 600) << c.typed;
        EXPECT_EQ(blind.pendingMask, accepted ? loadblocks::kExtraParameters : 0u)
            << c.typed;  // the second set's
    }
}

// Closed untouched, each set keeps its own values: the device's set is shown, the other one is not
// made to follow.
TEST_F(ActuatorOemTest, AnUntouchedSwitchingActuatorKeepsBothSetsAsTheyAre) {
    CComp& actuator = Place(kSwitchActuator, "Licht");
    actuator.swMajor = 6;
    CSchaltaktor& s = actuator.schaltaktor;
    s.preWarningTime = 30, s.preWarningBlinks = 3, s.blinkWhenLearning = 0;
    s.pwmRestart = 1, s.basicModePush = 0;
    s.secondPreWarningTime = 40, s.secondPreWarningBlinks = 4;
    s.secondBlinkWhenLearning = 1, s.secondPwmRestart = 0, s.secondBasicModePush = 1;
    OpenSettings(
        actuator, [](DeviceDialog& d) { Press(d, DeviceDialog::kOkOnly); }, true);
    EXPECT_FALSE(stayedOpen);
    const std::array<std::int32_t, 10> both = {s.preWarningTime,         s.preWarningBlinks,
                                               s.blinkWhenLearning,      s.pwmRestart,
                                               s.basicModePush,          s.secondPreWarningTime,
                                               s.secondPreWarningBlinks, s.secondBlinkWhenLearning,
                                               s.secondPwmRestart,       s.secondBasicModePush};
    EXPECT_EQ(both, (std::array<std::int32_t, 10>{30, 3, 0, 1, 0, 40, 4, 1, 0, 1}));
}

// A stored mode code the dialog does not know selects no mode and is kept by OK until a mode is
// chosen.
TEST_F(ActuatorOemTest, AnUnknownModeCodeSelectsNoModeAndIsKeptUntilOneIsChosen) {
    CComp& blind = Place(kSafetyBlind, "Jalousie");
    blind.jalousie.secondFunction = 20;
    for (const bool choose : {false, true}) {
        OpenSettings(
            blind,
            [&](DeviceDialog& d) {
                for (const char* mode : {"modeBlind", "modeShutter", "modeShutterWithOpening"})
                    EXPECT_FALSE(Named<QRadioButton>(d, mode)->isChecked()) << mode;
                if (choose) Named<QRadioButton>(d, "modeBlind")->click();
                Press(d, DeviceDialog::kOkOnly);
            },
            true);
        EXPECT_FALSE(stayedOpen);
        EXPECT_TRUE(ui.MessageIds().empty());
        EXPECT_EQ(blind.jalousie.secondFunction, choose ? CJalousie::kFunctionBlind : 20);
    }
}

// The basic-mode run time shows whole seconds; untouched, the stored tenths stay as they are.
TEST_F(ActuatorOemTest, AnUntouchedRunTimeKeepsItsTenths) {
    for (const std::int32_t tenths : {65, 1234, 5}) {
        CComp& blind = Place(kSafetyBlind, "Jalousie");
        blind.jalousie.secondBasicModeRunTime = tenths;
        OpenSettings(
            blind, [&](DeviceDialog& d) { Press(d, DeviceDialog::kOkOnly); }, true);
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(blind.jalousie.secondBasicModeRunTime, tenths);
    }
}

// Type 18 edits only the times of its one set: the defaults are disabled and left alone.
TEST_F(ActuatorOemTest, TheBlindOfType18EditsOnlyItsTimes) {
    CComp& blind = Place(kBlind, "Jalousie");
    CJalousie& j = blind.jalousie;
    j.stepDuration = 400;
    j.secondStepDuration = 999;
    j.secondFunction = CJalousie::kFunctionShutter;
    OpenSettings(
        blind,
        [&](DeviceDialog& d) {
            EXPECT_FALSE(Named<QLabel>(d, "valuesKeptOnReset")->isVisible());
            EXPECT_TRUE(Named<QLabel>(d, "valuesLostOnReset")->isVisible());
            EXPECT_EQ(Field(d, "stepDuration"), "400");
            for (const char* name : {"modeBlind", "modeShutter", "modeShutterWithOpening",
                                     "safetyLinkOr", "safetyLinkAnd"}) {
                EXPECT_FALSE(Named<QRadioButton>(d, name)->isEnabled()) << name;
            }
            EXPECT_FALSE(Named<QLineEdit>(d, "runTime")->isEnabled());
            EXPECT_FALSE(Named<QComboBox>(d, "safetyPosition")->isEnabled());
            EXPECT_FALSE(Named<QCheckBox>(d, "cycleExpiredAtRestart")->isEnabled());
            EXPECT_FALSE(Named<QCheckBox>(d, "resetSafetyAtRestart")->isEnabled());
            Type(d, "stepDuration", "25500");
            Named<QCheckBox>(d, "blinkWhenLearning")->setChecked(false);
            Press(d, DeviceDialog::kOkOnly);
        },
        true);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(j.stepDuration, 25500);
    EXPECT_EQ(j.blinkWhenLearning, 0);
    EXPECT_EQ(j.secondStepDuration, 999);
    EXPECT_EQ(j.secondFunction, CJalousie::kFunctionShutter);
    EXPECT_EQ(blind.pendingMask, loadblocks::kParameters);
}

// --- what the OEM command marks ----------------------------------------------------------------

// Each actuator kind's OEM dialog, accepted with "OK" after a change no load writes (a note of
// the record), leaves the device without a mark: what the kind's rule lists is marked only where
// the load would write other bytes.
TEST_F(ActuatorOemTest, AChangeNoLoadWritesMarksNothing) {
    struct Case {
        int type;
        int version;
    };
    const Case cases[] = {
        {kSwitchActuator, 5},
        {kSwitchActuator, 6},
        {kDimmer, 6},
        {kBlind, 6},
        {kSafetyBlind, 6},
        {25, 6},
        {55, 6},
    };
    for (const Case& c : cases) {
        CComp& actuator = Place(c.type, "Aktor");
        actuator.swMajor = c.version;
        OpenSettings(
            actuator,
            [&actuator](DeviceDialog& d) {
                actuator.description += "*";
                Press(d, DeviceDialog::kOkOnly);
            },
            true);
        EXPECT_FALSE(stayedOpen) << c.type;
        EXPECT_EQ(actuator.pendingMask, 0u) << c.type << " " << c.version;
    }
}

}  // namespace

}  // namespace actuator_oem_dlgs_test
