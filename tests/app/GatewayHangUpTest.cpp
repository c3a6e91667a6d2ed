// A serial gateway that hangs up while the program is connected (cable pulled, adapter gone):
// the interface closes as a removed USB gateway's does, the gateway commands show it at once, a
// read-in or load under way ends within seconds and says why, and "Verbinden" connects again once
// the gateway is back. Run against the simulated gateway behind a pseudo-terminal, whose end
// closes the line as an unplugged adapter does.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>

#include "app/AppSettings.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/OptionsDialogs.h"
#include "app/PlanListCtrl.h"
#include "app/ShellStrings.h"
#include "app/TextDialogs.h"
#include "app/TransferProgressDlg.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/Gateway.h"
#include "comm/GatewayStringIds.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "comm/ServiceStringIds.h"
#include "comm/TransferStringIds.h"
#include "images/ParameterImage.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/TransferStates.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "sim/SimGateway.h"
#include "sim/SimInstallation.h"
#include "sim/SimTelegram.h"
#include "support/OperationStates.h"
#include "support/OwnWaitClock.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "tools/RfSettingsDlg.h"
#include "ui/Commands.h"
#include "support/TestServices.h"

namespace {

constexpr std::uint8_t kIdentifyCommand = 0x0B;  // the first command of every connect try
constexpr int kNoticeMs = 5000;                  // what "within a few seconds" means to the user
// Only a hang waits this long for an event.
constexpr int kHangGuardMs = 2 * 60 * 1000;

// Runs the event loop until `done` holds; false when it still does not after the hang guard.
bool RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangGuardMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        RunLoop(5);
    }
    return true;
}

// The process's CPU time, in milliseconds.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Devices of the simulated installation that the project holds as read in completely.
std::vector<CComp*> AddInstalledDevices(sim::SimInstallation& installation, CZinkoDoc& doc) {
    std::vector<CComp*> devices;
    for (std::uint32_t id : {196608u, 196609u, 196610u}) {
        installation.AddDevice(id, 16, 7, 0, 7, 1);
        CComp& c = AddComp(doc, 16, 100, 100, "Raum " + std::to_string(id % 16));
        c.swMajor = 7;
        c.planned = 0;
        c.batteryState = 7;
        c.readMask = loadblocks::kAll;
        devices.push_back(&c);
    }
    return devices;
}

// How many of this process's descriptors are open on the device at `path`.
int DescriptorsOn(const std::string& path) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable) == path) ++count;
    }
    return count;
}

std::map<std::uint32_t, std::uint32_t> PendingOf(const std::vector<CComp*>& devices) {
    std::map<std::uint32_t, std::uint32_t> pending;
    for (CComp* c : devices) pending[c->id] = c->pendingMask & loadblocks::kAll;
    return pending;
}

