// Test operation: the settings dialog opened the way the plan's context menu opens it, its
// checks and enable rules; then, with the message monitor open on a program connected to the
// simulated gateway, what goes out on the radio and when, the acknowledgements in the monitor,
// and the end of the test when the gateway goes away.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "ToolsTestSupport.h"
#include "app/CommandIds.h"
#include "app/PlanListCtrl.h"
#include "app/ZinkoView.h"
#include "comm/GatewayStringIds.h"
#include "comm/MonitorRows.h"
#include "model/LoadBlocks.h"
#include "tools/MonitorDlg.h"
#include "tools/RfSettingsDlg.h"
#include "tools/TestOperationDlg.h"
#include "ui/Commands.h"
#include "ui/UiStrings.h"
#include "support/TestServices.h"

namespace {

using TestDlg = CTestOperationDlg;

// One telegram from the gateway's log, cut down to what the tests compare: its message type and
// the simulator's time in milliseconds.
struct SentTelegram {
    std::uint16_t type;
    std::uint64_t timeMs;
};

// Fixture with one actuator that both the document and the simulated gateway know. The dialogs are
// modal, so the helpers queue their work first and then open the window; the work runs inside the
// window's own event loop, and the helper returns once the window has closed.
class TestOperation : public ConnectedProgram {
protected:
    void SetUp() override {
        ConnectedProgram::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check a
        // failed start would go on to dereference a null doc.
        if (HasFatalFailure()) return;
        actuator = &AddComp(*doc, 16, 100, 100, "Licht Flur");
        // The acknowledging devices answer only for serials the gateway knows, so without this no
        // telegram to the actuator would be acknowledged.
        gateway->AddDevice(actuator->id);
    }

    CPlanListCtrl* Plan() { return app->Frame()->View()->Plan(); }

    // The switching telegrams the program sent to the actuator, with the simulator's time.
    std::vector<SentTelegram> SwitchTelegrams() const {
        std::vector<SentTelegram> sent;
        for (const sim::LoggedFrame& f : gateway->Log()) {
            // Keeps frames from the program that carry a telegram. The length check comes before
            // bytes[2] is read and also keeps the slice below valid: an 8-byte frame leaves the 4
            // bytes at index 3 to 6 after the header and the last byte are dropped.
            if (!f.fromHost || f.bytes.size() < 8 || f.bytes[2] != sim::kCmdTelegram) continue;
            const sim::Bytes telegram(f.bytes.begin() + 3, f.bytes.end() - 1);
            const auto t = sim::DecodeTelegram(telegram);
            // Everything addressed to the actuator counts, whatever its type, so a telegram nobody
            // expected also shows up in the tests' type lists and counts.
            if (t && t->dstSerial == actuator->id) sent.push_back({t->msgType, f.timeMs});
        }
        return sent;
    }
    // Drops the times, so that the order of the message types can be compared as one list.
    static std::vector<int> Types(const std::vector<SentTelegram>& sent) {
        std::vector<int> types;
        for (const auto& s : sent) types.push_back(s.type);
        return types;
    }

    // Opens the settings through the plan's entry and runs `work` in the open dialog.
    void WithSettingsDialog(const std::function<void(TestDlg*)>& work) {
        // An ASSERT inside the queued lambda leaves only the lambda. This flag carries the failure
        // out: it stays false when the dialog never came up or was of another kind.
        bool ran = false;
        Soon([&] {
            auto* dialog = RunningDialog<TestDlg>(TestDlg::kResource);
            ASSERT_NE(dialog, nullptr);
            ran = true;
            work(dialog);
        });
        // Blocks until the dialog closes, so `work` has to end with OK or Cancel; the flag is read
        // only after that.
        Plan()->OnTestOperation(*actuator);
        EXPECT_TRUE(ran);
    }

