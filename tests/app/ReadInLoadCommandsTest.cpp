// The five commands of the menu "Anlage" in the program: their states, and the read-in settings
// dialog reached through "Einlesen..." with the gateway connected to the simulated gateway.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <chrono>
#include <functional>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/OptionsDialogs.h"
#include "app/ShellStrings.h"
#include "app/ZinkoApp.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "comm/TransferSteps.h"
#include "comm/TransferStringIds.h"
#include "model/DocServiceTextIds.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/TransferStates.h"
#include "model/DevicePasswordState.h"
#include "model/ZinkoDoc.h"
#include "sim/SimGateway.h"
#include "sim/SimInstallation.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"

namespace {

class AnlageCommands : public ::testing::Test {
protected:
    void SetUp() override {
        app = StartProgram(&ui, ProgramStart().WithPort(sim.PortPath()));
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        ASSERT_TRUE(doc->IsGatewayConnected());
    }
    void TearDown() override { CloseProgram(app); }
    bool Enabled(int id) {
        app->Frame()->UpdateCommandStates();
        return app->Router().Query(id).Enabled().value_or(false);
    }

    sim::SimGateway sim;
    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
};

TEST_F(AnlageCommands, StatesFollowTheGatewayThePendingBlocksAndTheRunningOperation) {
    EXPECT_TRUE(Enabled(cmd::kReadIn));
    EXPECT_FALSE(Enabled(cmd::kReadReception));  // fewer than two components
    EXPECT_FALSE(Enabled(cmd::kLoadChanges));    // nothing pending
    EXPECT_FALSE(Enabled(cmd::kLoadAll));        // no components
    AddComp(*doc, 16, 60, 60, "Licht").planned = 0;
    AddComp(*doc, 16, 120, 60, "Lüfter").planned = 0;
    doc->comps[0]->pendingMask = loadblocks::kName;
    EXPECT_TRUE(Enabled(cmd::kReadReception));
    EXPECT_TRUE(Enabled(cmd::kLoadChanges));
    EXPECT_TRUE(Enabled(cmd::kLoadAll));
    EXPECT_TRUE(Enabled(cmd::kResetAllDevices));
    SetLoadActive(TestState(), true);
    for (int id : {cmd::kReadIn, cmd::kReadReception, cmd::kLoadChanges, cmd::kLoadAll,
                   cmd::kResetAllDevices}) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
    SetLoadActive(TestState(), false);
    doc->OnDisconnectGateway();
    EXPECT_FALSE(Enabled(cmd::kReadIn));
    EXPECT_FALSE(Enabled(cmd::kLoadChanges));
}

TEST_F(AnlageCommands, ReadInAsksForThePasswordInAMaskedFieldAndItsOptions) {
    QAction* action = app->Frame()->Action(cmd::kReadIn);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), "Einlesen...");
    app->Frame()->UpdateCommandStates();
    bool seen = false;
    std::function<void()> answer = [&] {
        auto* dialog = qobject_cast<CProjectSettingsDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            Soon(answer, 10);  // not up yet
            return;
        }
        seen = true;
        EXPECT_EQ(dialog->objectName(), "174");
        EXPECT_EQ(dialog->Control<QPushButton>(IDOK)->text(), "Einlesen");
        auto* password = dialog->Control<QLineEdit>(CProjectSettingsDlg::kEditPassword);
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        for (int id :
             {CProjectSettingsDlg::kCheckOnlyMatching, CProjectSettingsDlg::kCheckRename}) {
            EXPECT_TRUE(dialog->Control(id)->isVisibleTo(dialog)) << id;
        }
        dialog->Control<QCheckBox>(CProjectSettingsDlg::kCheckOnlyMatching)->click();
        password->setText("Werkstatt");
        dialog->Control<QCheckBox>(CProjectSettingsDlg::kCheckRename)->click();
        dialog->Control<QPushButton>(IDOK)->click();
    };
    Soon(answer);
    action->trigger();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(IsReadInActive(TestState()));
    EXPECT_TRUE(ReadInProcess(TestState()).passwordSelective);
    EXPECT_TRUE(ReadInProcess(TestState()).renameAfterwards);
    // "Während dem Einlesen keine Applikationsdaten laden", left ticked, holds the application
    // data back while the read-in runs.
    EXPECT_EQ(CComp::LoadingMode(TestState()), 1);
    EXPECT_EQ(doc->readInPassword, "Werkstatt");
    EXPECT_NE(doc->progress, nullptr);
    EXPECT_FALSE(Enabled(cmd::kReadIn));

    // The finish: the read-in password does not become the project password, and the project
    // password question that follows is cancelled.
    ui.Answer(IDNO);
    std::function<void()> cancel = [&] {
        auto* dialog = qobject_cast<CProjectSettingsDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            Soon(cancel, 10);
            return;
        }
        dialog->Control<QPushButton>(IDCANCEL)->click();
    };
    Soon(cancel);
    SetAbortRequested(TestState(), true);
    for (int i = 0; i < 6 && (IsReadInActive(TestState()) || ReadInProcess(TestState()).state != 0);
         ++i)
        ReadInStep(*doc);
    EXPECT_FALSE(IsReadInActive(TestState()));
    EXPECT_EQ(doc->progress, nullptr);
    EXPECT_EQ(CComp::LoadingMode(TestState()), 0);
    EXPECT_EQ(doc->readInPassword, "");
    EXPECT_TRUE(app->Frame()->IsFullMenuShown());
}