class GatewayHangUp : public ::testing::Test {
protected:
    void SetUp() override {
        GatewayTimingOf(TestState()).serialSettleMs = 20;
        WriteSettings(0);
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "zinko", "Tarvo RF-System")
            .setValue("zinko/com", QString::fromStdString(gateway->PortPath()));
    }
    // The reset also ends a transfer that a failed test left running, which would grey the next
    // test's commands.
    void TearDown() override { CloseProgram(app); }

    // Starts the program on the port the test chose.
    void Start() {
        app = StartProgram(&ui, ProgramStart().OnSettingsLeft());
        ASSERT_NE(app, nullptr);
    }
    // The port by a name that stays when the gateway is plugged back.
    void UseStablePort() { UseGatewayPort(gateway->StablePath()); }
    // Whether the status bar's loss line names the stable port: by its path, or by the last part
    // of it where the window (900 pixels here) has no room for the path beside the idle prompt.
    bool LossLineNamesTheStablePort() const {
        const std::string line = app->Frame()->GatewayLossLine().toStdString();
        const std::string path = gateway->StablePath();
        const std::string lastPart = path.substr(path.rfind('/') + 1);
        return line == Format(LoadString(shell_text::kGatewayLostPane), path) ||
               line == Format(LoadString(shell_text::kGatewayLostPane), lastPart);
    }
    bool Enabled(int id) const { return app->Frame()->Action(id)->isEnabled(); }
    bool LossTold(int message = gateway_text::kConnectionLost) const {
        return ui.CountMessages(message) > 0;
    }
    // Runs the event loop until the gateway is pulled and then until `done` holds, which must take
    // the program less than kNoticeMs of its own time after the pull: running or waiting, not
    // the time a busy machine keeps it from a processor.
    testing::AssertionResult NoticedAfterThePull(const std::function<bool()>& done) {
        if (!RunUntil([&] { return !gateway->IsPlugged(); }))
            return testing::AssertionFailure() << "the gateway was never pulled";
        const OwnWaitClock clock;
        if (!RunUntil(done)) return testing::AssertionFailure() << "never noticed";
        const long took = clock.Ms();
        if (took >= kNoticeMs)
            return testing::AssertionFailure() << "noticed after " << took << " ms";
        return testing::AssertionSuccess();
    }
    // No read-in or load runs, and none still shows its window.
    bool TransferOver() const {
        return !IsTransferRunning(TestState()) && !OperationState(TestState()).finishingPending &&
               app->Document()->progress == nullptr;
    }
    void ExpectLossToldWithThePort(int message = gateway_text::kConnectionLost) const {
        EXPECT_EQ(ui.CountMessages(message), 1);
        for (const auto& call : ui.calls) {
            if (call.stringId != message) continue;
            EXPECT_NE(call.text.find("( " + gateway->StablePath() + " )"), std::string::npos)
                << call.text;
        }
    }
    // The gateway commands as the menu and the toolbar show them: connect offered, disconnect
    // and reset greyed, or the other way round.
    bool ShowsClosed() const {
        return Enabled(cmd::kConnectGateway) && !Enabled(cmd::kDisconnectGateway) &&
               !Enabled(cmd::kGatewayReset);
    }
    bool ShowsConnected() const {
        return !Enabled(cmd::kConnectGateway) && Enabled(cmd::kDisconnectGateway) &&
               Enabled(cmd::kGatewayReset);
    }
    // The gateway plugged back and "Verbinden" chosen, as the user does after a loss.
    void ReplugAndConnect() {
        gateway->Replug();
        TriggerEnabled(*app->Frame(), cmd::kConnectGateway);
        app->Frame()->UpdateCommandStates();
    }
    // "Änderungen laden..." run to its end: nothing is left pending, and every device holds the
    // name the project gives it.
    void LoadChangesAndExpectEveryNameLoaded(const std::vector<CComp*>& devices) {
        TriggerEnabled(*app->Frame(), cmd::kLoadChanges);
        EXPECT_TRUE(RunUntil([&] { return TransferOver(); }));
        for (CComp* c : devices) {
            EXPECT_EQ(c->pendingMask & loadblocks::kAll, 0u) << c->id;
            ApplyLoadRules(TestServices(), *c);
            BuildParameterImage(TestServices(), *c);
            const auto name = c->parameterImage.begin() + imageaddr::kName;
            EXPECT_EQ(gateway->DeviceMemory(c->id, imageaddr::kName, imageaddr::kNameWidth),
                      sim::Bytes(name, name + imageaddr::kNameWidth))
                << c->id;
        }
    }

    ScriptedUi ui;
    std::unique_ptr<sim::SimGateway> gateway = std::make_unique<sim::SimGateway>();
    std::unique_ptr<CZinkoApp> app;
};

TEST_F(GatewayHangUp, ClosesTheInterfaceShowsItAtOnceAndConnectsAgainInOneGo) {
    Start();
    ASSERT_TRUE(GatewayIsOpen(TestState()));
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }));

    // Nothing but the hang-up itself can close the interface here: no command is waiting for
    // an answer that could time out.
    gateway.reset();
    EXPECT_TRUE(RunUntil([&] { return ShowsClosed(); }))
        << "the gateway commands still show a connected gateway";
    EXPECT_FALSE(GatewayIsOpen(TestState()));
    EXPECT_TRUE(ui.MessageIds().empty());

    // The gateway comes back (under a new device name, as a re-plugged adapter may).
    gateway = std::make_unique<sim::SimGateway>();
    Program(TestState()).com = gateway->PortPath();
    PublishProgramSettings(SettingsOf(TestServices()), Program(TestState()));
    app->Frame()->UpdateCommandStates();
    app->Frame()->Action(cmd::kConnectGateway)->trigger();
    EXPECT_TRUE(GatewayIsOpen(TestState()));
    EXPECT_EQ(gateway->CommandCount(kIdentifyCommand), 1);
    EXPECT_TRUE(ui.MessageIds().empty());
    emit app->Frame()->Popup("&Gateway")->aboutToShow();
    EXPECT_TRUE(ShowsConnected());
}

