// What the user sees at a transfer's start and end: the menus and the toolbar follow at once,
// without waiting for the mouse, and the question of a close during a transfer stands in front
// of the progress window.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QToolBar>
#include <QWindow>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/TransferProgress.h"
#include "model/TransferStates.h"
#include "model/ZinkoDoc.h"
#include "sim/SimGateway.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"

namespace transfer_end {

class TransferEnd : public ::testing::Test {
protected:
    void SetUp() override {
        app = StartProgram(&ui, ProgramStart().WithPort(sim.PortPath()));
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        ShowMainWindow(*app);
        ASSERT_TRUE(doc->IsGatewayConnected());
    }
    void TearDown() override { CloseProgram(app); }
    bool ButtonEnabled(int id) const {
        QToolBar* bar = app->Frame()->ToolBar();
        return bar->widgetForAction(app->Frame()->Action(id))->isEnabled();
    }
    // Idle turns after the first of a burst, until the condition holds after one of them.
    bool TurnUntil(const std::function<bool()>& done) {
        for (int turn = 0; turn < 2000; ++turn) {
            app->OnIdle(1);
            QApplication::processEvents();
            if (done()) return true;
        }
        return false;
    }

    sim::SimGateway sim;
    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
};

// A load armed for the idle steps (as the plan's menus arm one) starts and ends with no input: in
// the very turn where it starts the toolbar greys "Einlesen", in the turn where it ends it offers
// it again. The turns are driven here as the idle driver drives them while nothing happens.
TEST_F(TransferEnd, TheToolbarFollowsTheStartAndTheEndOfATransferWithoutInput) {
    constexpr std::uint32_t kId = 196608;  // no such device answers: the load goes on
    CComp& light = AddComp(*doc, 16, 100, 100, "Licht");
    ASSERT_EQ(light.id, kId);
    light.planned = 0;
    light.swMajor = 7;
    light.batteryState = 7;
    light.readMask = loadblocks::kAll;
    light.pendingMask = loadblocks::kName;  // its name
    app->Frame()->UpdateCommandStates();
    ASSERT_TRUE(ButtonEnabled(cmd::kReadIn));
    app->Idle().Stop();

    doc->selection.assign({&light});
    doc->singleTarget = &light;
    doc->deferredLoadRequest = 1;
    EXPECT_TRUE(TurnUntil([] { return IsLoadActive(TestState()); }));
    EXPECT_FALSE(ButtonEnabled(cmd::kReadIn));
    EXPECT_TRUE(app->Frame()->Action(cmd::kLoadChanges)->isChecked());

    // Ended as the window's "Abbrechen" ends it, but without the click.
    SetAbortRequested(TestState(), true);
    EXPECT_TRUE(
        TurnUntil([this] { return !IsLoadActive(TestState()) && doc->progress == nullptr; }));
    EXPECT_TRUE(ButtonEnabled(cmd::kReadIn));
    EXPECT_FALSE(app->Frame()->Action(cmd::kLoadChanges)->isChecked());
}

// The program's own message boxes (no scripted answers): the close question during a load is a
// child of the progress window, so that it opens in front of it.
TEST(TransferEndQuestion, ClosingDuringATransferAsksInFrontOfTheProgressWindow) {
    sim::SimGateway sim;  // the start connects without a message
    auto app = StartProgram(nullptr, ProgramStart().WithPort(sim.PortPath()));
    ASSERT_NE(app, nullptr);
    CZinkoDoc* doc = app->Document();
    ShowMainWindow(*app);
    app->Idle().Stop();  // no load step runs: the window stands for a load
    OperationState(TestState()).phase = OperationPhase::Mains;
    doc->StartProgressDialog();
    SetLoadActive(TestState(), true);
    ASSERT_NE(doc->progress, nullptr);
    QWidget* progress = dynamic_cast<QWidget*>(&doc->progress->Window());
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(progress->isVisible());

    bool asked = false;
    WhenShown<QMessageBox>([&](QMessageBox& box) {
        asked = true;
        EXPECT_EQ(box.parentWidget(), progress);
        ASSERT_NE(box.windowHandle(), nullptr);
        EXPECT_EQ(box.windowHandle()->transientParent(), progress->windowHandle());
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == "&Nein") button->click();  // the load goes on
        }
    });
    EXPECT_FALSE(app->Frame()->close());
    EXPECT_TRUE(asked);
    EXPECT_TRUE(app->Frame()->isVisible());
    SetLoadActive(TestState(), false);
    doc->CloseProgressDialog();
    CloseProgram(app);
}

}  // namespace transfer_end
