// The status bar of the main window at the size it opens at on the screen: what stays told until
// its state ends stays whole beside the panes, also while a command's prompt shows: a gateway lost
// while nothing ran and a device in test operation (which the close question names too). A line
// drawn from a two-channel sensor tells which channel it takes, and the connection takes that one.
// Run under openbox with the simulated gateway behind its pseudo-terminal.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

#include <memory>
#include <string>

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "DesktopSupport.h"
#include "app/CommandIds.h"
#include "app/DocCommands.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ShellStrings.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/GatewayStringIds.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "sim/SimGateway.h"
#include "support/OperationStates.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "tools/TestOperationDlg.h"
#include "ui/Commands.h"
#include "support/TestServices.h"

namespace desktop_status_bar {
namespace {

constexpr int kGuardMs = 20000;  // a failure guard only, never a measure
using namespace shell_text;

class DesktopStatusBar : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DESKTOP();
        // Lines are drawn without a radio route; the main window opens at its size on this screen.
        app = StartProgram(&ui, ProgramStart().WithPort(Port()).WithConnectMode(2).Shown());
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        frame = app->Frame();
        ASSERT_TRUE(
            RunUntil([&] { return frame->isVisible() && GatewayIsOpen(TestState()); }, kGuardMs));
    }
    void TearDown() override {
        if (doc) {
            for (const auto& comp : doc->comps) comp->testActive = 0;
            doc->SetModifiedFlag(false);
        }
        CloseProgram(app);
    }

    // The port the settings name for the gateway.
    virtual std::string Port() { return gateway->StablePath(); }

    // The pane shows, lies inside the window and has room for its whole text.
    void ExpectWhole(const QLabel* pane, const std::string& what) const {
        SCOPED_TRACE(what);
        ASSERT_TRUE(pane->isVisible()) << "hidden";
        const QRect inWindow(pane->mapTo(frame, QPoint(0, 0)), pane->size());
        EXPECT_TRUE(frame->rect().contains(inWindow)) << "outside the window";
        EXPECT_LE(pane->fontMetrics().horizontalAdvance(pane->text()), pane->contentsRect().width())
            << "cut: " << pane->text().toStdString();
    }
    // The pane of the prompts, which shows "Drücken Sie F1, um Hilfe zu erhalten." while no
    // command's prompt shows.
    const QLabel* PromptPane() const {
        for (const QLabel* pane : frame->statusBar()->findChildren<QLabel*>()) {
            if (pane->text() == frame->IdlePrompt()) return pane;
        }
        return nullptr;
    }
    // The idle prompt and the lost gateway's line both whole, in the window as it opened and
    // maximised.
    void ExpectPromptAndLineWhole(const std::string& what) {
        for (const bool maximised : {false, true}) {
            SCOPED_TRACE(maximised ? "maximised" : "as opened");
            if (maximised) {
                frame->showMaximized();
                ASSERT_TRUE(RunUntil([&] { return frame->isMaximized(); }, kGuardMs));
                RunLoop(300);
            }
            frame->statusBar()->clearMessage();  // no command's prompt shows
            const QLabel* prompt = PromptPane();
            ASSERT_NE(prompt, nullptr);
            ExpectWhole(prompt, what + ": the idle prompt");
            ExpectWhole(frame->GatewayLossPane(), what + ": the lost gateway's line");
        }
    }
    // A command's prompt in the status bar, as hovering its menu entry shows it.
    void HoverEntry(int command) const {
        QAction* action = frame->Action(command);
        ASSERT_NE(action, nullptr);
        for (QMenu* menu : frame->findChildren<QMenu*>()) {
            if (menu->actions().contains(action)) emit menu->hovered(action);
        }
        EXPECT_EQ(frame->statusBar()->currentMessage(), action->statusTip());
    }
    std::string Text(int id, const std::string& argument) const {
        return Format(LoadString(id), argument);
    }

    ScriptedUi ui;
    std::unique_ptr<sim::SimGateway> gateway = std::make_unique<sim::SimGateway>();
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
    CMainFrame* frame = nullptr;
};