// The Gateway menu opened and its entries clicked with the mouse, while the idle turns poll the
// connected gateway: each entry sends its frames.
TEST_F(GatewayHangUp, TheGatewayMenusEntriesTakeMouseClicksWhileTheGatewayIsPolled) {
    GatewayTimingOf(TestState()).resetPauseMs = 20;
    Start();
    ShowMainWindow(*app);
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }));
    QMenuBar* bar = app->Frame()->menuBar();
    QMenu* menu = app->Frame()->Popup("&Gateway");
    ASSERT_NE(menu, nullptr);
    auto clickEntry = [&](const QString& text) {
        const QPoint title = bar->actionGeometry(menu->menuAction()).center();
        Mouse(bar, QEvent::MouseButtonPress, title, Qt::LeftButton, Qt::LeftButton);
        Mouse(bar, QEvent::MouseButtonRelease, title, Qt::LeftButton, Qt::NoButton);
        ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); })) << "menu not open";
        RunLoop(300);  // open for a while: the gateway's line is watched meanwhile
        QAction* entry = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == text) entry = action;
        }
        ASSERT_NE(entry, nullptr) << text.toStdString();
        ASSERT_TRUE(entry->isEnabled()) << text.toStdString();
        const QPoint at = menu->actionGeometry(entry).center();
        Mouse(menu, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        RunLoop(300);
        Mouse(menu, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        RunLoop(100);
        Mouse(menu, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        RunLoop(50);
    };

    clickEntry("Gateway Reset");
    EXPECT_TRUE(RunUntil([&] { return gateway->State().resetCount == 1; }));
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }));
    clickEntry("Trennen");
    EXPECT_TRUE(RunUntil([&] { return !GatewayIsOpen(TestState()); }));
    ASSERT_TRUE(gateway->WaitUntilLineTaken());
    EXPECT_EQ(gateway->State().radioMode, 0);
    ASSERT_TRUE(RunUntil([&] { return ShowsClosed(); }));
    const int identifies = gateway->CommandCount(kIdentifyCommand);
    clickEntry("Verbinden");
    EXPECT_TRUE(RunUntil([&] { return GatewayIsOpen(TestState()); }));
    EXPECT_EQ(gateway->CommandCount(kIdentifyCommand), identifies + 1);
    EXPECT_TRUE(ui.MessageIds().empty());
}

// The gateway pulled off the line during a read-in that holds the application data back: within
// seconds the read-in ends by itself, its window closes, its loading mode ends with it (so that a
// later load writes every pending block again) and the user is told with the port's name. Once the
// gateway is back behind its port, "Verbinden" connects again.
TEST_F(GatewayHangUp, AReadInEndsWithinSecondsSaysWhyAndEndsItsLoadingMode) {
    UseStablePort();
    Start();
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }));
    bool seen = false;
    WhenUp<CProjectSettingsDlg>(
        [](CProjectSettingsDlg& d) {
            EXPECT_TRUE(d.Control<QCheckBox>(CProjectSettingsDlg::kCheckNoAppData)->isChecked());
            d.Control<QPushButton>(IDOK)->click();
        },
        &seen);
    TriggerEnabled(*app->Frame(), cmd::kReadIn);
    ASSERT_TRUE(seen);
    ASSERT_TRUE(IsReadInActive(TestState()));
    EXPECT_EQ(CComp::LoadingMode(TestState()), 1);
    RunLoop(300);  // the search is under way
    // Whatever the end asks (the project password) is cancelled.
    std::function<void()> cancel = [&] {
        if (auto* d = qobject_cast<CProjectSettingsDlg*>(QApplication::activeModalWidget()))
            d->Control<QPushButton>(IDCANCEL)->click();
        if (IsReadInActive(TestState())) Soon(cancel, 10);
    };
    Soon(cancel);

    gateway->Unplug();
    EXPECT_TRUE(NoticedAfterThePull([&] { return LossTold() && TransferOver(); }))
        << "read-in state " << ReadInProcess(TestState()).state;
    EXPECT_EQ(CComp::LoadingMode(TestState()), 0);
    ExpectLossToldWithThePort();
    EXPECT_TRUE(RunUntil([&] { return ShowsClosed(); }));

    ReplugAndConnect();
    EXPECT_TRUE(ShowsConnected());
}

