// The remote controls' receiver lists and the alarm push button's OEM parameters, opened by the
// plan's settings and OEM commands.

#include <QPixmap>
#include <QPushButton>

#include "comm/GatewayTransport.h"
#include "dialogs/RemoteControlDlgs.h"
#include "model/LoadBlocks.h"
#include "sim/SimGateway.h"
#include "support/qt/DeviceDialogFixture.h"
#include "support/qt/PictureChecks.h"

namespace remote_control_dlgs_test {

namespace {

using namespace devdlg;

// Opens the dialogs of placed devices through the program fixture, reads or fills their fields by
// object name, presses a button, then checks the device, the undo index and the messages. A
// remote's window builds its lists from the sensor entries held by other devices, so those must
// exist before it opens. The alarm button's window is for editing: OK checks the ranges, stores
// the values and marks a block, while the loading OK also requests the load. That path needs a
// connected gateway, so it has its own fixture with a simulated one.
constexpr int kRemote = 21;
constexpr int kTwelveKeyRemote = 49;
constexpr int kAlarmButton = 56;

class RemoteControlDlgsTest : public ProgramFixture {
protected:
    // The link is stored in the receiver, whose entry names the remote by id and channel; the
    // remote itself stays unchanged. The actuator channel selects the part of the receiver: 0 on
    // the light shows the bare name, 5 on the Zevi gives "Zevi (DP: 5)", and 120 on the RM gives
    // the name of its output 0.
    static void Link(CComp& receiver, const CComp& remote, int channel, int actuatorChannel) {
        receiver.sensorEntries.push_back(
            std::make_unique<CSensorEntry>(remote.id, channel, actuatorChannel, 0, 0));
    }
    static QLineEdit* Field(const Dialog& d, const char* name) { return Named<QLineEdit>(d, name); }
    static void Snapshot(QWidget& w, const char* name) { ExpectRendered(w, name); }
};

// Key 3's right rocker is channel 5 of the remote, key 1 on level 2 channel 6 of the 12-key one.
TEST_F(RemoteControlDlgsTest, EachFieldShowsTheReceiversOfItsChannelAndNothingIsWritten) {
    struct Case {
        int type;
        const char* snapshot;
    };
    for (const Case& c : {Case{kRemote, "dialog241"}, Case{kTwelveKeyRemote, "dialog282"}}) {
        CComp& remote = Place(c.type, "FB");
        CComp& light = Place(16, "Licht");
        CComp& zevi = Place(22, "Zevi");
        CComp& rm = Place(26, "RM");
        rm.roomManager.outputs[0]->name = "Flur";
        Link(light, remote, 5, 0);
        Link(zevi, remote, 5, 5);
        Link(rm, remote, 6, 120);
        // The light now sits on channels 5 and 11, so a list that ignored the channel would show
        // it in the wrong field.
        Link(light, remote, 11, 0);
        // Taken after placing and linking, so that only the dialog can account for a difference.
        const int undoBefore = UndoIndex();
        OpenSettings(remote, [&](DeviceDialog& d) {
            EXPECT_EQ(Field(d, "channel5")->text(), "Licht, Zevi (DP: 5)") << c.type;
            EXPECT_EQ(Field(d, "channel6")->text(), "RM (Ausgang: Flur)") << c.type;
            EXPECT_EQ(Field(d, "channel11")->text(), "Licht") << c.type;
            EXPECT_EQ(Field(d, "channel0")->text(), "---") << c.type;
            EXPECT_TRUE(Field(d, "channel0")->isReadOnly());
            EXPECT_FALSE(d.Control<QPushButton>(DeviceDialog::kOkAndLoad)->isVisible());
            Snapshot(d, c.snapshot);
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_EQ(title, "FB");
        EXPECT_EQ(remote.pendingMask, 0u);
        EXPECT_EQ(UndoIndex(), undoBefore);
    }
}

TEST_F(RemoteControlDlgsTest, ChannelsBeyondTheTargetTableStayEmpty) {
    CComp& remote = Place(kRemote, "FB");
    // Three entries cover channels 0 to 2: channel 2 has an entry but no receiver and shows
    // dashes, channel 3 has no entry and stays blank.
    remote.targetEntries.resize(3);
    OpenSettings(remote, [&](DeviceDialog& d) {
        EXPECT_EQ(Field(d, "channel2")->text(), "---");
        EXPECT_EQ(Field(d, "channel3")->text(), "");
        Press(d, IDCANCEL);
    });
    remote.targetEntries.clear();
    OpenSettings(remote, [&](DeviceDialog& d) {
        EXPECT_EQ(Field(d, "channel0")->text(), "");
        Press(d, IDCANCEL);
    });
}

// --- the alarm push button ---------------------------------------------------------------------

TEST_F(RemoteControlDlgsTest, ThePauseIsEnabledOnlyWhileTheAlarmIsRepeated) {
    CComp& alarm = Place(kAlarmButton, "Alarm");
    alarm.fbAlarm.repetitions = 3;
    // The trailing true asks for the OEM parameters instead of the ordinary settings.
    OpenSettings(
        alarm,
        [&](DeviceDialog& d) {
            EXPECT_EQ(Field(d, "repetitions")->text(), "3");
            EXPECT_EQ(Field(d, "repetitionPause")->text(), "5");
            EXPECT_TRUE(Field(d, "repetitionPause")->isEnabled());
            Field(d, "repetitions")->setText("0");
            // QLineEdit sends textEdited for user input but not for setText, so the test emits it
            // to stand for typing.
            emit Field(d, "repetitions")->textEdited("0");
            EXPECT_FALSE(Field(d, "repetitionPause")->isEnabled());
            Snapshot(d, "dialog2066");
            Press(d, IDCANCEL);
        },
        true);
    // Opening with a stored 0 checks that the pause is disabled from the start, without an edit
    // signal.
    alarm.fbAlarm.repetitions = 0;
    OpenSettings(
        alarm,
        [&](DeviceDialog& d) {
            EXPECT_FALSE(Field(d, "repetitionPause")->isEnabled());
            Press(d, IDCANCEL);
        },
        true);
    EXPECT_EQ(ui.MessageIds().size(), 0u);
}

// Clearing the field to type a new number says nothing; stored values outside the ranges open
// without a word and stay as they are on an untouched OK.
TEST_F(RemoteControlDlgsTest, TheRepetitionsAreCheckedAtOkOnlyAndOnlyWhenTyped) {
    CComp& alarm = Place(kAlarmButton, "Alarm");
    alarm.fbAlarm.repetitions = 200;
    alarm.fbAlarm.repetitionPause = 1;
    ui.calls.clear();
    OpenSettings(
        alarm,
        [&](DeviceDialog& d) {
            QLineEdit* repetitions = Field(d, "repetitions");
            repetitions->setText("");
            emit repetitions->textEdited("");
            // An empty field does not count as 0, so the pause stays enabled while the number is
            // retyped.
            EXPECT_TRUE(Field(d, "repetitionPause")->isEnabled());
            EXPECT_TRUE(ui.MessageIds().empty());
            repetitions->setText("3");
            emit repetitions->textEdited("3");
            Press(d, DeviceDialog::kOkOnly);
        },
        true);
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(alarm.fbAlarm.repetitions, 3);
    EXPECT_EQ(alarm.fbAlarm.repetitionPause, 1);  // out of range, but not typed
}

TEST_F(RemoteControlDlgsTest, RangesAreCheckedPauseFirstAndOkMarksTheExtraBlock) {
    struct Case {
        const char* repetitions;
        const char* pause;
        bool accepted;
        const char* message;  // the range message shown
    };
    const char* const pauseRange = "zwischen 5 und 180";
    const char* const repetitionsRange = "zwischen 0 und 20";
    // With 21/4 both values are wrong and the pause is reported; 21/5 leaves only the repetitions
    // wrong. 20/180 and 0/5 are the inclusive limits.
    for (const Case& c :
         {Case{"21", "4", false, pauseRange}, Case{"21", "5", false, repetitionsRange},
          Case{"20", "181", false, pauseRange}, Case{"20", "180", true, ""},
          Case{"0", "5", true, ""}}) {
        CComp& alarm = Place(kAlarmButton, "Alarm");
        ui.calls.clear();
        const int undoBefore = UndoIndex();
        OpenSettings(
            alarm,
            [&](DeviceDialog& d) {
                // A fresh device has 0 repetitions, so this field is disabled here; setText fills
                // it all the same, and OK still checks it.
                Field(d, "repetitionPause")->setText(c.pause);
                Field(d, "repetitions")->setText(c.repetitions);
                Field(d, "noAnswerBlinkTime")->setText("255");  // the device's byte
                Press(d, DeviceDialog::kOkOnly);
            },
            true);
        EXPECT_EQ(stayedOpen, !c.accepted) << c.repetitions << "/" << c.pause;
        if (c.accepted) {
            EXPECT_EQ(alarm.fbAlarm.repetitions, std::atoi(c.repetitions));
            EXPECT_EQ(alarm.fbAlarm.repetitionPause, std::atoi(c.pause));
            EXPECT_EQ(alarm.fbAlarm.noAnswerBlinkTime, 255);
            EXPECT_EQ(alarm.pendingMask, loadblocks::kExtraParameters);
            EXPECT_EQ(UndoIndex(), undoBefore + 1);
        } else {
            // One message even when both values are wrong. The assertion is fatal because back()
            // needs a non-empty list.
            ASSERT_EQ(ui.MessageIds().size(), 1u);
            EXPECT_NE(ui.calls.back().text.find(c.message), std::string::npos)
                << ui.calls.back().text;
            // A refused OK stores nothing, not even the valid half: with 20/181 the repetitions
            // stay 0.
            EXPECT_EQ(alarm.fbAlarm.repetitions, 0);
            EXPECT_EQ(alarm.fbAlarm.repetitionPause, 5);
            EXPECT_EQ(alarm.pendingMask, 0u);
        }
        EXPECT_FALSE(LoadArmed());
    }
}

// With a gateway interface open "OK + Laden" is there to be pressed.
class AlarmButtonWithGateway : public ProgramFixture {
protected:
    // The program is started on the simulator's port; if the connection fails, the fatal assertion
    // keeps the test body from running.
    void SetUp() override {
        StartProgram(sim.PortPath());
        ASSERT_TRUE(doc->IsGatewayConnected());
    }
    void TearDown() override { ProgramFixture::TearDown(); }
    // Constructed before SetUp asks for its port path, and destroyed after TearDown but before the
    // members of ProgramFixture.
    sim::SimGateway sim;
};

TEST_F(AlarmButtonWithGateway, OkAndLadenArmsTheLoadAtOnce) {
    CComp& alarm = Place(kAlarmButton, "Alarm");
    OpenSettings(
        alarm,
        [&](DeviceDialog& d) {
            Named<QLineEdit>(d, "repetitions")->setText("2");
            Press(d, DeviceDialog::kOkAndLoad);
        },
        true);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(alarm.fbAlarm.repetitions, 2);
    // The block is still marked because the load has only been requested, for this one device, and
    // has not yet run.
    EXPECT_EQ(alarm.pendingMask, loadblocks::kExtraParameters);
    EXPECT_EQ(doc->singleTarget, &alarm);
    EXPECT_NE(doc->deferredLoadRequest, 0);
}

}  // namespace

}  // namespace remote_control_dlgs_test