    // Runs `work` while the message monitor, opened from its menu, is open.
    void WithMonitor(const std::function<void(CMonitorDlg*)>& work) {
        bool ran = false;
        Soon([&] {
            auto* monitor = RunningDialog<CMonitorDlg>(CMonitorDlg::kResource);
            ASSERT_NE(monitor, nullptr);
            ran = true;
            work(monitor);
            // The monitor is closed here and not by `work`. A failed ASSERT in `work` returns to
            // this point, so the window still closes and the test does not hang.
            FindControl<QPushButton>(monitor, IDOK)->click();
        });
        // Triggering a disabled QAction does nothing, so the enabled states are brought up to date
        // first.
        app->Frame()->UpdateCommandStates();
        app->Frame()->Action(cmd::kRecord)->trigger();
        EXPECT_TRUE(ran);
    }

    // Right click on the device's icon and the entry `text` of its menu, which must be enabled.
    void DeviceMenuCommand(const QString& text) {
        bool chosen = false;
        // The hook stands in for the user's choice: the returned id is the entry picked, 0 picks
        // nothing. A disabled entry with the right text is passed over, which leaves `chosen`
        // false and fails the check at the end.
        PopupMenu::SetTrackHook(TestState(), [&](const PopupMenu& menu) {
            for (const PopupMenu::Entry& e : menu.Entries()) {
                if (e.separator || e.text != text || !e.enabled) continue;
                chosen = true;
                return e.id;
            }
            return 0;
        });
        int item = -1;
        ASSERT_TRUE(Plan()->FindItemByCompId(actuator->id, &item));
        // The middle of the 32 by 32 icon; an item at 100,100 is clicked at 115,115.
        const QPoint at = QRect(Plan()->ItemPosition(item), QSize(32, 32)).center();
        // The second value is the set of buttons still down. On release the right button is the
        // one that changed but is no longer held, hence NoButton.
        for (auto [type, held] : {std::pair{QEvent::MouseButtonPress, Qt::RightButton},
                                  std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
            QMouseEvent event(type, QPointF(at), QPointF(Plan()->mapToGlobal(at)), Qt::RightButton,
                              held, Qt::NoModifier);
            // sendEvent delivers before it returns, so the event may live on the stack and the
            // locals the hook refers to are still alive while the menu is handled.
            QApplication::sendEvent(Plan(), &event);
        }
        // The hook refers to locals of this function and must not outlive it.
        PopupMenu::SetTrackHook(TestState(), {});
        EXPECT_TRUE(chosen) << text.toStdString();
    }

    static void Set(TestDlg* d, int id, const QString& text) {
        FindControl<QLineEdit>(d, id)->setText(text);
    }
    static void Choose(TestDlg* d, int id, int index) {
        auto* combo = FindControl<QComboBox>(d, id);
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so
        // it is emitted by hand for handlers that listen to it.
        emit combo->activated(index);
    }

    CComp* actuator = nullptr;
};

TEST_F(TestOperation, TheDialogShowsTheSettingsAppliesItsRulesAndRefusesBadValues) {
    WithSettingsDialog([&](TestDlg* d) {
        EXPECT_EQ(d->windowTitle(), "Licht Flur");
        EXPECT_EQ(FindControl<QComboBox>(d, TestDlg::kComboMessage1)->currentText(), "ON");
        EXPECT_EQ(FindControl<QComboBox>(d, TestDlg::kComboMessage2)->currentText(), "keine");
        EXPECT_EQ(FindControl<QLineEdit>(d, TestDlg::kEditValue1)->text(), "50");
        EXPECT_EQ(FindControl<QLineEdit>(d, TestDlg::kEditInterval)->text(), "1000");
        EXPECT_EQ(FindControl<QLineEdit>(d, TestDlg::kEditTimeout)->text(), "200");
        EXPECT_TRUE(FindControl<QRadioButton>(d, TestDlg::kRadioCyclic)->isChecked());
        // Enable rules.
        const auto enabled = [d](int id) { return FindControl<QWidget>(d, id)->isEnabled(); };
        // Neither ON nor "keine" takes a value, so both value fields are disabled even though the
        // first one shows 50.
        EXPECT_FALSE(enabled(TestDlg::kEditValue1));
        EXPECT_FALSE(enabled(TestDlg::kEditValue2));
        Choose(d, TestDlg::kComboMessage1, 2);  // FORCED
        Choose(d, TestDlg::kComboMessage2, 2);
        EXPECT_TRUE(enabled(TestDlg::kEditValue1));
        EXPECT_TRUE(enabled(TestDlg::kEditValue2));
        // Extended mode switches off the second message and its value but keeps the interval;
        // continuous mode switches off the interval too. Going back to cyclic must bring the
        // second message back.
        FindControl<QRadioButton>(d, TestDlg::kRadioExtended)->click();
        EXPECT_FALSE(enabled(TestDlg::kComboMessage2));
        EXPECT_FALSE(enabled(TestDlg::kEditValue2));
        EXPECT_TRUE(enabled(TestDlg::kEditInterval));
        FindControl<QRadioButton>(d, TestDlg::kRadioContinuous)->click();
        EXPECT_FALSE(enabled(TestDlg::kEditInterval));
        FindControl<QRadioButton>(d, TestDlg::kRadioCyclic)->click();
        EXPECT_TRUE(enabled(TestDlg::kComboMessage2));

        // Out of range: refused with the platform's message naming the field, the dialog stays.
        const struct {
            int id;
            const char* text;
            std::string message;
        } bad[] = {
            {TestDlg::kEditValue1, "101",
             "Nachricht 1:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 100 ein."},
            {TestDlg::kEditValue2, "-1",
             "Nachricht 2:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 100 ein."},
            {TestDlg::kEditInterval, "x", "Intervall:\nGeben Sie bitte eine ganze Zahl ein."},
            {TestDlg::kEditRepetitions, "100",
             "Sendewiederholungen:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 99 ein."},
            {TestDlg::kEditTimeout, "10001",
             "Timeout:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 10000 ein."},
        };
        for (const auto& [id, text, message] : bad) {
            // The good value is put back after each round, so that only one field is wrong at a
            // time and the message can only be about that one.
            const QString good = FindControl<QLineEdit>(d, id)->text();
            Set(d, id, text);
            // Counting from here proves that each refused OK shows exactly one message.
            const std::size_t before = ui.calls.size();
            FindControl<QPushButton>(d, IDOK)->click();
            ASSERT_EQ(ui.calls.size(), before + 1) << text;
            EXPECT_EQ(ui.calls.back().text, message);
            EXPECT_TRUE(d->isVisible()) << text;
            Set(d, id, good);
        }
        // None of the refused OKs may have started the test.
        EXPECT_EQ(actuator->testActive, 0);
        Set(d, TestDlg::kEditValue1, "75");
        Set(d, TestDlg::kEditInterval, "3000000000");  // unsigned, without bounds
        Set(d, TestDlg::kEditRepetitions, "99");
        Set(d, TestDlg::kEditTimeout, "10000");
        Snapshot(d, "test_operation");
        FindControl<QPushButton>(d, IDOK)->click();
    });
    EXPECT_EQ(actuator->testActive, 1);
    EXPECT_EQ(actuator->testEvent1, 90);
    EXPECT_EQ(actuator->testValue1, 75);
    // The second message is still FORCED: passing through the other modes did not lose the choice.
    EXPECT_EQ(actuator->testEvent2, 90);
    // Compared as unsigned, because 3000000000 is above the signed 32-bit maximum of 2147483647
    // and would read as -1294967296.
    EXPECT_EQ(static_cast<std::uint32_t>(actuator->testInterval), 3000000000u);
    EXPECT_EQ(actuator->testResends, 99);
    EXPECT_EQ(actuator->testAnswerWait, 10000);
    EXPECT_EQ(actuator->testStop, 0);

    // Cancel stores nothing.
    WithSettingsDialog([&](TestDlg* d) {
        Set(d, TestDlg::kEditValue1, "10");
        FindControl<QPushButton>(d, IDCANCEL)->click();
    });
    EXPECT_EQ(actuator->testValue1, 75);
}

TEST_F(TestOperation, TwoMessagesAlternateOneSecondApartAndTheAcknowledgementsShow) {
    WithSettingsDialog([&](TestDlg* d) {
        Choose(d, TestDlg::kComboMessage1, 0);  // ON
        Choose(d, TestDlg::kComboMessage2, 1);  // OFF
        FindControl<QPushButton>(d, IDOK)->click();
    });
    ASSERT_EQ(actuator->testActive, 1);
    std::vector<SentTelegram> sent;
    WithMonitor([&](CMonitorDlg* monitor) {
        RunUntil([&] { return SwitchTelegrams().size() >= 3; }, 4000);
        // Copied before the test is ended, so the order and the gaps are judged on the running
        // test alone.
        sent = SwitchTelegrams();
        RunLoop(100);  // the last acknowledgement arrives
        auto* list = FindControl<QTreeWidget>(monitor, CMonitorDlg::kList);
        int acks = 0;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->text(kColumnMessage) == "<ACK> -> Gateway") ++acks;
        }
        EXPECT_GE(acks, 3);
        // "Testbetrieb beenden": nothing more goes out.
        Plan()->OnEndTestOperation(*actuator);
        const std::size_t ended = SwitchTelegrams().size();
        // Longer than the interval of 1000 ms, so a test that was still running would send at
        // least once more in this time.
        RunLoop(1500);
        EXPECT_EQ(SwitchTelegrams().size(), ended);
    });
    ASSERT_GE(sent.size(), 3u);
    // A fourth telegram may already be in the log; only the first three are judged.
    sent.resize(3);
    // 81 is OFF and 80 is ON, so the second message goes out first and the two then take turns.
    EXPECT_EQ(Types(sent), (std::vector<int>{81, 80, 81}));
    for (std::size_t i = 1; i < sent.size(); ++i) {
        // The times are unsigned; as a signed difference, a clock running backwards would show as
        // a negative gap and fail the lower bound.
        const auto gap = static_cast<std::int64_t>(sent[i].timeMs - sent[i - 1].timeMs);
        EXPECT_GE(gap, 950) << i;
        EXPECT_LE(gap, 1200) << i;
    }
    EXPECT_EQ(actuator->testActive, 0);
}