// "Alle Geräte laden..." with the gateway pulled off the line half-way: the load ends within
// seconds with the message of the lost gateway instead of searching on, the blocks not written
// stay pending, and once the gateway is back "Verbinden" and "Änderungen laden..." bring every
// device what the project holds.
TEST_F(GatewayHangUp, ALoadEndsWithinSecondsAndResumesAfterVerbindenAndAenderungenLaden) {
    sim::SimInstallation installation{*gateway};
    UseStablePort();
    Start();
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }));
    CZinkoDoc& doc = *app->Document();
    std::vector<CComp*> devices;
    for (std::uint32_t id : {196608u, 196609u, 196610u}) {
        installation.AddDevice(id, 16, 7, 0, 7, 1);
        CComp& c = AddComp(doc, 16, 100, 100, "Raum " + std::to_string(id % 16));
        c.swMajor = 7;
        c.planned = 0;  // a device of the installation, read in completely
        c.batteryState = 7;
        c.readMask = loadblocks::kAll;
        devices.push_back(&c);
    }
    ui.Answer(IDYES);  // "Wollen Sie wirklich alle Daten in den Geräten ... überschreiben ?"
    TriggerEnabled(*app->Frame(), cmd::kLoadAll);
    std::map<std::uint32_t, std::uint32_t> marked;
    for (CComp* c : devices) marked[c->id] = c->pendingMask & loadblocks::kAll;
    gateway->UnplugAtCommand(sim::kFrameSendTelegram, 12);
    // The marks ask for a load, which the next idle turn starts; its twelfth telegram pulls the
    // gateway, which stays pulled.
    EXPECT_TRUE(NoticedAfterThePull([&] { return LossTold() && TransferOver(); }))
        << "still loading: " << IsLoadActive(TestState());
    EXPECT_FALSE(gateway->IsPlugged());
    ExpectLossToldWithThePort();
    EXPECT_EQ(ui.CountMessages(transfer_text::kNotAllLoaded), 0);
    EXPECT_TRUE(RunUntil([&] { return ShowsClosed(); }));
    // Nothing was marked anew; what was written is no longer pending, the rest is.
    bool someWritten = false;
    bool someLeft = false;
    for (CComp* c : devices) {
        const std::uint32_t left = c->pendingMask & loadblocks::kAll;
        EXPECT_EQ(left & ~marked[c->id], 0u) << c->id;
        someWritten = someWritten || left != marked[c->id];
        someLeft = someLeft || left != 0;
    }
    EXPECT_TRUE(someWritten);
    EXPECT_TRUE(someLeft);

    ReplugAndConnect();
    ASSERT_TRUE(ShowsConnected());
    LoadChangesAndExpectEveryNameLoaded(devices);
    EXPECT_EQ(ui.CountMessages(gateway_text::kConnectionLost), 1);
    EXPECT_EQ(ui.CountMessages(transfer_text::kNotAllLoaded), 0);
}

// The gateway pulled while the program sits idle, and again after a load that it ended: the idle
// program rests between its turns instead of spinning on the lost line.
TEST_F(GatewayHangUp, AProgramWhoseGatewayWasPulledRestsWhileIdle) {
    sim::SimInstallation installation{*gateway};
    UseStablePort();
    Start();
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }));
    const std::vector<CComp*> devices = AddInstalledDevices(installation, *app->Document());
    ui.Answer(IDYES);
    TriggerEnabled(*app->Frame(), cmd::kLoadAll);
    gateway->UnplugAtCommand(sim::kFrameSendTelegram, 12);
    ASSERT_TRUE(NoticedAfterThePull([&] { return LossTold() && TransferOver(); }));
    RunLoop(300);
    // A program that spins uses all the processor time it gets; one that rests uses a few
    // milliseconds, on any machine. Half the time that passed parts the two.
    const double cpuBefore = CpuMs();
    const auto wallBefore = std::chrono::steady_clock::now();
    RunLoop(1500);
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallBefore)
            .count();
    EXPECT_LT(CpuMs() - cpuBefore, wallMs / 2) << "the idle program burns a core after the loss";
    EXPECT_TRUE(ShowsClosed());
}