// With "Während dem Einlesen keine Applikationsdaten laden" cleared, the read-in loads the
// application data that wait, as a load would.
TEST_F(AnlageCommands, ReadInWithTheApplicationDataOptionClearedLoadsThem) {
    bool seen = false;
    std::function<void()> answer = [&] {
        auto* dialog = qobject_cast<CProjectSettingsDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            Soon(answer, 10);
            return;
        }
        seen = true;
        auto* option = dialog->Control<QCheckBox>(CProjectSettingsDlg::kCheckNoAppData);
        EXPECT_TRUE(option->isChecked());
        option->click();
        dialog->Control<QPushButton>(IDOK)->click();
    };
    Soon(answer);
    app->Frame()->UpdateCommandStates();
    app->Frame()->Action(cmd::kReadIn)->trigger();
    ASSERT_TRUE(seen);
    ASSERT_TRUE(IsReadInActive(TestState()));
    EXPECT_FALSE(ReadInProcess(TestState()).noApplicationData);
    EXPECT_EQ(CComp::LoadingMode(TestState()), 0);
}

// The idle work's refresh of the menus after input (a mouse move, say) works the states out again
// only once something happened that could have changed them.
TEST_F(AnlageCommands, TheIdleRefreshWorksTheStatesOutOnlyAfterActivity) {
    AddComp(*doc, 16, 60, 60, "Licht").planned = 0;
    auto loadChangesAfterIdleRefresh = [&] {
        app->Idle().BaseIdle(0);
        return app->Frame()->Action(cmd::kLoadChanges)->isEnabled();
    };
    app->Idle().NoteActivity();
    EXPECT_FALSE(loadChangesAfterIdleRefresh());
    // A change no event brought: the states stand as they were.
    doc->comps[0]->pendingMask = loadblocks::kName;
    EXPECT_FALSE(loadChangesAfterIdleRefresh());
    app->Idle().NoteActivity();
    EXPECT_TRUE(loadChangesAfterIdleRefresh());
}

// Connected and idle, the program sleeps on the gateway's line instead of polling it fifty times a
// second, and wakes at once when the gateway sends something.
TEST_F(AnlageCommands, AnIdleConnectedProgramWaitsOnTheGatewaysLine) {
    int turns = 0;
    const auto poll = app->idleSteps.poll;
    app->idleSteps.poll = [&](CZinkoDoc& d) {
        ++turns;
        poll(d);
    };
    app->Idle().Kick();
    RunLoop(1000);
    EXPECT_GT(turns, 0);
    EXPECT_LT(turns, 15);
    EXPECT_TRUE(app->Idle().Waiting());

    // A frame from the gateway (its battery status) ends the rest: with the rests stretched to a
    // minute, the frame is still taken at once.
    const IdleDriver::WaitPolicy policy = app->Idle().GetWaitPolicy();
    app->Idle().SetWaitPolicy([policy] {
        IdleDriver::Wait wait = policy();
        if (wait.timeoutMs > 0) wait.timeoutMs = 60000;
        return wait;
    });
    RunLoop(400);  // the current rest ends, the long one begins
    ASSERT_TRUE(app->Idle().Waiting());
    const std::size_t logged = doc->messageLog.size();
    sim.SendBatteryStatus();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (doc->messageLog.size() == logged && std::chrono::steady_clock::now() < giveUp) {
        RunLoop(2);
    }
    EXPECT_GT(doc->messageLog.size(), logged);
    app->Idle().SetWaitPolicy(policy);
    app->idleSteps.poll = poll;
}

