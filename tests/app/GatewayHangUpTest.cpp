// A serial gateway that hangs up while the program is connected (cable pulled, adapter gone):
// the interface closes as a removed USB gateway's does, the gateway commands show it at once, and
// "Verbinden" connects again once the gateway is back. Run against the simulated gateway behind a
// pseudo-terminal, whose end closes the line as an unplugged adapter does.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>

#include "AppTestSupport.h"
#include "app/AppSettings.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/OptionsDialogs.h"
#include "app/TransferProgressDlg.h"
#include "app/ZinkoApp.h"
#include "comm/Gateway.h"
#include "comm/GatewayPort.h"
#include "comm/LinkSettings.h"
#include "model/Comp.h"
#include "model/LongOperations.h"
#include "model/TransferStates.h"
#include "sim/SimGateway.h"
#include "support/ScriptedUi.h"

namespace {

constexpr std::uint8_t kIdentifyCommand = 0x0B;  // the first command of every connect try

// Runs the event loop until `done` holds; false when it still does not after `ms`.
bool RunUntil(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        RunLoop(5);
    }
    return true;
}

class GatewayHangUp : public ::testing::Test {
protected:
    void SetUp() override {
        savedTiming = CurrentGatewayTiming();
        CurrentGatewayTiming().serialSettleMs = 20;
        WriteSettings(0);
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "zinko", "Tarvo RF-System")
            .setValue("zinko/com", QString::fromStdString(gateway->PortPath()));
    }
    void TearDown() override {
        app.reset();
        GatewayClosePort();
        CurrentGatewayTiming() = savedTiming;
    }

    void Start() {
        app = std::make_unique<CZinkoApp>(&ui);
        app->showMainWindow = false;
        ASSERT_TRUE(app->InitInstance({}));
    }
    bool Enabled(int id) const { return app->Frame()->Action(id)->isEnabled(); }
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

    GatewayTiming savedTiming;
    ScriptedUi ui;
    std::unique_ptr<sim::SimGateway> gateway = std::make_unique<sim::SimGateway>();
    std::unique_ptr<CZinkoApp> app;
};

TEST_F(GatewayHangUp, ClosesTheInterfaceShowsItAtOnceAndConnectsAgainInOneGo) {
    Start();
    ASSERT_TRUE(GatewayIsOpen());
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }, 1000));

    // Nothing but the hang-up itself can close the interface here: no command is waiting for
    // an answer that could time out.
    gateway.reset();
    EXPECT_TRUE(RunUntil([&] { return ShowsClosed(); }, 10000))
        << "the gateway commands still show a connected gateway";
    EXPECT_FALSE(GatewayIsOpen());
    EXPECT_TRUE(ui.MessageIds().empty());

    // The gateway comes back (under a new device name, as a re-plugged adapter may).
    gateway = std::make_unique<sim::SimGateway>();
    Program().com = gateway->PortPath();
    PublishProgramSettings(Program());
    app->Frame()->UpdateCommandStates();
    app->Frame()->Action(cmd::kConnectGateway)->trigger();
    EXPECT_TRUE(GatewayIsOpen());
    EXPECT_EQ(gateway->CommandCount(kIdentifyCommand), 1);
    EXPECT_TRUE(ui.MessageIds().empty());
    emit app->Frame()->Popup("&Gateway")->aboutToShow();
    EXPECT_TRUE(ShowsConnected());
}

