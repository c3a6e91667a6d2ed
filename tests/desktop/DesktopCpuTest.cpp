// A waiting program uses no processor time: left idle, or with a pick waiting for its click.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include "AppTestSupport.h"
#include "DesktopSupport.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "support/ScriptedUi.h"

namespace {

class DesktopCpu : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DESKTOP();
        app = StartProgram(&ui);
        ASSERT_NE(app, nullptr);
        ShowMainWindow(*app);
        plan = app->Frame()->View()->Plan();
        ASSERT_TRUE(ProcessUntil([&] { return plan->isVisible(); }));
    }
    void TearDown() override { Modes() = PlanModes{}; }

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

}  // namespace