// "Alle Geräte laden..." stays open without a gateway: it marks every block and says that the
// marks wait for a gateway; with one the load follows and nothing more is said.
TEST_F(AnlageCommands, LoadingAllWithoutAGatewaySaysThatTheMarksWaitForOne) {
    CComp& comp = AddComp(*doc, 16, 60, 60, "Licht");
    comp.planned = 0;
    comp.readMask = loadblocks::kAll;
    comp.pendingMask = 0;
    QAction* action = app->Frame()->Action(cmd::kLoadAll);
    ASSERT_NE(action, nullptr);
    for (const bool connected : {true, false}) {
        SCOPED_TRACE(connected ? "connected" : "without gateway");
        if (!connected) doc->OnDisconnectGateway();
        ui.calls.clear();
        comp.pendingMask = 0;
        ASSERT_TRUE(Enabled(cmd::kLoadAll));
        ui.Answer(IDYES);
        action->trigger();
        std::vector<int> told{transfer_text::kLoadAllQuestion};
        if (!connected) told.push_back(transfer_text::kLoadAllWaitsForGateway);
        EXPECT_EQ(ui.MessageIds(), told);
        EXPECT_NE(comp.pendingMask & loadblocks::kPassword, 0u);  // the marks stay
    }
}

// A project without a password, its device read in without one: "Passwort löschen..." stays
// grey through "Alle Geräte laden...", a save and the reopen, since no
// device holds a password and none is to get one; a project password given offers it.
TEST_F(AnlageCommands, RemovingThePasswordIsGreyWhileThereIsNone) {
    CComp& comp = AddComp(*doc, 16, 60, 60, "Licht");
    comp.planned = 0;
    comp.readMask = loadblocks::kAll;
    comp.parameterImage.assign(64, 0);  // read in: the device has no password
    comp.pendingMask = 0;
    ASSERT_EQ(GetProjectPassword(TestState()), "");
    EXPECT_FALSE(Enabled(cmd::kRemovePassword));
    doc->OnDisconnectGateway();  // the marks of the loads wait
    ui.Answer(IDYES);
    app->Frame()->Action(cmd::kLoadAll)->trigger();
    ASSERT_NE(comp.pendingMask & loadblocks::kPassword, 0u);
    EXPECT_FALSE(Enabled(cmd::kRemovePassword)) << "after \"Alle Geräte laden...\"";

    const std::filesystem::path file = TempFolder() / "r2.vyr";
    ASSERT_TRUE(doc->OnSaveDocument(file));
    ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(file.string())));
    doc = app->Document();
    ASSERT_EQ(doc->comps.size(), 1u);
    EXPECT_FALSE(Enabled(cmd::kRemovePassword)) << "after the reopen";

    SetProjectPassword(TestState(), "geheim");
    EXPECT_TRUE(Enabled(cmd::kRemovePassword));
    SetProjectPassword(TestState(), "");
}

// "Änderungen laden..." with a real device and a planned one waiting: the end says that all was
// loaded into the devices, and names the planned device, whose data wait for a real one, with
// the way to bring them there.
TEST_F(AnlageCommands, TheLoadsEndNamesThePlannedDevicesItCouldNotReach) {
    sim::SimInstallation installation{sim};
    installation.AddDevice(196608u, 16, 7, 0, 7, 1);
    CComp& real = AddComp(*doc, 16, 60, 60, "Licht");
    real.swMajor = 7;
    real.planned = 0;
    real.batteryState = 7;
    real.readMask = loadblocks::kAll;
    real.pendingMask = loadblocks::kName;
    CComp& planned = AddComp(*doc, 16, 160, 60, "Geplant");
    planned.pendingMask = loadblocks::kName;
    ASSERT_NE(planned.planned, 0);
    ui.calls.clear();
    TriggerEnabled(*app->Frame(), cmd::kLoadChanges);
    const auto over = [&] {
        return !IsTransferRunning(TestState()) && !OperationState(TestState()).finishingPending &&
               doc->progress == nullptr;
    };
    for (int turns = 0; turns < 20000 && !over(); ++turns) RunLoop(5);
    ASSERT_TRUE(over());
    EXPECT_EQ(real.pendingMask & loadblocks::kAll, 0u);
    ASSERT_EQ(ui.CountMessages(transfer_text::kAllLoaded), 1);
    for (const auto& call : ui.calls) {
        if (call.stringId != transfer_text::kAllLoaded) continue;
        EXPECT_NE(call.text.find("Alle Daten sind in die Geräte geladen."), std::string::npos);
        EXPECT_NE(call.text.find("'Geplant'"), std::string::npos) << call.text;
        EXPECT_NE(call.text.find("'Virtuelle Geräte...'"), std::string::npos) << call.text;
        EXPECT_EQ(call.text.find("'Licht'"), std::string::npos) << call.text;
    }
}