// Pulled, plugged back and pulled again during the resumed load: each loss is told once, with the
// port; the pending blocks only ever shrink; the third try completes.
TEST_F(GatewayHangUp, ASecondLossAfterTheReconnectIsToldAgainAndLosesNothing) {
    sim::SimInstallation installation{*gateway};
    UseStablePort();
    Start();
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }));
    CZinkoDoc& doc = *app->Document();
    const std::vector<CComp*> devices = AddInstalledDevices(installation, doc);
    ui.Answer(IDYES);
    TriggerEnabled(*app->Frame(), cmd::kLoadAll);
    const auto marked = PendingOf(devices);
    gateway->UnplugAtCommand(sim::kFrameSendTelegram, 8);
    ASSERT_TRUE(NoticedAfterThePull([&] { return LossTold() && TransferOver(); }));
    const auto afterFirst = PendingOf(devices);

    ReplugAndConnect();
    ASSERT_TRUE(ShowsConnected());
    gateway->UnplugAtCommand(sim::kFrameSendTelegram, 6);
    TriggerEnabled(*app->Frame(), cmd::kLoadChanges);
    EXPECT_TRUE(NoticedAfterThePull([&] {
        return ui.CountMessages(gateway_text::kConnectionLost) == 2 && TransferOver();
    })) << "the second loss is not told";
    EXPECT_TRUE(RunUntil([&] { return ShowsClosed(); }));
    for (CComp* c : devices) {
        const std::uint32_t left = c->pendingMask & loadblocks::kAll;
        EXPECT_EQ(left & ~afterFirst.at(c->id), 0u) << c->id;
        EXPECT_EQ(afterFirst.at(c->id) & ~marked.at(c->id), 0u) << c->id;
    }
    EXPECT_EQ(ui.CountMessages(transfer_text::kNotAllLoaded), 0);

    ReplugAndConnect();
    ASSERT_TRUE(ShowsConnected());
    LoadChangesAndExpectEveryNameLoaded(devices);
    EXPECT_EQ(ui.CountMessages(gateway_text::kConnectionLost), 2);
}

// "Empfangsqualität einlesen..." with the gateway pulled: it ends within seconds, says why with
// the port, keeps the project's devices, and the gateway menu can connect again.
TEST_F(GatewayHangUp, AReceptionQualityReadInEndsWithinSecondsAndKeepsTheDevices) {
    sim::SimInstallation installation{*gateway};
    UseStablePort();
    Start();
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }));
    CZinkoDoc& doc = *app->Document();
    const std::vector<CComp*> devices = AddInstalledDevices(installation, doc);
    app->Frame()->UpdateCommandStates();
    // The read-in's own question is confirmed; whatever its end asks is cancelled.
    bool started = false;
    std::function<void()> answer = [&] {
        if (auto* d = qobject_cast<CProjectSettingsDlg*>(QApplication::activeModalWidget())) {
            d->Control<QPushButton>(started ? IDCANCEL : IDOK)->click();
            started = true;
        }
        if (!LossTold() || IsTransferRunning(TestState())) Soon(answer, 10);
    };
    Soon(answer);
    gateway->UnplugAtCommand(sim::kFrameSendTelegram, 5);
    TriggerEnabled(*app->Frame(), cmd::kReadReception);
    EXPECT_TRUE(NoticedAfterThePull([&] { return LossTold() && TransferOver(); }))
        << "read-in state " << ReadInProcess(TestState()).state;
    ExpectLossToldWithThePort();
    EXPECT_EQ(doc.comps.size(), devices.size());
    for (const auto& c : doc.comps)
        EXPECT_EQ(c->readMask & loadblocks::kAll, loadblocks::kAll) << c->id;
    EXPECT_TRUE(RunUntil([&] { return ShowsClosed(); }));
    ReplugAndConnect();
    EXPECT_TRUE(ShowsConnected());
}

// "Gateway RF Settings..." open while the gateway is pulled, then "OK": what it wanted to write
// did not arrive, and the user hears that the gateway is gone, with its port.
TEST_F(GatewayHangUp, GatewayRfSettingsConfirmedAfterThePullSaysTheGatewayIsGone) {
    UseStablePort();
    Start();
    ShowMainWindow(*app);
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }));
    bool seen = false;
    WhenUp<CRfSettingsDlg>(
        [&](CRfSettingsDlg& d) {
            gateway->Unplug();
            d.Control<QPushButton>(IDOK)->click();
        },
        &seen);
    TriggerEnabled(*app->Frame(), cmd::kGatewayRfSettings);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(NoticedAfterThePull([&] { return LossTold(gateway_text::kLostDuringRfSettings); }))
        << "nothing said";
    ExpectLossToldWithThePort(gateway_text::kLostDuringRfSettings);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{gateway_text::kLostDuringRfSettings});
    EXPECT_TRUE(RunUntil([&] { return ShowsClosed(); }));
}

