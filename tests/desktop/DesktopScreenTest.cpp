// A message box asked for by a program started while the X server has no active output (a
// laptop with its lid shut, a monitor switched off, a session started before the display) waits for
// a screen and shows once one is there. The test takes the display's output away and gives it back
// with xrandr, as the display's own settings would.

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>

#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include "DesktopSupport.h"
#include "app/MainFrame.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "platform/Ui.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "ui/QtUi.h"
#include "ui/UiState.h"

namespace desktop_screen {
namespace {

constexpr char kBoxTitle[] = "Bildschirmprobe";
constexpr char kAskingLine[] = "asking";
constexpr char kShownLine[] = "shown";
// Set for the second copy of this program that the test starts without a screen.
constexpr char kChildVariable[] = "ZK_DESKTOP_SCREEN_CHILD";

// The X server's first connected output, as xrandr names it.
QString ConnectedOutput() {
    const QString report = QString::fromStdString(RunTool("xrandr", {"--query"}));
    const auto found =
        QRegularExpression(R"(^(\S+) connected)", QRegularExpression::MultilineOption)
            .match(report);
    return found.hasMatch() ? found.captured(1) : QString();
}

// The size of an X window as xdotool reports it; empty when it could not.
QSize WindowSize(const QString& window) {
    const QString report =
        QString::fromStdString(RunTool("xdotool", {"getwindowgeometry", window}));
    const auto found = QRegularExpression(R"(Geometry: (\d+)x(\d+))").match(report);
    return found.hasMatch() ? QSize(found.captured(1).toInt(), found.captured(2).toInt()) : QSize();
}

// Qt learns of the outputs when it starts: a program started without one gets a placeholder
// screen of no size, which a program that loses its output later does not. So the box is asked
// for by a second copy of this test program, started while the output is away.
class DesktopScreen : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DESKTOP();
        output = ConnectedOutput();
        ASSERT_FALSE(output.isEmpty()) << "xrandr (x11-xserver-utils) names no connected output";
        size = QGuiApplication::primaryScreen()->geometry().size();
    }
    void TearDown() override {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
        }
        if (!output.isEmpty()) GiveOutputBack();
    }

    // Keeps the screen's size: without an output xrandr would shrink it, which Xvfb refuses.
    void TakeOutputAway() {
        const QString fb = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        RunTool("xrandr", {"--output", output, "--off", "--fb", fb});
        ASSERT_EQ(RunTool("xrandr", {"--listmonitors"}).rfind("Monitors: 0", 0), 0u);
    }
    void GiveOutputBack() { RunTool("xrandr", {"--output", output, "--auto"}); }

    // Starts the second copy with its part `test`; returns the line it said once it got there
    // (it starts with `line`).
    QString StartChild(const char* test, const char* line) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kChildVariable, "1");
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=DesktopScreen.%1").arg(test)});
        EXPECT_TRUE(child.waitForStarted(60000));
        QString said;
        EXPECT_TRUE(ProcessUntil(
            [&] {
                while (child.canReadLine()) {
                    const QString next = QString::fromUtf8(child.readLine()).trimmed();
                    if (next.startsWith(line)) said = next;
                }
                return !said.isEmpty() || child.state() == QProcess::NotRunning;
            },
            120000));
        EXPECT_EQ(child.state(), QProcess::Running) << "the second program ended before " << line;
        return said;
    }

    QString output;
    QSize size;
    QProcess child;
};

