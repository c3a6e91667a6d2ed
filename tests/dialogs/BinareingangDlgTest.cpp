// The binary input and BOS/COS dialogs, opened by the plan's settings command.

#include <QComboBox>
#include <QGroupBox>
#include <QPixmap>

#include "DeviceTypeCodes.h"
#include "dialogs/BinareingangDlg.h"
#include "model/DeviceSettingsRules.h"
#include "model/LoadBlocks.h"
#include "support/qt/DeviceDialogFixture.h"
#include "support/qt/PictureChecks.h"
#include "support/qt/UntouchedSweep.h"

namespace binareingang_dlg_test {

namespace {

using namespace devdlg;
using untouched::Record;

constexpr int kBattery = 20;
constexpr int kMotion = 29;
constexpr int kBosCos = 57;
constexpr int kOldBinaryCyclicSending = 62256;

class BinareingangDlgTest : public ProgramFixture {
protected:
    static bool Shown(const DeviceDialog& d, const char* name) {
        return d.findChild<QWidget*>(QString::fromLatin1(name))->isVisible();
    }
    static void ChooseMode(const DeviceDialog& d, int mode) {
        auto* combo = Named<QComboBox>(d, "mode");
        combo->setCurrentIndex(mode);
        emit combo->activated(mode);
    }
    // Draws the opened dialog; with ZK_SNAPSHOT_DIR set it is saved there to be looked at.
    void Render(CComp& comp, const char* name) {
        OpenSettings(comp, [name](DeviceDialog& d) {
            ExpectRendered(d, name);
            Press(d, IDCANCEL);
        });
    }
    // The icon a device of the kind shows in the mode.
    static int IconOf(int type, int mode) {
        CComp probe(TestServices(), type, 1, true, 0);
        probe.binareingang.operatingMode = mode;
        probe.UpdateIconIndex();
        return probe.iconIndex;
    }
};

// Contact A is a switch only in mode 1, contact B in modes 1 and 2; the battery kinds show the
// opening behaviour with any switch contact, the 230 V input never.
TEST_F(BinareingangDlgTest, TheModeShowsTheGroupsOfItsSwitchContacts) {
    struct Case {
        int type;
        int mode;
        bool a, b, opening;
    };
    const Case cases[] = {
        {kBattery, 0, false, false, false},        {kBattery, 1, true, true, true},
        {kBattery, 2, false, true, true},          {kBattery, 3, false, false, false},
        {kMainsBinaryInput, 1, true, true, false}, {kMainsBinaryInput, 2, false, true, false},
        {kMotion, 2, false, true, true},
    };
    for (const Case& c : cases) {
        CComp& input = Place(c.type, "Eingang");
        input.binareingang.operatingMode = c.mode;
        OpenSettings(input, [&](DeviceDialog& d) {
            const std::string what = std::to_string(c.type) + " mode " + std::to_string(c.mode);
            EXPECT_EQ(Shown(d, "contactA"), c.a) << what;
            EXPECT_EQ(Shown(d, "contactB"), c.b) << what;
            EXPECT_EQ(Shown(d, "openingGroup"), c.opening) << what;
            EXPECT_FALSE(Shown(d, "breakContactA")) << what;  // the contact kind never shows
            Press(d, IDCANCEL);
        });
    }
    // Choosing another mode re-applies the rules at once.
    CComp& input = Place(kBattery, "Eingang");
    OpenSettings(input, [&](DeviceDialog& d) {
        EXPECT_EQ(Named<QComboBox>(d, "mode")->currentText(), "Mode 1: A,B = Taster");
        ChooseMode(d, 1);
        EXPECT_TRUE(Shown(d, "contactA"));
        EXPECT_TRUE(Shown(d, "openingGroup"));
        ChooseMode(d, 3);
        EXPECT_FALSE(Shown(d, "contactB"));
        EXPECT_FALSE(Shown(d, "openingGroup"));
        Press(d, IDCANCEL);
    });
}

// Mode 3 ("A = Taster, B = Schalter") stores contact B's time only; the plan icon follows the new
// mode; neither button loads.
TEST_F(BinareingangDlgTest, OkStoresTheShownContactsAndTheIconFollowsTheMode) {
    CComp& input = Place(kBattery, "Eingang");
    CBinareingang& b = input.binareingang;
    b.cyclicTimeA = 300;
    b.cyclicTimeB = 120;
    b.openBehaviourLevel = 5;
    const int undoBefore = UndoIndex();
    OpenSettings(input, [&](DeviceDialog& d) {
        ChooseMode(d, 2);
        Click(d, "cyclicB");
        EXPECT_TRUE(Named<QSlider>(d, "cyclicBTime")->isEnabled());
        EXPECT_EQ(Named<QSlider>(d, "cyclicBTime")->minimum(), 10);
        EXPECT_EQ(Named<QSlider>(d, "cyclicBTime")->maximum(), 42);  // 1080 minutes
        MoveTo(d, "cyclicBTime", 40);
        EXPECT_EQ(Text(d, "cyclicBText"), "14:00 Stunden");
        MoveTo(d, "opening", 17);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(b.operatingMode, 2);
    EXPECT_EQ(b.cyclicSendB, 1);
    EXPECT_EQ(b.cyclicTimeB, 840);
    EXPECT_EQ(b.cyclicTimeA, 300);
    EXPECT_EQ(b.openBehaviourLevel, 17);
    EXPECT_EQ(input.iconIndex, IconOf(kBattery, 2));
    EXPECT_NE(IconOf(kBattery, 2), IconOf(kBattery, 0));
    // The delay class stayed as it was: only the parameter block has other bytes to load.
    EXPECT_EQ(input.pendingMask, loadblocks::kParameters);
    EXPECT_FALSE(LoadArmed());
    EXPECT_EQ(UndoIndex(), undoBefore + 1);
}

// Unticking resets the slider to the stored time; a stored time below the range shows its own
// text at the slider's first position.
TEST_F(BinareingangDlgTest, TheCyclicSliderFollowsItsBoxAndTheStoredTime) {
    CComp& input = Place(kMainsBinaryInput, "Eingang");
    input.binareingang.operatingMode = 1;
    input.binareingang.cyclicSendA = 1;
    input.binareingang.cyclicTimeA = 5;
    input.swMajor = 6;
    OpenSettings(input, [&](DeviceDialog& d) {
        EXPECT_EQ(Named<QSlider>(d, "cyclicATime")->value(), 10);
        EXPECT_EQ(Text(d, "cyclicAText"), "5 Minuten");
        MoveTo(d, "cyclicATime", 30);
        Click(d, "cyclicA");
        EXPECT_FALSE(Named<QSlider>(d, "cyclicATime")->isEnabled());
        EXPECT_FALSE(Named<QLabel>(d, "cyclicAText")->isEnabled());
        EXPECT_EQ(Text(d, "cyclicAText"), "5 Minuten");
        EXPECT_EQ(Named<QSlider>(d, "cyclicATime")->value(), 10);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(input.binareingang.cyclicSendA, 0);
    // Unticking set the slider back to the stored time, which stays.
    EXPECT_EQ(input.binareingang.cyclicTimeA, 5);
}

TEST_F(BinareingangDlgTest, AMotionDetectorHasNoModeAndAConnectedInputKeepsItsMode) {
    CComp& motion = Place(kMotion, "Bewegung");
    ASSERT_TRUE(motion.SetTarget(TestState(), 0, kElsewhere, kElsewhere, 0, 0));
    OpenSettings(motion, [&](DeviceDialog& d) {
        EXPECT_FALSE(Shown(d, "mode"));
        EXPECT_FALSE(Shown(d, "modeCaption"));
        EXPECT_FALSE(Shown(d, "modeNote"));
        Press(d, IDCANCEL);
    });

    CComp& input = Place(kBattery, "Eingang");
    input.binareingang.operatingMode = 1;
    OpenSettings(input, [&](DeviceDialog& d) {
        EXPECT_TRUE(Named<QComboBox>(d, "mode")->isEnabled());
        EXPECT_FALSE(Shown(d, "modeNote"));
        Press(d, IDCANCEL);
    });
    ASSERT_TRUE(input.SetTarget(TestState(), 1, kElsewhere, kElsewhere, 0, 0));
    OpenSettings(input, [&](DeviceDialog& d) {
        EXPECT_TRUE(Shown(d, "mode"));
        EXPECT_FALSE(Named<QComboBox>(d, "mode")->isEnabled());
        EXPECT_TRUE(Shown(d, "modeNote"));
        EXPECT_EQ(Text(d, "modeNote"),
                  "Sie können den Betriebsmode nur ändern, wenn Sie bestehende Verbindungen "
                  "dieses Geräts vorher löschen.");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(input.binareingang.operatingMode, 1);
    EXPECT_TRUE(ui.MessageIds().empty());
}

// A 230 V input up to software version 5 cannot send cyclically as set: the message comes, the
// dialog stays open and neither the input nor its group changed. The check runs on the dialog's
// values, so ticking refuses and unticking passes.
TEST_F(BinareingangDlgTest, OldMainsInputsRefuseCyclicSendingBeforeAnythingIsWritten) {
    enum Action { kNone, kToggleA };
    struct Case {
        const char* name;
        int type;
        int version;
        int mode;
        int storedA, storedB;
        Action action;
        bool refused;
    };
    const Case cases[] = {
        {"v5 mode 1 cyclic A", kMainsBinaryInput, 5, 1, 1, 0, kNone, true},
        {"v5 mode 1 A ticked now", kMainsBinaryInput, 5, 1, 0, 0, kToggleA, true},
        {"v5 mode 1 A unticked now", kMainsBinaryInput, 5, 1, 1, 0, kToggleA, false},
        {"v5 mode 2 cyclic B", kMainsBinaryInput, 5, 2, 0, 1, kNone, true},
        {"v5 mode 2 cyclic A only", kMainsBinaryInput, 5, 2, 1, 0, kNone, false},
        {"v5 mode 0", kMainsBinaryInput, 5, 0, 1, 1, kNone, false},
        {"v6 mode 1 cyclic A", kMainsBinaryInput, 6, 1, 1, 0, kNone, false},
        {"battery v5 mode 1", kBattery, 5, 1, 1, 1, kNone, false},
    };
    for (const Case& c : cases) {
        CComp& input = Place(c.type, "Eingang");
        CComp& member = Place(c.type, "Eingang 2");
        input.swMajor = c.version;
        CBinareingang& b = input.binareingang;
        b.operatingMode = c.mode;
        b.cyclicSendA = c.storedA;
        b.cyclicSendB = c.storedB;
        b.cyclicTimeA = 60;
        SetSelectionMode(true);
        Select({&input, &member});
        ui.calls.clear();
        const std::vector<std::uint8_t> inputBefore = Record(input);
        const std::vector<std::uint8_t> memberBefore = Record(member);
        OpenSettings(input, [&](DeviceDialog& d) {
            if (c.action == kToggleA) Click(d, "cyclicA");
            if (c.type == kBattery) MoveTo(d, "opening", 3);
            if (c.mode == 1) MoveTo(d, "cyclicATime", 25);
            Press(d, DeviceDialog::kOkOnly);
        });
        SetSelectionMode(false);
        plan->ClearItemSelection();
        // Only a cyclic sending the user set up is checked; stored settings pass as they are.
        const bool refused = c.refused && (c.action == kToggleA || c.mode == 1);
        EXPECT_EQ(stayedOpen, refused) << c.name;
        EXPECT_EQ(ui.CountMessages(kOldBinaryCyclicSending), refused ? 1 : 0) << c.name;
        const bool written = !refused;
        EXPECT_EQ(b.cyclicSendA,
                  c.action == kToggleA ? (written ? 1 - c.storedA : c.storedA) : c.storedA)
            << c.name;
        EXPECT_EQ(b.cyclicTimeA, written && c.mode == 1 ? 90 : 60) << c.name;
        for (CComp* m : {&input, &member}) {
            EXPECT_EQ(m->binareingang.openBehaviourLevel, written && c.type == kBattery ? 3 : 5)
                << c.name << " " << m->name;
            // Marked where the window changed the device, and only there.
            const bool changed = Record(*m) != (m == &input ? inputBefore : memberBefore);
            EXPECT_EQ((m->pendingMask & loadblocks::kParameters) != 0, written && changed)
                << c.name << " " << m->name;
        }
    }
}

// The three hidden delay fields count as changed when the dialog fills them, but the values pass
// through unchanged: a window that changed nothing leaves nothing to load, closed with
// "Abbrechen" or with OK.
TEST_F(BinareingangDlgTest, OpeningMarksTheDelayBlocksAndOkCarriesTheirValuesThrough) {
    CComp& input = Place(kMainsBinaryInput, "Eingang");
    input.delayClassCode = 760;
    input.Aux(8) = 12;
    input.Aux(9) = 34;
    OpenSettings(input, [&](DeviceDialog& d) {
        EXPECT_FALSE(Shown(d, "delay"));
        EXPECT_FALSE(Shown(d, "delayClass"));
        EXPECT_EQ(Named<QLineEdit>(d, "minimumWait")->text(), "12");
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(input.pendingMask, 0u);
    OpenSettings(input, [&](DeviceDialog& d) { Press(d, DeviceDialog::kOkOnly); });
    EXPECT_EQ(input.pendingMask, 0u);
    EXPECT_EQ(input.delayClassCode, 760);
    EXPECT_EQ(input.Aux(8), 12);
    EXPECT_EQ(input.Aux(9), 34);
}

// Selection mode: unconnected groups get the mode (with their icons) and every shown setting; a
// connected member fixes the mode and hides the contacts that some member uses as a button.
TEST_F(BinareingangDlgTest, SelectionModeCopiesWhatIsShownAndConnectedMembersFixTheMode) {
    CComp& opened = Place(kBattery, "Eingang 1");
    CComp& member = Place(kBattery, "Eingang 2");
    CComp& mains = Place(kMainsBinaryInput, "Eingang 3");
    SetSelectionMode(true);
    Select({&opened, &member, &mains});
    OpenSettings(opened, [&](DeviceDialog& d) {
        EXPECT_TRUE(Shown(d, "mode"));
        EXPECT_FALSE(Shown(d, "modeNote"));
        ChooseMode(d, 1);
        Click(d, "cyclicA");
        MoveTo(d, "cyclicATime", 20);
        MoveTo(d, "opening", 9);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(title, "Gruppe (Eingang 1)");
    for (const CComp* c : {&opened, &member}) {
        EXPECT_EQ(c->binareingang.operatingMode, 1) << c->name;
        EXPECT_EQ(c->binareingang.cyclicSendA, 1) << c->name;
        EXPECT_EQ(c->binareingang.cyclicTimeA, 45) << c->name;
        EXPECT_EQ(c->binareingang.openBehaviourLevel, 9) << c->name;
        EXPECT_EQ(c->iconIndex, IconOf(kBattery, 1)) << c->name;
        EXPECT_EQ(c->pendingMask & loadblocks::kParameters, loadblocks::kParameters) << c->name;
    }
    EXPECT_EQ(mains.binareingang.operatingMode, 0);
    EXPECT_EQ(mains.pendingMask, 0u);

    // Now a member in mode 2 is connected: contact A is a button there, contact B is not.
    member.binareingang.operatingMode = 2;
    member.binareingang.cyclicTimeA = 600;
    ASSERT_TRUE(member.SetTarget(TestState(), 0, kElsewhere, kElsewhere, 0, 0));
    OpenSettings(opened, [&](DeviceDialog& d) {
        EXPECT_FALSE(Shown(d, "mode"));
        EXPECT_FALSE(Shown(d, "modeCaption"));
        EXPECT_TRUE(Shown(d, "modeNote"));
        EXPECT_FALSE(Shown(d, "contactA"));
        EXPECT_TRUE(Shown(d, "contactB"));
        Click(d, "cyclicB");
        MoveTo(d, "cyclicBTime", 30);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(member.binareingang.operatingMode, 2);  // not copied
    EXPECT_EQ(member.binareingang.cyclicTimeA, 600);  // not copied
    EXPECT_EQ(member.binareingang.cyclicSendB, 1);
    EXPECT_EQ(member.binareingang.cyclicTimeB, 210);
}

// ---- BOS/COS ----------------------------------------------------------------------------------

TEST_F(BinareingangDlgTest, BosCosShowsBothSensorsAndCopiesThemToItsGroup) {
    CComp& opened = Place(kBosCos, "BOS 1");
    CComp& member = Place(kBosCos, "BOS 2");
    opened.bosCos.valueA = 1;
    opened.bosCos.timeA = 1080;
    opened.bosCos.timeB = 2000;
    SetSelectionMode(true);
    Select({&opened, &member});
    OpenSettings(opened, [&](DeviceDialog& d) {
        EXPECT_EQ(Named<QGroupBox>(d, "sensorA")->title(), "Sensor  A");
        EXPECT_EQ(Text(d, "cyclicAText"), "18:00 Stunden");
        EXPECT_TRUE(Named<QSlider>(d, "cyclicATime")->isEnabled());
        EXPECT_FALSE(Named<QSlider>(d, "cyclicBTime")->isEnabled());
        EXPECT_EQ(Named<QSlider>(d, "cyclicBTime")->value(), 42);  // beyond the range's end
        Click(d, "cyclicB");
        MoveTo(d, "cyclicBTime", 12);
        Press(d, DeviceDialog::kOkOnly);
    });
    for (const CComp* c : {&opened, &member}) {
        EXPECT_EQ(c->bosCos.valueB, 1) << c->name;
        EXPECT_EQ(c->bosCos.timeB, 14) << c->name;
        EXPECT_EQ(c->pendingMask, loadblocks::kParameters) << c->name;
    }
    // Sensor A, left alone, stays each device's own.
    EXPECT_EQ(opened.bosCos.valueA, 1);
    EXPECT_EQ(opened.bosCos.timeA, 1080);
    EXPECT_EQ(member.bosCos.valueA, 0);
    EXPECT_EQ(member.bosCos.timeA, CComp(TestServices(), kBosCos, 1, true, 0).bosCos.timeA);
    EXPECT_TRUE(ui.MessageIds().empty());
}

TEST_F(BinareingangDlgTest, TheDialogsDraw) {
    CComp& battery = Place(kBattery, "Binäreingang");
    battery.binareingang.operatingMode = 1;
    battery.binareingang.cyclicSendB = 1;
    Render(battery, "dialog152");
    CComp& connected = Place(kMainsBinaryInput, "Binäreingang 230V");
    connected.binareingang.operatingMode = 2;
    ASSERT_TRUE(connected.SetTarget(TestState(), 0, kElsewhere, kElsewhere, 0, 0));
    Render(connected, "dialog152_connected");
    CComp& bosCos = Place(kBosCos, "BOS/COS");
    bosCos.bosCos.valueA = 1;
    Render(bosCos, "dialog2070");
}

// 100 ms after opening, the binary and analog inputs tell when an actuator they send to still
// lacks them; the BOS/COS dialog has no such check.
TEST_F(BinareingangDlgTest, TheInputDialogsTellOnceOpenedWhenTheirActuatorLacksThem) {
    CComp& actuator = Place(16, "Licht");
    const std::pair<int, int> cases[] = {{kBattery, 1}, {24, 1}, {kBosCos, 0}};
    for (const auto& [type, messages] : cases) {
        CComp& sensor = Place(type, "Sender");
        ASSERT_TRUE(sensor.SetTarget(TestState(), 0, actuator.id, actuator.id, 0, 0));
        ui.calls.clear();
        OpenSettings(sensor, [&](DeviceDialog& d) {
            RunLoop(300);
            Press(d, IDCANCEL);
        });
        EXPECT_EQ(ui.CountMessages(DeviceDialog::kBasicSettingsFirst), messages) << type;
    }
}

}  // namespace

}  // namespace binareingang_dlg_test
