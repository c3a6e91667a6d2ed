// The blind actuators' dialog, opened from the plan's settings command.

#include "ActuatorDialogFixture.h"
#include "DeviceTypeCodes.h"
#include "dialogs/JalousieDlg.h"
#include "model/LoadBlocks.h"
#include "ui/TimeSlider.h"

namespace jalousie_dlg_test {

namespace {

using namespace devdlg;

constexpr int kTooManySafetyObjects = 62226;

class JalousieDlgTest : public ActuatorFixture {};

TEST(JalousieRunTimeText, RunTimesAndSafetyCyclesReadAsTheUserKnowsThem) {
    EXPECT_EQ(CJalousieDlg::FormatRunTime(0), "Tastbetrieb");
    EXPECT_EQ(CJalousieDlg::FormatRunTime(45), "45 Sekunden");
    EXPECT_EQ(CJalousieDlg::FormatRunTime(3600), "60:00 Minuten");
    EXPECT_EQ(CJalousieDlg::FormatRunTime(3601), "keine automatische Abschaltung");
    EXPECT_EQ(CJalousieDlg::FormatSafetyCycle(0), "Kein zyklischer Empfang nötig");
    EXPECT_EQ(CJalousieDlg::FormatSafetyCycle(600), "10:00 Minuten");
}

// Without a linked sensor there is no slot to give a function or a run time: the blind's own
// run time comes with a sensor's slot, and its OEM parameters keep the factory one. The window
// says so by its greyed slots and function list, as the switching actuator's does, and OK
// changes nothing of the blind.
TEST_F(JalousieDlgTest, WithoutLinkedSensorsNothingCanBeSetAndOkChangesNothing) {
    for (int type : {kBlind, kSafetyBlind}) {
        SCOPED_TRACE(type);
        CComp& blind = Place(type, "Jalousie");
        blind.pendingMask = 0;
        const std::int32_t runTime = blind.jalousie.runTime;
        OpenSettings(blind, [&](DeviceDialog& d) {
            EXPECT_EQ(Slots(d).Slot(), SensorSlotDialog::kNoSlot);
            EXPECT_FALSE(List(d)->isEnabled());
            EXPECT_FALSE(Functions(d)->isEnabled());
            for (int slot = 0; slot < 4; ++slot) {
                EXPECT_FALSE(SlotButton(d, slot)->isEnabled());
                EXPECT_EQ(Caption(d, slot), "");
            }
            EXPECT_TRUE(d.Control(1019)->isHidden());
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_EQ(blind.jalousie.runTime, runTime);
        EXPECT_TRUE(blind.sensorEntries.empty());
    }
}

// "Jalousie (Standard)" takes all four slots with the blind's captions and locks 1 to 3; the
// table keeps it in slot 0 alone. The run time goes in tenths into the slot and the actuator.
TEST_F(JalousieDlgTest, TheBlindStandardCaptionsAllSlotsAndIsStoredInSlotZeroOnly) {
    CComp& button = Place(kDoubleButton, "Taster");
    CComp& blind = Place(kBlind, "Jalousie");
    CSensorEntry& entry = Link(blind, button, 0, {32, 0, 33, 0});
    entry.EZ[0] = 300;
    OpenSettings(blind, [&](DeviceDialog& d) {
        EXPECT_EQ(OfferedTexts(d),
                  (QStringList{"Jalousie (Standard)", "Rollladen", "Rollladen mit Öffnen", "Öffnen",
                               "Schließen", "Stop", "Folgesteuerung", "keine Funktion"}));
        ASSERT_TRUE(Choose(d, 10));
        EXPECT_EQ((QStringList{Caption(d, 0), Caption(d, 1), Caption(d, 2), Caption(d, 3)}),
                  (QStringList{"Lamelle auf / Stop", "Öffnen", "Lamelle zu / Stop", "Schließen"}));
        EXPECT_EQ(d.Control<QCheckBox>(1092)->text(), "Laufzeit");
        EXPECT_EQ(d.Control<QLabel>(1021)->text(), "30 Sekunden");
        MoveTo(d, "1019", SecondsToSliderPos(90));
        for (int slot : {1, 2, 3}) {
            ClickSlot(d, slot);
            EXPECT_FALSE(Functions(d)->isEnabled()) << slot;
        }
        Press(d, DeviceDialog::kOkOnly);
    });
    const CSensorEntry& stored = *blind.sensorEntries[0];
    EXPECT_EQ(FunctionsOf(stored), (std::array<int, 4>{10, 0, 0, 0}));
    EXPECT_EQ(stored.EZ[0], 900);
    EXPECT_EQ(blind.jalousie.runTime, 900);  // the run time the user set
    // The blind's own default run time is no byte of its memory: only the table is loaded.
    EXPECT_EQ(blind.pendingMask, loadblocks::kSensorTable);
}

// Above an hour the blind never stops by itself; that step is stored as the device's endless
// run time, while a longer time nobody touched stays as it was.
TEST_F(JalousieDlgTest, RunTimesAboveAnHourShowNoAutomaticStop) {
    CComp& button = Place(kDoubleButton, "Taster");
    CComp& blind = Place(kBlind, "Jalousie");
    Link(blind, button, 0, {32, 0, 33, 0}).EZ[0] = 36010;
    Link(blind, button, 1, {32, 0, 33, 0}).EZ[0] = 600;
    OpenSettings(blind, [&](DeviceDialog& d) {
        EXPECT_EQ(d.Control<QLabel>(1021)->text(), "keine automatische Abschaltung");
        EXPECT_EQ(d.Control<QSlider>(1019)->minimum(), 1);  // no push operation on type 18
        SelectRows(d, {1});
        MoveTo(d, "1019", d.Control<QSlider>(1019)->maximum());
        EXPECT_EQ(d.Control<QLabel>(1021)->text(), "keine automatische Abschaltung");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(blind.sensorEntries[0]->EZ[0], 36010);
    EXPECT_EQ(blind.sensorEntries[1]->EZ[0], 45000);
}

// A safety function shows the cyclic-reception slider on its own scale and the safety position.
TEST_F(JalousieDlgTest, ASafetyFunctionTakesItsCyclicTimeAndTheSafetyPosition) {
    CComp& button = Place(kDoubleButton, "Taster");
    CComp& blind = Place(kSafetyBlind, "Rollladen");
    Link(blind, button, 0, {32, 0, 0, 0}).EZ[0] = 200;
    OpenSettings(blind, [&](DeviceDialog& d) {
        EXPECT_FALSE(Named<QComboBox>(d, "safetyPosition")->isVisibleTo(&d));
        ASSERT_TRUE(Choose(d, 38));
        EXPECT_EQ(Caption(d, 0), "Sicherheit aktivieren");
        EXPECT_EQ(Caption(d, 2), "Sicherheit freigeben");
        EXPECT_TRUE(Named<QComboBox>(d, "safetyPosition")->isVisibleTo(&d));
        EXPECT_EQ(Named<QCheckBox>(d, "operationCaption")->text(),
                  "Maximale Zykluszeit für Sicherheit");
        EXPECT_EQ(Text(d, "operationTimeText"), "Kein zyklischer Empfang nötig");
        MoveTo(d, "operationTime", 1);
        EXPECT_EQ(Text(d, "operationTimeText"), "10:00 Minuten");
        Named<QComboBox>(d, "safetyPosition")->setCurrentIndex(2);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(blind.sensorEntries[0]->Funktion[0], 38);
    EXPECT_EQ(blind.sensorEntries[0]->BZ[0], 600);
    EXPECT_EQ(blind.jalousie.safetyPosition, 2);
    EXPECT_TRUE(blind.HasSensorFunction38Or39());
}

TEST_F(JalousieDlgTest, AThirdSafetyObjectIsRefused) {
    CComp& a = Place(kDoubleButton, "Taster A");
    CComp& b = Place(kDoubleButton, "Taster B");
    CComp& c = Place(kDoubleButton, "Taster C");
    CComp& blind = Place(kSafetyBlind, "Rollladen");
    Link(blind, a, 0, {38, 38, 38, 38});
    Link(blind, b, 0, {39, 39, 39, 39});
    Link(blind, c, 0, {32, 0, 0, 0}).EZ[0] = 100;
    const auto before = Table(blind);
    OpenSettings(blind, [&](DeviceDialog& d) {
        SelectRows(d, {2});
        ASSERT_TRUE(Choose(d, 38));
        Press(d, DeviceDialog::kOkOnly);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{kTooManySafetyObjects});
        ASSERT_TRUE(Choose(d, 40));
        Press(d, DeviceDialog::kOkOnly);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(blind.sensorEntries[2]->Funktion[0], 40);
}

// On type 27 a push button may leave the run time at 0: "Öffnen" is then held on the long press.
TEST_F(JalousieDlgTest, OpenWithoutRunTimeIsHeldOnTheLongPress) {
    CComp& button = Place(kDoubleButton, "Taster");
    CComp& blind = Place(kSafetyBlind, "Rollladen");
    Link(blind, button, 0, {0, 35, 0, 0}).EZ[0] = 100;
    OpenSettings(blind, [&](DeviceDialog& d) {
        EXPECT_EQ(d.Control<QSlider>(1019)->minimum(), 0);
        ASSERT_TRUE(Choose(d, 32));
        MoveTo(d, "1019", 0);
        EXPECT_EQ(d.Control<QLabel>(1021)->text(), "Tastbetrieb");
        ClickSlot(d, 1);
        EXPECT_EQ(Caption(d, 1), "Öffnen");
        EXPECT_FALSE(Functions(d)->isEnabled());
        EXPECT_EQ(d.Control<QSlider>(1019)->minimum(), 1);  // not on a long press
        Press(d, DeviceDialog::kOkOnly);
    });
    const CSensorEntry& e = *blind.sensorEntries[0];
    EXPECT_EQ(FunctionsOf(e), (std::array<int, 4>{32, 32, 0, 0}));
    EXPECT_EQ(e.EZ[0], 0);
}

// Room controllers open and close; the alarm remote and binary switches follow on.
TEST_F(JalousieDlgTest, TheFunctionListFollowsTheSensorClass) {
    CComp& controller = Place(5, "Raumcontroller");
    CComp& input = Place(19, "Eingang");
    input.binareingang.operatingMode = 0;  // push contacts
    CComp& blind = Place(kSafetyBlind, "Rollladen");
    blind.jalousie.function = 31;
    Link(blind, controller, 0, {32, 0, 33, 0}).EZ[0] = 100;
    Link(blind, input, 0, {35, 0, 0, 0}).EZ[0] = 100;
    OpenSettings(blind, [&](DeviceDialog& d) {
        EXPECT_EQ(OfferedTexts(d),
                  (QStringList{"Öffnen (Standard)", "Schließen", "Stop", "Sicherheit bei EIN",
                               "Sicherheit bei AUS", "Sicherheit quittieren", "keine Funktion"}));
        SelectRows(d, {1});
        EXPECT_EQ(OfferedTexts(d),
                  (QStringList{"Öffnen", "Schließen", "Stop", "Folgesteuerung (Standard)",
                               "Sicherheit quittieren", "keine Funktion"}));
        Press(d, IDCANCEL);
    });
}

// Looking at every slot, locked ones included, and pressing OK changes neither the table nor the
// blind's own run time, which the device menu's "Öffnen" and "Schließen" use.
TEST_F(JalousieDlgTest, LookingAtTheSlotsChangesNothing) {
    struct Case {
        int type;
        std::array<int, 4> functions;
        std::array<int, 4> runTimes;
    };
    const Case cases[] = {
        {kBlind, {10, 0, 0, 0}, {300, 0, 0, 0}},          // slots 1 to 3 locked by the blind mode
        {kSafetyBlind, {32, 32, 33, 33}, {0, 0, 0, 0}},   // the long presses held, locked
        {kBlind, {32, 33, 34, 33}, {65, 125, 0, 40000}},  // times between the slider's steps
    };
    for (const Case& c : cases) {
        CComp& button = Place(kDoubleButton, "Taster");
        CComp& blind = Place(c.type, "Jalousie");
        blind.jalousie.runTime = 650;
        CSensorEntry& entry = Link(blind, button, 0, c.functions);
        std::copy(c.runTimes.begin(), c.runTimes.end(), std::begin(entry.EZ));
        const auto before = Table(blind);
        OpenSettings(blind, [&](DeviceDialog& d) {
            for (int slot : {1, 2, 3, 0}) ClickSlot(d, slot);
            Press(d, DeviceDialog::kOkOnly);
        });
        SCOPED_TRACE(testing::Message() << c.type << " " << c.functions[0]);
        EXPECT_EQ(Table(blind), before);
        EXPECT_EQ(blind.jalousie.runTime, 650);
    }
}

// Moving only "Bedienzeit" (or the cyclic-reception time) stores that time and leaves every run
// time, the slot's own included, and the blind's own run time as they were.
TEST_F(JalousieDlgTest, MovingTheOperationTimeKeepsTheRunTimes) {
    struct Case {
        int type;
        std::array<int, 4> functions;
        int slot;
    };
    const Case cases[] = {
        {kBlind, {32, 32, 33, 33}, 1},       {kBlind, {32, 32, 33, 33}, 3},
        {kBlind, {35, 33, 35, 32}, 1},       {kBlind, {35, 33, 35, 32}, 3},
        {kSafetyBlind, {32, 32, 33, 33}, 1}, {kSafetyBlind, {32, 32, 33, 33}, 3},
        {kSafetyBlind, {38, 38, 38, 38}, 0}, {kSafetyBlind, {39, 39, 39, 39}, 0},
    };
    const std::array<int, 4> runTimes{65, 125, 45, 36015};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.functions[0] << " slot " << c.slot);
        CComp& button = Place(kDoubleButton, "Taster");
        CComp& blind = Place(c.type, "Jalousie");
        blind.jalousie.runTime = 650;
        CSensorEntry& entry = Link(blind, button, 0, c.functions);
        std::copy(runTimes.begin(), runTimes.end(), std::begin(entry.EZ));
        int movedTo = 0;
        OpenSettings(blind, [&](DeviceDialog& d) {
            ClickSlot(d, c.slot);
            auto* operation = Named<QSlider>(d, "operationTime");
            ASSERT_TRUE(operation->isVisibleTo(&d));
            ASSERT_TRUE(d.Control<QSlider>(1019)->isVisibleTo(&d));
            MoveTo(d, "operationTime", operation->value() + 1);
            movedTo = TimeSliderValue(operation);
            ClickSlot(d, (c.slot + 1) % 4);
            Press(d, DeviceDialog::kOkOnly);
        });
        const CSensorEntry& stored = *blind.sensorEntries[0];
        EXPECT_EQ((std::array<int, 4>{stored.EZ[0], stored.EZ[1], stored.EZ[2], stored.EZ[3]}),
                  runTimes);
        EXPECT_EQ(stored.BZ[c.slot], movedTo);
        EXPECT_EQ(blind.jalousie.runTime, 650);
    }
}

// The "(Standard)" mark follows the mode of the OEM dialog: type 27 keeps it in its second set.
TEST_F(JalousieDlgTest, TheStandardMarkFollowsTheOemMode) {
    struct Case {
        int type;
        std::int32_t function, secondFunction;
        QStringList modes;
    };
    const Case cases[] = {
        {kSafetyBlind, 10, 31, {"Jalousie", "Rollladen (Standard)", "Rollladen mit Öffnen"}},
        {kSafetyBlind, 31, 10, {"Jalousie (Standard)", "Rollladen", "Rollladen mit Öffnen"}},
        {kSafetyBlind, 10, 30, {"Jalousie", "Rollladen", "Rollladen mit Öffnen (Standard)"}},
        {kBlind, 31, 10, {"Jalousie (Standard)", "Rollladen (Standard)", "Rollladen mit Öffnen"}},
    };
    for (const Case& c : cases) {
        CComp& button = Place(kDoubleButton, "Taster");
        CComp& blind = Place(c.type, "Jalousie");
        blind.jalousie.function = c.function;
        blind.jalousie.secondFunction = c.secondFunction;
        Link(blind, button, 0, {32, 0, 33, 0}).EZ[0] = 100;
        OpenSettings(blind, [&](DeviceDialog& d) {
            EXPECT_EQ(OfferedTexts(d).mid(0, 3), c.modes) << c.type << " " << c.secondFunction;
            Press(d, IDCANCEL);
        });
    }
}

}  // namespace

}  // namespace jalousie_dlg_test