TEST_F(TestOperation, WithoutASecondMessageTheFirstGoesOutOncePerInterval) {
    WithSettingsDialog([&](TestDlg* d) {
        Set(d, TestDlg::kEditInterval, "500");
        FindControl<QPushButton>(d, IDOK)->click();
    });
    WithMonitor([&](CMonitorDlg*) {
        RunUntil([&] { return SwitchTelegrams().size() >= 3; }, 3000);
        // Ended in the same turn that saw the third telegram, well before the next one is due
        // after 500 ms, so the log can be compared with exactly three entries.
        Plan()->OnEndTestOperation(*actuator);
    });
    EXPECT_EQ(Types(SwitchTelegrams()), (std::vector<int>{80, 80, 80}));
}

TEST_F(TestOperation, ExtendedAndContinuousModesEndAtTheFirstStep) {
    for (int mode : {TestDlg::kRadioExtended, TestDlg::kRadioContinuous}) {
        WithSettingsDialog([&](TestDlg* d) {
            FindControl<QRadioButton>(d, mode)->click();
            FindControl<QPushButton>(d, IDOK)->click();
        });
        // OK does start the test in these modes; it ends only once the monitor is open.
        ASSERT_EQ(actuator->testActive, 1);
        WithMonitor([&](CMonitorDlg*) {
            RunUntil([&] { return actuator->testActive == 0; }, 1000);
            // Leaves time for a late telegram to show before the log is checked for being empty.
            RunLoop(200);
        });
        EXPECT_EQ(actuator->testActive, 0) << mode;
        EXPECT_TRUE(SwitchTelegrams().empty()) << mode;
    }
}