// The Gateway menu opened and its entries clicked with the mouse, while the idle turns poll the
// connected gateway: each entry sends its frames.
TEST_F(GatewayHangUp, TheGatewayMenusEntriesTakeMouseClicksWhileTheGatewayIsPolled) {
    CurrentGatewayTiming().resetPauseMs = 20;
    Start();
    ShowMainWindow(*app);
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }, 1000));
    QMenuBar* bar = app->Frame()->menuBar();
    QMenu* menu = app->Frame()->Popup("&Gateway");
    ASSERT_NE(menu, nullptr);
    auto clickEntry = [&](const QString& text) {
        const QPoint title = bar->actionGeometry(menu->menuAction()).center();
        Mouse(bar, QEvent::MouseButtonPress, title, Qt::LeftButton, Qt::LeftButton);
        Mouse(bar, QEvent::MouseButtonRelease, title, Qt::LeftButton, Qt::NoButton);
        ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); }, 2000)) << "menu not open";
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
    EXPECT_TRUE(RunUntil([&] { return gateway->State().resetCount == 1; }, 3000));
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }, 3000));
    clickEntry("Trennen");
    EXPECT_TRUE(RunUntil([&] { return !GatewayIsOpen(); }, 3000));
    EXPECT_EQ(gateway->State().radioMode, 0);
    ASSERT_TRUE(RunUntil([&] { return ShowsClosed(); }, 3000));
    const int identifies = gateway->CommandCount(kIdentifyCommand);
    clickEntry("Verbinden");
    EXPECT_TRUE(RunUntil([&] { return GatewayIsOpen(); }, 3000));
    EXPECT_EQ(gateway->CommandCount(kIdentifyCommand), identifies + 1);
    EXPECT_TRUE(ui.MessageIds().empty());
}

// A read-in that holds the application data back, given up with one click on "Abbrechen" after the
// gateway went: it runs to its end without further input, and the loading mode ends with it, so
// that a later load writes every pending block again. (The idle turns stop with the gateway, so
// the read-in's end now takes one step per mouse move or key.)
TEST_F(GatewayHangUp, AReadInEndedByTheGatewaysLossEndsItsLoadingMode) {
    Start();
    ASSERT_TRUE(RunUntil([&] { return ShowsConnected(); }, 1000));
    bool seen = false;
    WhenUp<CProjectSettingsDlg>(
        [](CProjectSettingsDlg& d) {
            EXPECT_TRUE(d.Control<QCheckBox>(CProjectSettingsDlg::kCheckNoAppData)->isChecked());
            d.Control<QPushButton>(IDOK)->click();
        },
        &seen);
    app->Frame()->UpdateCommandStates();
    app->Frame()->Action(cmd::kReadIn)->trigger();
    ASSERT_TRUE(seen);
    ASSERT_TRUE(IsReadInActive());
    EXPECT_EQ(CComp::LoadingMode(), 1);

    // Whatever the end asks (the project password) is cancelled.
    std::function<void()> cancel = [&] {
        if (auto* modal = QApplication::activeModalWidget()) {
            if (auto* d = qobject_cast<CProjectSettingsDlg*>(modal)) {
                d->Control<QPushButton>(IDCANCEL)->click();
            }
        }
        if (IsReadInActive()) Soon(cancel, 10);
    };
    Soon(cancel);
    gateway.reset();
    EXPECT_TRUE(RunUntil([&] { return ShowsClosed(); }, 10000));
    RunLoop(500);
    EXPECT_TRUE(IsReadInActive());
    // The user gives up on the read-in: "Abbrechen" of its window.
    QPushButton* abort = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!qobject_cast<CTransferProgressDlg*>(window)) continue;
        for (auto* button : window->findChildren<QPushButton*>()) {
            if (button->text().remove('&') == "Abbrechen" && button->isVisible()) abort = button;
        }
    }
    ASSERT_NE(abort, nullptr);
    // A real press and release: input, as the user's click is.
    const QPoint middle = abort->rect().center();
    LeftMouse(abort, QEvent::MouseButtonPress, middle, Qt::LeftButton);
    LeftMouse(abort, QEvent::MouseButtonRelease, middle, Qt::NoButton);
    ASSERT_TRUE(IsAbortRequested());
    EXPECT_TRUE(RunUntil([&] { return !IsReadInActive(); }, 10000))
        << "read-in state " << ReadInProcess().state << ", modal "
        << (QApplication::activeModalWidget()
                ? QApplication::activeModalWidget()->metaObject()->className()
                : "none");
    EXPECT_EQ(CComp::LoadingMode(), 0);
}

}  // namespace
