// A waiting program uses no processor time: left idle, with a pick waiting for its click, with a
// read-in waiting for answers and with a monitor open on a quiet radio.

#include <gtest/gtest.h>

#include <set>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "AppTestSupport.h"
#include "DesktopSupport.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/GatewayPort.h"
#include "comm/LinkSettings.h"
#include "model/LongOperations.h"
#include "model/ZinkoDoc.h"
#include "sim/SimGateway.h"
#include "support/OperationStates.h"
#include "support/ScriptedUi.h"
#include "app/OptionsDialogs.h"

namespace {

class DesktopCpu : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DESKTOP();
        app = StartProgram(&ui);
        ASSERT_NE(app, nullptr);
        Show();
    }
    void TearDown() override { Modes() = PlanModes{}; }

    void Show() {
        ShowMainWindow(*app);
        plan = app->Frame()->View()->Plan();
        ASSERT_TRUE(ProcessUntil([&] { return plan->isVisible(); }));
    }

    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CPlanListCtrl* plan = nullptr;
};

TEST_F(DesktopCpu, IdleProgramSleeps) {
    EXPECT_LT(CpuSecondsIdle(), kMaxWaitingCpuSecondsPerSecond);
}

// "Projekt-Notiz" waits for the click on the plan; the user has gone for a coffee.
TEST_F(DesktopCpu, PickWaitingForItsClickSleeps) {
    app->Frame()->UpdateCommandStates();
    QAction* action = app->Frame()->Action(cmd::kInsertNote);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    bool waited = false;
    const double cpu = CpuSecondsDuringWait(
        [&] { action->trigger(); },
        [&] {
            waited = Modes().placement;
            QTest::keyClick(plan, Qt::Key_Escape);
        });
    EXPECT_TRUE(waited) << "the pick was not waiting";
    EXPECT_LT(cpu, kMaxWaitingCpuSecondsPerSecond);
}

// With the simulated gateway connected.
class DesktopCpuWithGateway : public DesktopCpu {
protected:
    void SetUp() override {
        REQUIRE_DESKTOP();
        WriteSettings(0);
        UseGatewayPort(sim.PortPath());
        Modes() = PlanModes{};
        app = std::make_unique<CZinkoApp>(&ui);
        app->showMainWindow = false;
        ASSERT_TRUE(app->InitInstance({}));
        Show();
        if (!GatewayIsOpen()) app->Document()->OnConnectGateway();
        ASSERT_TRUE(ProcessUntil([] { return GatewayIsOpen(); }));
    }
    void TearDown() override {
        if (IsTransferRunning()) {
            SetAbortRequested(true);
            ProcessUntil([] { return !IsTransferRunning(); }, 30000);
            SetAbortRequested(false);
        }
        // The read-in left waiting for answers goes with the program; its state must not reach
        // the next test's idle turns.
        EndAllOperations();
        app.reset();
        GatewayClosePort();
        DesktopCpu::TearDown();
    }

    sim::SimGateway sim;
};

// A read-in searches the radio where no device answers: it waits for answers.
TEST_F(DesktopCpuWithGateway, ReadInWaitingForAnswersSleeps) {
    // The read-in's first question, the project's settings, is taken as it stands.
    WhenShown<CProjectSettingsDlg>([](CProjectSettingsDlg& dialog) { dialog.Control<QPushButton>(IDOK)->click(); });
    TriggerEnabled(*app->Frame(), cmd::kReadIn);
    ASSERT_TRUE(ProcessUntil([] { return IsReadInActive(); }));
    EXPECT_LT(CpuSecondsIdle(), kMaxWaitingCpuSecondsPerSecond);
    EXPECT_TRUE(IsReadInActive());
}

// "Aufzeichnen..." open, and nothing on the radio: once its window is up and has the focus, it has
// nothing to do until a frame comes, so over a stretch of seconds it uses a small part of what
// any waiting program may.
TEST_F(DesktopCpuWithGateway, MonitorWithoutTrafficSleeps) {
    constexpr int kStretchMs = 3000;
    constexpr double kMaxCpuSecondsPerSecond = kMaxWaitingCpuSecondsPerSecond / 60;
    constexpr int kGuardMs = 20000;  // a failure guard only
    std::set<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) before.insert(w);
    }
    const auto opened = [&]() -> QWidget* {
        if (QWidget* modal = QApplication::activeModalWidget()) return modal;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && !before.count(w) && !qobject_cast<QMenu*>(w)) return w;
        }
        return nullptr;
    };
    QWidget* monitor = nullptr;
    bool ended = false;
    double begin = -1;
    double end = -1;
    QEventLoop open;
    const auto finish = [&] {
        if (monitor) monitor->close();
        ended = true;
        open.quit();
    };
    // Looks for the window until the window manager has given it the focus; the stretch begins
    // once the events of its opening are handled. The timers go with the test.
    QTimer settled;
    QTimer stretch;
    QTimer guard;
    stretch.setSingleShot(true);
    guard.setSingleShot(true);
    QTimer::connect(&settled, &QTimer::timeout, [&] {
        QWidget* window = opened();
        if (!window || QApplication::activeWindow() != window) return;
        settled.stop();
        monitor = window;
        stretch.start(0);
    });
    QTimer::connect(&stretch, &QTimer::timeout, [&] {
        if (begin < 0) {
            begin = ProcessCpuSeconds();
            stretch.start(kStretchMs);
            return;
        }
        end = ProcessCpuSeconds();
        finish();
    });
    QTimer::connect(&guard, &QTimer::timeout, [&] { finish(); });
    settled.start(50);
    guard.start(kGuardMs);
    TriggerEnabled(*app->Frame(), cmd::kRecord);
    if (!ended) open.exec();  // a window of its own: the program runs on
    ASSERT_NE(monitor, nullptr) << "no monitor window got the focus";
    ASSERT_GE(end, 0) << "the stretch did not end";
    EXPECT_LT(end - begin, kMaxCpuSecondsPerSecond * kStretchMs / 1000) << "CPU seconds used";
}

}  // namespace