// The box is asked for with no screen (as the welcome at a first start, before the main window):
// once the output is back, the box shows and the user answers it.
TEST_F(DesktopScreen, BoxAskedForWithoutScreenShowsOnceTheScreenIsBack) {
    TakeOutputAway();
    if (HasFatalFailure()) return;
    if (StartChild("ChildAsksWithABox", kAskingLine).isEmpty()) return;
    GiveOutputBack();
    // xdotool waits until the window is mapped; a box that never maps leaves it waiting.
    const std::string found = RunTool(
        "xdotool", {"search", "--sync", "--onlyvisible", "--name", QString("^%1$").arg(kBoxTitle)});
    ASSERT_FALSE(found.empty()) << "the box never showed after the screen came back";
    const QString box = QString::fromStdString(found).split('\n').first();
    RunTool("xdotool", {"windowactivate", "--sync", box, "key", "--window", box, "Return"});
    ASSERT_TRUE(ProcessUntil([&] { return child.state() == QProcess::NotRunning; }, 120000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

// The second program's part; skipped in an ordinary run.
TEST_F(DesktopScreen, ChildAsksWithABox) {
    if (!qEnvironmentVariableIsSet(kChildVariable)) {
        output.clear();
        GTEST_SKIP() << "run by BoxAskedForWithoutScreenShowsOnceTheScreenIsBack";
    }
    output.clear();
    // Said from within the box's own wait, once the box is asked for.
    QTimer::singleShot(0, [] {
        std::printf("%s\n", kAskingLine);
        std::fflush(stdout);
    });
    EXPECT_EQ(QtUi::ShowBox(UiStateOf(TestState()), nullptr, kBoxTitle, "Willkommen",
                            MB_OK | MB_ICONINFORMATION),
              IDOK);
}

// The program started with no screen shows its main window once the output is back.
TEST_F(DesktopScreen, MainWindowOfAProgramStartedWithoutScreenShowsOnceTheScreenIsBack) {
    TakeOutputAway();
    if (HasFatalFailure()) return;
    const QString said = StartChild("ChildShowsItsMainWindow", kShownLine);
    if (said.isEmpty()) return;
    const QString title = said.mid(static_cast<int>(std::strlen(kShownLine)) + 1);
    GiveOutputBack();
    // xdotool waits until the window is mapped; a window that never maps leaves it waiting.
    const std::string found =
        RunTool("xdotool", {"search", "--sync", "--onlyvisible", "--name",
                            QString("^%1$").arg(QRegularExpression::escape(title))});
    EXPECT_FALSE(found.empty()) << "the main window never showed after the screen came back";
    if (!found.empty()) {
        // It opens as large as on a screen that was there from the start: the screen's room up
        // to 1280 x 800, not a size made from the placeholder screen.
        const QString window = QString::fromStdString(found).split('\n').first();
        const QSize least(std::min(size.width(), 1280) * 3 / 4,
                          std::min(size.height(), 800) * 3 / 4);
        QSize shown;
        // The window manager may map the window before it takes the new size.
        ProcessUntil([&] {
            shown = WindowSize(window);
            return shown.width() >= least.width() && shown.height() >= least.height();
        });
        EXPECT_GE(shown.width(), least.width());
        EXPECT_GE(shown.height(), least.height());
    }
    child.closeWriteChannel();  // the second program ends with its input
    ASSERT_TRUE(ProcessUntil([&] { return child.state() == QProcess::NotRunning; }, 120000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

// The second program's part: the program as the user starts it, its main window shown; it ends
// when its input closes.
TEST_F(DesktopScreen, ChildShowsItsMainWindow) {
    if (!qEnvironmentVariableIsSet(kChildVariable)) {
        output.clear();
        GTEST_SKIP() << "run by MainWindowOfAProgramStartedWithoutScreenShowsOnceTheScreenIsBack";
    }
    output.clear();
    ScriptedUi ui;
    auto app = StartProgram(&ui, ProgramStart().Shown());
    ASSERT_NE(app, nullptr);
    std::printf("%s %s\n", kShownLine, app->Frame()->windowTitle().toUtf8().constData());
    std::fflush(stdout);
    QEventLoop loop;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) <= 0) loop.quit();
    });
    loop.exec();
    app->Frame()->canClose = [] { return true; };
    CloseProgram(app);
}

}  // namespace
}  // namespace desktop_screen