// "Gerät neu laden" from a device's own menu, with the gateway pulled under it: the load ends
// within seconds and says why, the device keeps what was not written pending, and "Verbinden"
// connects again.
TEST_F(GatewayHangUp, ASingleDeviceLoadFromItsMenuEndsAndKeepsWhatItDidNotWrite) {
    sim::SimInstallation installation{*gateway};
    UseStablePort();
    Start();
    ShowMainWindow(*app);
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }));
    CZinkoDoc& doc = *app->Document();
    std::vector<CComp*> devices = AddInstalledDevices(installation, doc);
    CComp& device = *devices[1];
    device.pendingMask |= loadblocks::kAll;  // edited everywhere since the last load
    app->Frame()->View()->UpdateAllViews();
    RunLoop(50);
    CPlanListCtrl* plan = app->Frame()->View()->Plan();
    int item = -1;
    ASSERT_TRUE(plan->FindItemByCompId(device.id, &item));
    bool offered = false;
    PopupMenu::SetTrackHook(TestState(), [&](const PopupMenu& menu) {
        for (const PopupMenu::Entry& e : menu.Entries()) {
            if (e.text == "Gerät neu laden" && e.enabled) {
                offered = true;
                return e.id;
            }
        }
        return 0;
    });
    gateway->UnplugAtCommand(sim::kFrameSendTelegram, 6);
    const QPoint at = QRect(plan->ItemPosition(item), QSize(32, 32)).center();
    Mouse(plan, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    Mouse(plan, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    PopupMenu::SetTrackHook(TestState(), {});
    ASSERT_TRUE(offered);
    // The entry marks the device's tables and asks for its load, which the next idle turn starts;
    // its sixth telegram pulls the gateway, which stays pulled.
    const std::uint32_t marked = device.pendingMask & loadblocks::kAll;
    ASSERT_NE(marked, 0u);

    EXPECT_TRUE(NoticedAfterThePull([&] { return LossTold() && TransferOver(); }))
        << "still loading: " << IsLoadActive(TestState());
    EXPECT_FALSE(gateway->IsPlugged());
    ExpectLossToldWithThePort();
    EXPECT_TRUE(RunUntil([&] { return ShowsClosed(); }));
    const std::uint32_t left = device.pendingMask & loadblocks::kAll;
    EXPECT_NE(left, 0u);
    EXPECT_EQ(left & ~marked, 0u);

    ReplugAndConnect();
    ASSERT_TRUE(ShowsConnected());
    EXPECT_EQ(ui.CountMessages(gateway_text::kConnectionLost), 1);
}

// The read-in's rename box, with the gateway pulled after it opened: "Identifizieren", quiet
// while the gateway is there, now says why it cannot reach the device (the loss message with the
// port) instead of doing nothing without a word.
TEST_F(GatewayHangUp, TheRenameBoxesIdentifySaysWhyItCannotOnceTheGatewayWent) {
    sim::SimInstallation installation{*gateway};
    UseStablePort();
    Start();
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }));
    CZinkoDoc& doc = *app->Document();
    CComp& device = *AddInstalledDevices(installation, doc)[0];
    CRenameDeviceDlg rename(device, &doc);
    InTestProgram(rename);
    rename.Initialize();
    rename.OnCommand(CRenameDeviceDlg::kButtonIdentify);
    EXPECT_TRUE(ui.MessageIds().empty());

    gateway->Unplug();
    ASSERT_TRUE(NoticedAfterThePull([&] { return ShowsClosed(); }));
    ui.calls.clear();
    rename.OnCommand(CRenameDeviceDlg::kButtonIdentify);
    ExpectLossToldWithThePort();
}

// "Gateway Reset" again and again, with the idle turns waiting on the port between the resets as
// they do while the user looks at the plan: every reset reconnects, and nothing is said.
TEST_F(GatewayHangUp, EveryGatewayResetConnectsAgain) {
    GatewayTimingOf(TestState()).resetPauseMs = 5;
    GatewayTimingOf(TestState()).commandPauseMs = 2;
    Start();
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }));
    constexpr int kResets = 200;
    for (int pass = 1; pass <= kResets; ++pass) {
        RunLoop(5);  // the idle turns poll and wait on the port
        TriggerEnabled(*app->Frame(), cmd::kGatewayReset);
        ASSERT_TRUE(GatewayIsOpen(TestState())) << "reset " << pass << " did not reconnect";
        ASSERT_EQ(gateway->State().resetCount, pass);
        ASSERT_TRUE(ui.MessageIds().empty()) << "reset " << pass;
    }
    app->Frame()->UpdateCommandStates();
    EXPECT_TRUE(ShowsConnected());
}

