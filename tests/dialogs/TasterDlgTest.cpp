// The push button's settings and OEM dialogs, opened by the plan's settings and OEM commands.

#include <QPixmap>
#include <QPushButton>

#include "DeviceTypeCodes.h"
#include "dialogs/TasterDlg.h"
#include "model/LoadBlocks.h"
#include "support/qt/DeviceDialogFixture.h"
#include "support/qt/PictureChecks.h"

namespace taster_dlg_test {

namespace {

using namespace devdlg;

// Each test places a device, sets its stored fields and opens a dialog, mostly through
// OpenSettings, whose callback works on the open dialog by widget name and ends it with OK or
// cancel. Once the call returns, the test compares the device's own fields, its pendingMask and
// the undo index with what that button should have left behind. The fixture carries the state that
// outlives a dialog, such as stayedOpen, title, seen and the recorded messages. Device changes
// must therefore be checked after the dialog call, while widget checks belong inside the callback.
constexpr int kPushButton = 1;
constexpr int kQuadButton = 3;

class TasterDlgTest : public ProgramFixture {
protected:
    // The defaults give a button that shows both the transmit power and the LED controls; a test
    // lowers the version or clears the LED flag to take some away. Callers keep the returned
    // reference while placing further devices, so Place must not move existing ones.
    CComp& Button(int type = kDoubleButton, int version = 137, int withLed = 1) {
        CComp& button = Place(type, "Taster");
        button.swMajor = version;
        button.taster.versionWithLed = withLed;
        return button;
    }
    // The receiver's sensor table gets an entry for the button's rocker.
    static void Link(CComp& receiver, const CComp& button, int rocker, int actuatorChannel) {
        // The link is held by the receiver, not by the button, so the dialog's rocker rows depend
        // on the other devices' tables. Rockers count from 0 here but from 1 in the widget names:
        // rocker 2 appears in "rocker3".
        receiver.sensorEntries.push_back(
            std::make_unique<CSensorEntry>(button.id, rocker, actuatorChannel, 0, 0));
    }
    static bool Shown(const Dialog& d, const char* name) {
        // isHidden reports the widget's own hidden state, so the answer does not depend on whether
        // its parents are on screen.
        return !Named<QWidget>(d, name)->isHidden();
    }
    static QString Field(const Dialog& d, const char* name) {
        return Named<QLineEdit>(d, name)->text();
    }
    static void Snapshot(QWidget& w, const char* name) { ExpectRendered(w, name); }
};

TEST_F(TasterDlgTest, TransmitPowerOpensAtItsPositionAndIsStoredAsThePositionsCode) {
    struct Case {
        std::int32_t stored;
        int position;
        int moveTo;  // 0: left where it opened
        std::int32_t after;
    };
    // Stored codes 100 and 194 both open at position 1, so the position alone cannot give the code
    // back. The row with 100 therefore expects an untouched slider to keep 100, while moving from
    // 194 to position 3 stores 132.
    for (const Case& c : {Case{203, 2, 0, 203}, Case{100, 1, 0, 100}, Case{80, 4, 0, 80},
                          Case{194, 1, 3, 132}, Case{132, 3, 2, 203}}) {
        CComp& button = Button();
        button.taster.transmitPower = c.stored;
        OpenSettings(button, [&](DeviceDialog& d) {
            EXPECT_EQ(Named<QSlider>(d, "transmitPower")->value(), c.position) << c.stored;
            if (c.moveTo != 0) MoveTo(d, "transmitPower", c.moveTo);
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_EQ(button.taster.transmitPower, c.after) << c.stored;
    }
}

TEST_F(TasterDlgTest, LedBoxesSetTheDurationAndTheWhilePressedCode) {
    CComp& button = Button();
    button.taster.ledDuration = 40;
    const int undoBefore = UndoIndex();
    OpenSettings(button, [&](DeviceDialog& d) {
        EXPECT_EQ(Field(d, "ledDuration"), "40");
        EXPECT_TRUE(Named<QLineEdit>(d, "ledDuration")->isEnabled());
        Click(d, "ledWhilePressed");
        EXPECT_EQ(Field(d, "ledDuration"), "0");
        EXPECT_FALSE(Named<QLineEdit>(d, "ledDuration")->isEnabled());
        Press(d, DeviceDialog::kOkOnly);
    });
    // The field shows 0, but the ticked box is stored as 255. Typed durations end at 250, so this
    // code cannot be mistaken for one.
    EXPECT_EQ(button.taster.ledDuration, 255);
    EXPECT_EQ(button.pendingMask, loadblocks::kParameters);
    // The whole OK counts as a single undo step.
    EXPECT_EQ(UndoIndex(), undoBefore + 1);
    EXPECT_FALSE(LoadArmed());

    // 255 opens as 0 with the box ticked; unticking "LED bei Tastendruck" clears both and
    // disables the duration with its caption and box.
    OpenSettings(button, [&](DeviceDialog& d) {
        EXPECT_EQ(Field(d, "ledDuration"), "0");
        EXPECT_TRUE(Named<QCheckBox>(d, "ledWhilePressed")->isChecked());
        Click(d, "ledOnKeyPress");
        EXPECT_FALSE(Named<QCheckBox>(d, "ledWhilePressed")->isChecked());
        EXPECT_FALSE(Named<QCheckBox>(d, "ledWhilePressed")->isEnabled());
        EXPECT_FALSE(Named<QLabel>(d, "ledDurationCaption")->isEnabled());
        EXPECT_FALSE(Named<QLineEdit>(d, "ledDuration")->isEnabled());
        Click(d, "ledOnRadioAck");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(button.taster.ledDuration, 0);
    EXPECT_EQ(button.taster.ledOnKeyPress, 0);
    EXPECT_EQ(button.taster.ledOnRadioAck, 0);
    EXPECT_EQ(button.taster.orientationLed, 1);  // never shown, kept
}

TEST_F(TasterDlgTest, ADurationAbove250IsRefusedAndNothingWritten) {
    CComp& button = Button();
    OpenSettings(button, [&](DeviceDialog& d) {
        Named<QLineEdit>(d, "ledDuration")->setText("251");
        // A valid change beside the bad duration: transmitPower still being 194 afterwards shows
        // that the refusal comes before any field is written, not just before the faulty one.
        MoveTo(d, "transmitPower", 4);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(ui.MessageIds().size(), 1u);
    EXPECT_EQ(button.taster.ledDuration, 100);
    EXPECT_EQ(button.taster.transmitPower, 194);
    EXPECT_EQ(button.pendingMask, 0u);
}

TEST_F(TasterDlgTest, WhatIsShownFollowsVersionAndLedVersion) {
    struct Case {
        int version;
        int withLed;
        bool transmit;
        bool leds;
    };
    // The version decides first: 136 hides the LED controls even with the LED flag set. From 137
    // on the transmit power is shown, and the flag decides only about the LEDs.
    for (const Case& c :
         {Case{136, 1, false, false}, Case{137, 0, true, false}, Case{137, 1, true, true}}) {
        CComp& button = Button(kDoubleButton, c.version, c.withLed);
        OpenSettings(button, [&](DeviceDialog& d) {
            EXPECT_EQ(Shown(d, "transmitPowerGroup"), c.transmit) << c.version;
            for (const char* led : {"ledOnKeyPress", "ledDurationCaption", "ledDuration",
                                    "ledWhilePressed", "ledOnRadioAck"}) {
                EXPECT_EQ(Shown(d, led), c.leds) << c.version << " " << led;
            }
            EXPECT_FALSE(Shown(d, "orientationLed"));
            EXPECT_TRUE(Shown(d, "rocker1"));
            Press(d, IDCANCEL);
        });
    }
}

// An older push button shows only its assignments; its OK writes and marks nothing.
TEST_F(TasterDlgTest, AnOlderPushButtonsOkChangesNothing) {
    CComp& button = Button(kDoubleButton, 136);
    button.taster.transmitPower = 100;
    const int undoBefore = UndoIndex();
    OpenSettings(button, [&](DeviceDialog& d) { Press(d, DeviceDialog::kOkOnly); });
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(button.taster.transmitPower, 100);
    EXPECT_EQ(button.pendingMask, 0u);
    EXPECT_EQ(UndoIndex(), undoBefore);
}

TEST_F(TasterDlgTest, RockerRowsByTypeWithTheirReceivers) {
    CComp& single = Button(kPushButton);
    CComp& generic = Place(60, "Generisch");
    // Channel 0 is still written out as "(DP: 0)" for this receiver, whereas the type 16 light
    // below, also linked on channel 0, appears by its name alone.
    Link(generic, single, 0, 0);
    OpenSettings(single, [&](DeviceDialog& d) {
        EXPECT_TRUE(Shown(d, "rocker1"));
        EXPECT_FALSE(Shown(d, "rocker2"));
        EXPECT_FALSE(Shown(d, "rockerCaption2"));
        EXPECT_EQ(Field(d, "rocker1"), "Generisch (DP: 0)");
        EXPECT_TRUE(Named<QLineEdit>(d, "rocker1")->isReadOnly());
        Press(d, IDCANCEL);
    });

    CComp& quad = Button(kQuadButton);
    CComp& light = Place(16, "Licht");
    CComp& zevi = Place(22, "Zevi");
    // Two receivers on one rocker share a row, joined by a comma, and the light may also appear in
    // a second row. Rockers without a link show "---".
    Link(light, quad, 2, 0);
    Link(zevi, quad, 2, 5);
    Link(light, quad, 3, 0);
    OpenSettings(quad, [&](DeviceDialog& d) {
        for (const char* row : {"rocker1", "rocker2", "rocker3", "rocker4"}) {
            EXPECT_TRUE(Shown(d, row)) << row;
        }
        EXPECT_EQ(Field(d, "rocker1"), "---");
        EXPECT_EQ(Field(d, "rocker2"), "---");
        EXPECT_EQ(Field(d, "rocker3"), "Licht, Zevi (DP: 5)");
        EXPECT_EQ(Field(d, "rocker4"), "Licht");
        Snapshot(d, "dialog2054");
        Press(d, IDCANCEL);
    });
}

// --- OEM parameters ----------------------------------------------------------------------------

TEST_F(TasterDlgTest, TheLedVersionIsAnOemParameterFromVersion137) {
    CComp& old = Button(kPushButton, 136, 0);
    seen = false;
    // Queued before the command because an open modal dialog would hold up the code after it.
    // Should a dialog appear, the callback records it and cancels it, so the test fails instead of
    // hanging.
    Soon([&] {
        if (auto* d = qobject_cast<DeviceDialog*>(QApplication::activeModalWidget())) {
            seen = true;
            Press(*d, IDCANCEL);
        }
    });
    plan->OpenDeviceOemSettings(old);
    // Gives the queued callback time to run; without this, seen could be false merely because
    // nothing had looked yet.
    RunLoop(20);
    EXPECT_FALSE(seen);

    CComp& button = Button(kPushButton, 137, 0);
    const int undoBefore = UndoIndex();
    // The trailing true asks for the OEM dialog instead of the settings dialog.
    OpenSettings(
        button,
        [&](DeviceDialog& d) {
            EXPECT_FALSE(Named<QCheckBox>(d, "versionWithLed")->isChecked());
            EXPECT_TRUE(Named<QLabel>(d, "keptAfterReset")->text().startsWith("Info: Alle"));
            EXPECT_TRUE(d.Control<QPushButton>(DeviceDialog::kOkAndLoad)->isVisible());
            Click(d, "versionWithLed");
            Snapshot(d, "dialog2061");
            Press(d, DeviceDialog::kOkOnly);
        },
        true);
    EXPECT_EQ(title, "Taster");
    EXPECT_EQ(button.taster.versionWithLed, 1);
    // The LED version marks the extra parameters, unlike the settings dialog's values, which mark
    // kParameters.
    EXPECT_EQ(button.pendingMask, loadblocks::kExtraParameters);
    EXPECT_EQ(UndoIndex(), undoBefore + 1);
    EXPECT_FALSE(LoadArmed());
}

// These dialogs show one device, also in the plan's selection mode.
TEST_F(TasterDlgTest, TheTitleIsTheNameAlsoInSelectionMode) {
    CComp& button = Button();
    CComp& remote = Place(21, "Fernbedienung");
    SetSelectionMode(true);
    // Both devices are selected, yet each dialog must carry the name of the device it was opened
    // for, whichever of the two that is.
    Select({&button, &remote});
    for (CComp* comp : {&button, &remote}) {
        OpenSettings(*comp, [](DeviceDialog& d) { Press(d, IDCANCEL); });
        EXPECT_EQ(title.toStdString(), comp->name);
    }
}

}  // namespace

}  // namespace taster_dlg_test