// Nothing runs when the gateway goes: the short line names the port and "Verbinden", whole, until
// the gateway is connected again, also under the longest prompts; the whole text is its tip.
TEST_F(DesktopStatusBar, AGatewayLostWhileNothingRanStaysToldWhole) {
    gateway->Unplug();
    ASSERT_TRUE(RunUntil([&] { return frame->GatewayLossPane()->isVisible(); }, kGuardMs));
    const std::string port = gateway->StablePath();
    // The port by its path, or by the last part of it where the whole path has no room beside
    // the idle prompt and the other panes.
    const std::string line = frame->GatewayLossLine().toStdString();
    EXPECT_TRUE(line == Text(kGatewayLostPane, port) ||
                line == Text(kGatewayLostPane, QFileInfo(QString::fromStdString(port))
                                                   .fileName()
                                                   .toStdString()))
        << line;
    EXPECT_EQ(frame->GatewayLossPane()->toolTip().toStdString(),
              Text(gateway_text::kConnectionLostIdle, port));
    ExpectWhole(frame->GatewayLossPane(), "lost");
    Snapshot(frame, "status_gateway_lost");
    for (int command : {cmd::kConnectGateway, cmd::kReadIn, cmd::kLoadAll}) {
        HoverEntry(command);
        ExpectWhole(frame->GatewayLossPane(), "under the prompt of " + std::to_string(command));
    }
    RunLoop(300);
    ExpectWhole(frame->GatewayLossPane(), "a while later");
    ExpectPromptAndLineWhole("lost");
}

// A gateway's port as Linux names a USB adapter for good (/dev/serial/by-id/...): a long name.
class DesktopStatusBarLongPort : public DesktopStatusBar {
protected:
    std::string Port() override {
        const std::string link =
            QDir(linkDir.path()).filePath("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0").toStdString();
        if (::symlink(gateway->StablePath().c_str(), link.c_str()) != 0) ADD_FAILURE() << link;
        return link;
    }
    QTemporaryDir linkDir;
};

// The lost gateway's line with such a port stays whole, and the window stays on the screen.
TEST_F(DesktopStatusBarLongPort, AGatewayLostOnALongPortNameStaysToldWholeOnTheScreen) {
    gateway->Unplug();
    ASSERT_TRUE(RunUntil([&] { return frame->GatewayLossPane()->isVisible(); }, kGuardMs));
    // The adapter's name, by both its ends where it has no room whole.
    const std::string line = frame->GatewayLossLine().toStdString();
    EXPECT_NE(line.find("( usb-FT"), std::string::npos) << line;
    EXPECT_NE(line.find("port0 )"), std::string::npos) << line;
    HoverEntry(cmd::kConnectGateway);
    RunLoop(300);
    ExpectWhole(frame->GatewayLossPane(), "lost");
    const QRect onScreen = FrameOnScreen(frame);
    EXPECT_TRUE(ScreenRect().contains(onScreen))
        << "window " << onScreen.x() << "," << onScreen.y() << " " << onScreen.width() << "x"
        << onScreen.height() << " on a screen " << ScreenRect().width() << " wide";
    const QRect pane(frame->GatewayLossPane()->mapToGlobal(QPoint(0, 0)),
                     frame->GatewayLossPane()->size());
    EXPECT_TRUE(ScreenRect().contains(pane)) << "the pane reaches past the screen";
    Snapshot(frame, "status_gateway_lost_long_port");
    ExpectPromptAndLineWhole("lost on a long port name");
}

// A project password given while the gateway is away widens the password pane beside the line
// ("Projekt-Passwort gesetzt" is longer than "Kein Projekt-Passwort"): the line stays whole.
TEST_F(DesktopStatusBarLongPort, AGatewayLossLineStaysWholeWhenThePasswordPaneWidens) {
    gateway->Unplug();
    ASSERT_TRUE(RunUntil([&] { return frame->GatewayLossPane()->isVisible(); }, kGuardMs));
    RunLoop(300);
    ExpectWhole(frame->GatewayLossPane(), "lost");
    const QString before = frame->PasswordPaneText();
    SetProjectPassword(TestState(), "geheim");
    frame->UpdateCommandStates();  // as the turn after "Passwort definieren..." does
    const bool widened = RunUntil([&] { return frame->PasswordPaneText() != before; }, kGuardMs);
    RunLoop(300);
    SetProjectPassword(TestState(), "");
    ASSERT_TRUE(widened) << before.toStdString();
    ExpectWhole(frame->GatewayLossPane(), "beside the password pane");
    // Nor is another pane pushed out of the window for it.
    for (QLabel* pane : frame->statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (pane->isHidden()) continue;
        const QRect inWindow(pane->mapTo(frame, QPoint(0, 0)), pane->size());
        EXPECT_TRUE(frame->rect().contains(inWindow)) << pane->text().toStdString();
    }
}