// A test operation from the device's menu, the monitor and "Gateway RF Settings..." cancelled
// change nothing of the project: closing asks nothing.
TEST_F(TestOperation, TestMonitorAndCancelledRfSettingsLeaveTheProjectUnmodified) {
    // Read in whole, so that its menu offers the test operation.
    actuator->planned = 0;
    actuator->readMask = loadblocks::kAll;
    actuator->pendingMask = 0;
    ShowMainWindow(*app);
    app->Frame()->View()->UpdateAllViews();
    // The preparation above must not count as a change, so the document starts from unmodified.
    doc->SetModifiedFlag(false);
    bool asked = false;
    // Set up before the menu command, which does not return until the dialog has been answered.
    WhenUp<TestDlg>([](TestDlg& d) { FindControl<QPushButton>(&d, IDOK)->click(); }, &asked);
    DeviceMenuCommand("Testbetrieb");
    ASSERT_TRUE(asked);
    ASSERT_EQ(actuator->testActive, 1);
    WithMonitor([&](CMonitorDlg*) {
        RunUntil([&] { return !SwitchTelegrams().empty(); }, 3000);
        DeviceMenuCommand("Testbetrieb beenden");
    });
    EXPECT_EQ(actuator->testActive, 0);
    EXPECT_FALSE(doc->IsModified()) << "after the test operation and the monitor";
    bool rfAsked = false;
    WhenUp<CRfSettingsDlg>(
        [](CRfSettingsDlg& d) { FindControl<QPushButton>(&d, IDCANCEL)->click(); }, &rfAsked);
    TriggerEnabled(*app->Frame(), cmd::kGatewayRfSettings);
    // Proves the dialog really came up; otherwise the unmodified check below would say nothing
    // about cancelling it.
    EXPECT_TRUE(rfAsked);
    EXPECT_FALSE(doc->IsModified()) << "after Gateway RF Settings cancelled";
}