// A gateway pulled while nothing runs is told once, in the status bar with its port, until
// "Verbinden" connects it again; no box interrupts the user.
TEST_F(GatewayHangUp, AGatewayPulledWhileIdleIsToldInTheStatusBarUntilItIsConnectedAgain) {
    UseStablePort();
    Start();
    ShowMainWindow(*app);
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }));
    ASSERT_TRUE(app->Frame()->GatewayLossLine().isEmpty());
    gateway->Unplug();
    ASSERT_TRUE(NoticedAfterThePull([&] { return ShowsClosed(); }));
    const std::string line = app->Frame()->GatewayLossLine().toStdString();
    EXPECT_TRUE(LossLineNamesTheStablePort()) << line;
    EXPECT_TRUE(ui.MessageIds().empty());
    // It stays while the user works on.
    app->Frame()->SetIdlePrompt(shell_text::kIdlePrompt);
    RunLoop(50);
    EXPECT_EQ(app->Frame()->GatewayLossLine().toStdString(), line);

    ReplugAndConnect();
    ASSERT_TRUE(ShowsConnected());
    EXPECT_TRUE(RunUntil([&] { return app->Frame()->GatewayLossLine().isEmpty(); }));
    EXPECT_TRUE(ui.MessageIds().empty());
}

// A gateway pulled while "Verbinden", "Gateway Reset" or the reset's reconnect talks to it, or
// plugged back at another port before the reset: one box, the lost gateway's with its port,
// never "in use by another program" and a second box after it.
TEST_F(GatewayHangUp, AGatewayPulledAtConnectOrResetIsToldOnceAsLost) {
    struct Case {
        const char* name;
        bool stablePort;  // the port's name follows the gateway when it is plugged back
        int command;      // what the user chooses
        std::function<void(sim::SimGateway&)> pull;
        int message;
        // The gateway pulled at the reset goes when its thread takes the frame: the pause after
        // the reset leaves it that long on a busy machine. Elsewhere the pause is short, so that
        // no other program takes the freed terminal's number before the reset looks at it.
        std::uint32_t resetPauseMs = 5;
    };
    // A port whose name does not follow the gateway is one of our own that goes with it: a
    // pseudo-terminal's freed number may be taken by another program at any moment.
    std::string ownPort;
    const Case cases[] = {
        {"pulled at Verbinden", true, cmd::kConnectGateway,
         [](sim::SimGateway& g) { g.UnplugAtCommand(kIdentifyCommand, 1); },
         gateway_text::kConnectionLostIdle},
        {"pulled at Gateway Reset", true, cmd::kGatewayReset,
         [](sim::SimGateway& g) { g.UnplugAtCommand(sim::kCmdReset, 1); },
         gateway_text::kConnectionLostReset, 2000},
        {"pulled before Gateway Reset", true, cmd::kGatewayReset,
         [](sim::SimGateway& g) { g.Unplug(); }, gateway_text::kConnectionLostReset},
        {"back at another port before Gateway Reset", false, cmd::kGatewayReset,
         [&ownPort](sim::SimGateway& g) {
             g.Unplug();
             std::filesystem::remove(ownPort);
             g.Replug();
         },
         gateway_text::kConnectionLostReset},
    };
    // Only the reply ends the wait for one: a pulled gateway ends it by hanging up.
    GatewayTimingOf(TestState()).replyTimeoutMs = kHangGuardMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GatewayTimingOf(TestState()).resetPauseMs = c.resetPauseMs;
        gateway = std::make_unique<sim::SimGateway>();
        ownPort = gateway->StablePath() + "-own";
        if (!c.stablePort) std::filesystem::create_symlink(gateway->PortPath(), ownPort);
        const std::string port = c.stablePort ? gateway->StablePath() : ownPort;
        UseGatewayPort(port);
        ui.calls.clear();
        Start();
        ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }));
        if (c.command == cmd::kConnectGateway) {
            TriggerEnabled(*app->Frame(), cmd::kDisconnectGateway);
            app->Frame()->UpdateCommandStates();
        }
        // The pull comes before any idle turn could notice it.
        c.pull(*gateway);
        TriggerEnabled(*app->Frame(), c.command);
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{c.message});
        for (const auto& call : ui.calls) {
            if (call.stringId != c.message) continue;
            EXPECT_NE(call.text.find("( " + port + " )"), std::string::npos) << call.text;
        }
        EXPECT_FALSE(GatewayIsOpen(TestState()));
        app.reset();
        GatewayClosePort(TestState());
        std::filesystem::remove(ownPort);
    }
}