// A device in test operation is named in the status bar while it runs, whole, also under a
// prompt; closing the program asks about it first ("Nein" keeps both running), and the line goes
// with the test operation.
TEST_F(DesktopStatusBar, ATestOperationIsShownWhileItRunsAndTheCloseQuestionNamesIt) {
    CComp& actuator = AddComp(*doc, 16, 100, 100, "Licht Flur");
    gateway->AddDevice(actuator.id);
    frame->View()->UpdateAllViews();
    WhenShown<CTestOperationDlg>(
        [](CTestOperationDlg& settings) { settings.Control<QPushButton>(IDOK)->click(); });
    frame->View()->Plan()->OnTestOperation(actuator);
    ASSERT_EQ(actuator.testActive, 1);
    const std::string line = Text(kTestOperationPane, "Licht Flur");
    ASSERT_TRUE(RunUntil([&] { return frame->TestOperationPane()->text().toStdString() == line; },
                         kGuardMs));
    ExpectWhole(frame->TestOperationPane(), "running");
    HoverEntry(cmd::kRecord);
    ExpectWhole(frame->TestOperationPane(), "under a prompt");
    Snapshot(frame, "status_test_operation");

    ui.calls.clear();
    ui.Answer(IDNO);
    frame->close();
    EXPECT_TRUE(frame->isVisible()) << "closed without a question";
    ASSERT_EQ(ui.MessageIds(), std::vector<int>{kCloseEndsTestOperation});
    EXPECT_EQ(ui.calls.back().text, Text(kCloseEndsTestOperation, "Licht Flur"));
    EXPECT_EQ(actuator.testActive, 1);

    frame->View()->Plan()->OnEndTestOperation(actuator);
    EXPECT_TRUE(RunUntil([&] { return frame->TestOperationPane()->isHidden(); }, kGuardMs));
}

// In connection mode a line from the left half of a temperature sensor's icon takes channel A,
// from the right half channel B: the status bar says which while the line is drawn, and the
// sensor's target table holds the connection in that channel afterwards.
TEST_F(DesktopStatusBar, ALineFromATwoChannelSensorTellsItsChannel) {
    CComp& sensor = AddComp(*doc, 23, 100, 100, "Temp Büro");
    CComp& actuator = AddComp(*doc, 16, 400, 100, "Licht");
    frame->View()->UpdateAllViews();
    static_cast<CDocCommands*>(app->Router().Target(CommandRouter::Document))
        ->ToggleConnectionMode();
    ASSERT_TRUE(Modes(TestState()).connection);
    CPlanListCtrl* plan = frame->View()->Plan();
    int from = -1;
    int to = -1;
    ASSERT_TRUE(plan->FindItemByCompId(sensor.id, &from));
    ASSERT_TRUE(plan->FindItemByCompId(actuator.id, &to));
    const QPoint middle = plan->ItemIconRect(from).center();
    const QPoint target = plan->ItemIconRect(to).center();
    const struct {
        int channel;
        QPoint at;
        int told;
    } cases[] = {{0, middle - QPoint(8, 0), kLineFromChannelA},
                 {1, middle + QPoint(8, 0), kLineFromChannelB}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        LeftMouse(plan, QEvent::MouseButtonPress, c.at, Qt::LeftButton);
        LeftMouse(plan, QEvent::MouseMove, (c.at + target) / 2, Qt::LeftButton);
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), Text(c.told, "Temp Büro"));
        if (c.channel == 1) Snapshot(frame, "status_line_channel_b");
        LeftMouse(plan, QEvent::MouseMove, target, Qt::LeftButton);
        LeftMouse(plan, QEvent::MouseButtonRelease, target, Qt::NoButton);
        EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
        ASSERT_TRUE(sensor.HasTarget(c.channel)) << "not connected in its channel";
        EXPECT_EQ(sensor.targetEntries[static_cast<std::size_t>(c.channel)]->AdressTarget,
                  actuator.id);
    }
}

}  // namespace
}  // namespace desktop_status_bar