// The adapter pulled while a device is in test operation and the monitor is open: the test ends
// by itself within seconds, as "Testbetrieb beenden" ends it, and the user is told once why.
TEST_F(TestOperation, AGatewayThatVanishesEndsTheTestAndSaysSo) {
    WithSettingsDialog([&](TestDlg* d) {
        Set(d, TestDlg::kEditInterval, "300");
        FindControl<QPushButton>(d, IDOK)->click();
    });
    // Read while the adapter is still plugged in; the message at the end must name this port.
    const std::string port = gateway->PortPath();
    WithMonitor([&](CMonitorDlg* monitor) {
        RunUntil([&] { return !SwitchTelegrams().empty(); }, 2000);
        auto* list = FindControl<QTreeWidget>(monitor, CMonitorDlg::kList);
        // Waits for a first row, so that the later check that the rows stay is not merely 0
        // against 0.
        RunUntil([&] { return list->topLevelItemCount() > 0; }, 2000);
        const int rows = list->topLevelItemCount();
        gateway->SetRadioBehaviour(nullptr);
        gateway->Unplug();
        EXPECT_TRUE(RunUntil([&] { return actuator->testActive == 0; }, 5000));
        EXPECT_FALSE(GatewayIsOpen(TestState()));
        // The test rests without a gateway: no sending into the void, no waits for answers.
        const std::size_t sent = SwitchTelegrams().size();
        const int pumps = ui.pumps;
        // Longer than the interval of 300 ms, so a test still sending would add to the log.
        RunLoop(500);
        EXPECT_EQ(SwitchTelegrams().size(), sent);
        EXPECT_EQ(ui.pumps, pumps);
        EXPECT_GE(list->topLevelItemCount(), rows);  // what was recorded stays
    });
    EXPECT_EQ(actuator->testActive, 0);
    // Compares the whole list of messages, so a second report of the lost gateway would fail as
    // well.
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{gateway_text::kLostDuringTestOperation});
    // The check above does not stop the test, and back() on an empty list is undefined.
    ASSERT_FALSE(ui.calls.empty());
    EXPECT_NE(ui.calls.back().text.find("( " + port + " )"), std::string::npos);
}

}  // namespace