// Closing the main window during a read-in asks to stop it; the read-in ends, then comes the
// project question, and the program ends with its window and lets the gateway's port go.
TEST_F(AnlageCommands, ClosingDuringAReadInStopsItFirstAndEndsTheProgram) {
    ShowMainWindow(*app);
    app->Frame()->UpdateCommandStates();
    WhenShown<CProjectSettingsDlg>(
        [](CProjectSettingsDlg& dialog) { dialog.Control<QPushButton>(IDOK)->click(); });
    app->Frame()->Action(cmd::kReadIn)->trigger();
    ASSERT_TRUE(IsReadInActive(TestState()));
    RunLoop(200);  // the search is under way
    ASSERT_TRUE(IsReadInActive(TestState()));
    ui.calls.clear();
    ui.Answer(IDYES);  // stop the read-in
    ui.Answer(IDNO);   // and do not save the project
    Soon([this] { app->Frame()->close(); });
    QTimer giveUp;  // a program that does not end fails here instead of hanging
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    giveUp.start(30000);
    EXPECT_EQ(QApplication::exec(), 0);
    giveUp.stop();
    const std::vector<int> told = ui.MessageIds();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), shell_text::kStopTransferToClose);
    EXPECT_EQ(told.back(), docsvc_text::kAskToSave);
    EXPECT_FALSE(IsReadInActive(TestState()));
    EXPECT_EQ(doc->progress, nullptr);
    EXPECT_FALSE(app->Frame()->isVisible());
    EXPECT_TRUE(doc->pathName.empty());  // nothing saved
    EXPECT_FALSE(GatewayIsOpen(TestState()));
}

// Closing during a read-in: "Nein" to the stop leaves it running and the window up; after the
// stop, "Abbrechen" to the project question keeps the window, and the next close asks only
// about the project (no transfer is left to stop) and ends the program.
TEST_F(AnlageCommands, AClosingRefusedOrCancelledDuringAReadInKeepsTheWindowAndTheNextOneEnds) {
    ShowMainWindow(*app);
    app->Frame()->UpdateCommandStates();
    WhenShown<CProjectSettingsDlg>(
        [](CProjectSettingsDlg& dialog) { dialog.Control<QPushButton>(IDOK)->click(); });
    app->Frame()->Action(cmd::kReadIn)->trigger();
    RunLoop(200);  // the search is under way
    ASSERT_TRUE(IsReadInActive(TestState()));
    doc->SetModifiedFlag();

    ui.calls.clear();
    ui.answers.clear();
    ui.Answer(IDNO);  // keep the load
    EXPECT_FALSE(app->Frame()->close());
    RunLoop(300);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{shell_text::kStopTransferToClose});
    EXPECT_TRUE(IsReadInActive(TestState()));
    EXPECT_TRUE(app->Frame()->isVisible());

    ui.calls.clear();
    ui.Answer(IDYES);     // stop it
    ui.Answer(IDCANCEL);  // and then keep the project open
    EXPECT_FALSE(app->Frame()->close());
    const auto giveUpStop = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ui.CountMessages(docsvc_text::kAskToSave) == 0 &&
           std::chrono::steady_clock::now() < giveUpStop) {
        RunLoop(20);
    }
    RunLoop(200);
    EXPECT_FALSE(IsReadInActive(TestState()));
    EXPECT_TRUE(app->Frame()->isVisible());
    EXPECT_EQ(ui.MessageIds().front(), shell_text::kStopTransferToClose);
    EXPECT_EQ(ui.CountMessages(docsvc_text::kAskToSave), 1);
    EXPECT_TRUE(doc->IsModified());

    ui.calls.clear();
    ui.answers.clear();
    ui.Answer(IDNO);  // do not save
    Soon([this] { app->Frame()->close(); });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    giveUp.start(30000);
    EXPECT_EQ(QApplication::exec(), 0);
    giveUp.stop();
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{docsvc_text::kAskToSave});
    EXPECT_FALSE(app->Frame()->isVisible());
    EXPECT_FALSE(GatewayIsOpen(TestState()));
}

}  // namespace
