// The "Diagnose" menu of the running program: its command states, the test components and
// telegrams, and the radio test values of all devices ("Delay Settings...").

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "ToolsTestSupport.h"
#include "app/CommandIds.h"
#include "app/MenuLayout.h"
#include "model/DeviceSettingsRules.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "sim/SimTelegram.h"
#include "support/TestServices.h"
#include "tools/TestValuesDlg.h"

namespace {

using ValuesDlg = CTestValuesDlg;

// Runs the commands of the "Diagnose" menu through the frame's own actions and checks what they
// leave behind: command states, new components, the telegram on the simulated gateway and the
// radio values of the devices. Trigger and Enabled refresh the command states first, so the tests
// see an action as the current project allows it. A test with a dialog queues its script with Soon
// before it triggers the command, because the script must have run by the time the trigger
// returns. What the script found is then compared with the document.
class DiagnosisMenu : public ConnectedProgram {
protected:
    // The ASSERTs end only this helper, not the test that calls it: after a disabled or unknown
    // command the test goes on with its own checks, and the id in the message tells which command
    // it was.
    void Trigger(int id) {
        app->Frame()->UpdateCommandStates();
        QAction* action = app->Frame()->Action(id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
    }
    bool Enabled(int id) {
        app->Frame()->UpdateCommandStates();
        return app->Frame()->Action(id)->isEnabled();
    }
    static void Set(ValuesDlg* d, int id, const QString& text) {
        FindControl<QLineEdit>(d, id)->setText(text);
    }
    static QString Text(ValuesDlg* d, int id) { return FindControl<QLineEdit>(d, id)->text(); }
    // The first telegram the program handed the gateway (a poll frame carries none).
    std::optional<sim::Telegram> FirstSentTelegram() const {
        // The telegram lies behind three leading bytes and before one trailing byte, so the length
        // check has to come before the slice: the shortest frame let through, of 8 bytes, leaves 4
        // to decode. Frames that do not decode are passed over as well.
        for (const sim::Bytes& frame : gateway->HostFrames()) {
            if (frame.size() < 8) continue;
            auto telegram = sim::DecodeTelegram(sim::Bytes(frame.begin() + 3, frame.end() - 1));
            if (telegram) return telegram;
        }
        return std::nullopt;
    }
};

TEST_F(DiagnosisMenu, TheNeighbourhoodCommandsAreGreyWhileBusy) {
    // The load is ended again inside the loop, so each command is first seen enabled on an idle
    // program and only then grey.
    for (int id : {cmd::kAllHearEachOther, cmd::kNobodyHears, cmd::kShowDelays}) {
        EXPECT_TRUE(Enabled(id)) << id;
        SetLoadActive(TestState(), true);
        EXPECT_FALSE(Enabled(id)) << id;
        SetLoadActive(TestState(), false);
    }
    EXPECT_TRUE(Enabled(cmd::kOneToN));
    EXPECT_TRUE(Enabled(cmd::kTestTelegramFirst));
}

TEST_F(DiagnosisMenu, NewCompCreatesEachRowsTypeAndVersion) {
    const auto& entries = NewCompEntries();
    // The version holds more than the major number: 293 is 0x125, and its low byte 0x25 is the 37
    // expected as swMajor below.
    const auto v37 = std::find_if(entries.begin(), entries.end(),
                                  [](const NewCompEntry& e) { return e.type == 26 && e.version == 293; });
    ASSERT_NE(v37, entries.end());
    Trigger(v37->id);
    ASSERT_EQ(doc->comps.size(), 1u);
    EXPECT_EQ(doc->comps[0]->id, 196608u);
    EXPECT_EQ(doc->comps[0]->type, 26);
    EXPECT_EQ(doc->comps[0]->swMajor, 37);
    // Every row creates its own type.
    for (const NewCompEntry& entry : entries) Trigger(entry.id);
    // The component made before the loop is still at index 0, so the component of entry i stands
    // at i + 1.
    ASSERT_EQ(doc->comps.size(), entries.size() + 1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(doc->comps[i + 1]->type, entries[i].type) << i;
        EXPECT_EQ(doc->comps[i + 1]->swMajor, entries[i].version & 0xFF) << i;
    }
}

TEST_F(DiagnosisMenu, AMsgEntryGoesOutThroughTheGateway) {
    // Frames from before the command are dropped, so the first telegram found is the one this menu
    // entry sent.
    gateway->ClearLog();
    Trigger(cmd::kTestTelegramFirst);  // "PWM"
    // The gateway's polling goes on meanwhile: the telegram need not be the last frame.
    std::optional<sim::Telegram> t;
    // The predicate also stores the telegram it finds; the ASSERT guarantees that t holds one
    // before it is dereferenced.
    ASSERT_TRUE(RunUntil([&] { return (t = FirstSentTelegram()).has_value(); }, 2000));
    EXPECT_EQ(t->msgType, 89);
    EXPECT_EQ(t->dstSerial, 0x10052u);
}

TEST_F(DiagnosisMenu, DelaySettingsStartFromTheFirstComponentAndGoToAll) {
    CComp& mains = AddComp(*doc, 16, 100, 100, "Licht");
    CComp& battery = AddComp(*doc, 1, 200, 100, "Taster");
    devicesettings::TakeRadioTestValues(mains, {11, 12, 13, 14, 3, 500});
    // Cleared after the values are set, so the radio test bit found at the end can only come from
    // the dialog.
    mains.pendingMask = 0;
    const auto batteryBefore = devicesettings::RadioTestValuesOf(battery);
    bool ran = false;
    Soon([&] {
        auto* d = RunningDialog<ValuesDlg>(ValuesDlg::kResource);
        ASSERT_NE(d, nullptr);
        ran = true;
        EXPECT_EQ(d->windowTitle(), "Testwerte");
        EXPECT_EQ(Text(d, ValuesDlg::kEditClassSpacing), "11");
        EXPECT_EQ(Text(d, ValuesDlg::kEditMinWait), "12");
        EXPECT_EQ(Text(d, ValuesDlg::kEditMaxHops), "3");
        EXPECT_EQ(Text(d, ValuesDlg::kEditAckTimeout), "500");
        EXPECT_EQ(FindControl<QPushButton>(d, IDOK)->text(), "Laden");
        Snapshot(d, "test-values");
        // Out of range: refused with the platform's message, the dialog stays.
        for (const auto& [id, bad] : {std::pair{ValuesDlg::kEditMaxHops, "6"},
                                      std::pair{ValuesDlg::kEditAckTimeout, "2551"},
                                      std::pair{ValuesDlg::kEditMinWait, "-1"}}) {
            const QString good = Text(d, id);
            Set(d, id, bad);
            const std::size_t before = ui.calls.size();
            FindControl<QPushButton>(d, IDOK)->click();
            EXPECT_EQ(ui.calls.size(), before + 1) << bad;
            EXPECT_TRUE(d->isVisible()) << bad;
            Set(d, id, good);
        }
        Set(d, ValuesDlg::kEditMaxHops, "5");
        Set(d, ValuesDlg::kEditAckTimeout, "2550");
        FindControl<QPushButton>(d, IDOK)->click();
    });
    Trigger(cmd::kDelaySettings);
    ASSERT_TRUE(ran);
    EXPECT_EQ(devicesettings::RadioTestValuesOf(mains).maxHops, 5);
    EXPECT_EQ(devicesettings::RadioTestValuesOf(mains).ackTimeout, 2550);
    // Only the timeout reaches both devices; the hop count changes on the first and stays as it
    // was on the second, which is still marked for loading.
    EXPECT_EQ(devicesettings::RadioTestValuesOf(battery).maxHops, batteryBefore.maxHops);
    EXPECT_EQ(devicesettings::RadioTestValuesOf(battery).ackTimeout, 2550);
    EXPECT_TRUE(mains.pendingMask & loadblocks::kRadioTest);
    EXPECT_TRUE(battery.pendingMask & loadblocks::kRadioTest);
    EXPECT_TRUE(doc->radioTestValuesChanged);
}

TEST_F(DiagnosisMenu, CancelledDelaySettingsChangeNothing) {
    CComp& mains = AddComp(*doc, 16, 100, 100, "Licht");
    Soon([&] {
        auto* d = RunningDialog<ValuesDlg>(ValuesDlg::kResource);
        ASSERT_NE(d, nullptr);
        // A changed value is typed before cancelling, so that a dialog that stored it anyway would
        // show in the mask or the document's flag.
        Set(d, ValuesDlg::kEditMaxHops, "4");
        FindControl<QPushButton>(d, IDCANCEL)->click();
    });
    Trigger(cmd::kDelaySettings);
    EXPECT_EQ(mains.pendingMask & loadblocks::kRadioTest, 0u);
    EXPECT_FALSE(doc->radioTestValuesChanged);
}

}  // namespace