// The gateway does not answer the reset's first connect try and is pulled in the pause before the
// next one: the next try finds no port. That is the loss told once with its port, as a gateway
// pulled during a try is, not "in use by another program" with a second box after it.
TEST_F(GatewayHangUp, AGatewayPulledBetweenTheResetsConnectTriesIsToldOnceAsLost) {
    // Swallows the program's identify requests while it is told to, counting them.
    struct DeafToIdentify : sim::RadioBehaviour {
        std::atomic<bool> deaf{false};
        std::atomic<int> swallowed{0};
        bool OnHostFrame(sim::SimGateway&, const sim::Bytes& frame) override {
            if (!deaf || frame.size() < 3 || frame[2] != kIdentifyCommand) return false;
            ++swallowed;
            return true;
        }
        bool OnRadio(sim::SimGateway&, const sim::Telegram&) override { return false; }
    } behaviour;
    UseStablePort();
    GatewayTimingOf(TestState()).resetPauseMs = 5;
    GatewayTimingOf(TestState()).replyTimeoutMs = 100;
    // The pull comes as the pause between the tries begins; the pause leaves it seconds, however
    // long a busy machine keeps the pulling thread waiting.
    GatewayTimingOf(TestState()).reconnectPauseMs = 6000;
    Start();
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }));
    gateway->SetRadioBehaviour(&behaviour);
    behaviour.deaf = true;
    const std::string line = gateway->PortPath();
    std::thread puller([&] {
        // The first try ends by letting go of the port (the gateway itself holds it too).
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangGuardMs);
        while ((behaviour.swallowed == 0 || DescriptorsOn(line) > 1) &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        gateway->Unplug();
    });
    TriggerEnabled(*app->Frame(), cmd::kGatewayReset);
    puller.join();
    gateway->SetRadioBehaviour(nullptr);
    EXPECT_EQ(behaviour.swallowed, 1) << "the second try reached the gateway before the pull";
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{gateway_text::kConnectionLostIdle});
    for (const auto& call : ui.calls) {
        if (call.stringId != gateway_text::kConnectionLostIdle) continue;
        EXPECT_NE(call.text.find("( " + gateway->StablePath() + " )"), std::string::npos)
            << call.text;
    }
    EXPECT_FALSE(GatewayIsOpen(TestState()));
}

// The gateway's own warning (its battery nearly empty) is up, shown from within the poll that
// received it, when the user pulls the gateway (to plug in its power supply). The box's own
// event loop runs meanwhile; once it is closed the loss is told once, in the status bar, with no
// second box, and "Verbinden" connects again.
TEST_F(GatewayHangUp, AGatewayPulledWhileItsBatteryWarningIsUpIsToldInTheStatusBar) {
    UseStablePort();
    Start();
    ShowMainWindow(*app);
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }));
    ui.onMessage = [&](const ScriptedUi::Call& call) {
        if (call.stringId != gateway_text::kBatteryLow || !gateway->IsPlugged()) return;
        gateway->Unplug();
        RunLoop(200);  // the box's event loop
    };
    gateway->SetBatteryStatus({3, 0, 0, 21, 0, 3300});
    gateway->SendBatteryStatus();
    ASSERT_TRUE(RunUntil([&] { return ui.CountMessages(gateway_text::kBatteryLow) > 0; }));
    ui.onMessage = nullptr;
    ASSERT_TRUE(NoticedAfterThePull([&] { return ShowsClosed(); }));
    RunLoop(50);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{gateway_text::kBatteryLow});
    EXPECT_TRUE(LossLineNamesTheStablePort()) << app->Frame()->GatewayLossLine().toStdString();
    ReplugAndConnect();
    EXPECT_TRUE(ShowsConnected());
}

}  // namespace
