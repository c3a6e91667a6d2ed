// The application object of every test program with windows, on the offscreen platform unless the
// run names another (the desktop tests' X server), with the program's settings in a temporary
// folder, never the user's; and after every test the check for a program it left running and for
// changes its windows made outside what they named. Each test's program state is its own
// (support/TestState.h).

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "app/ZinkoApp.h"
#include "images/WindowCommit.h"
#include "platform/ProgramServices.h"
#include "support/TestServices.h"
#include "support/TestState.h"
#include "support/qt/ProgramFixture.h"
#include "ui/Dialog.h"

namespace {

QtMessageHandler g_standardMessages = nullptr;

// The offscreen platform cannot do everything a window system does; it says so on every window,
// and when an open menu would raise itself or grab the keyboard.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("propagateSizeHints"))) return;
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    // A window made without its parent runs on no program: the test that made it fails.
    if (type == QtCriticalMsg && message.startsWith(QLatin1String(kWindowWithoutProgram))) {
        ADD_FAILURE() << message.toStdString();
    }
    if (g_standardMessages) g_standardMessages(type, context, message);
}

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        g_standardMessages = qInstallMessageHandler(QuietMessages);
        screenDir_ = std::make_unique<QTemporaryDir>();
        UseSmallScreen();
        MakeTestSettingsFolder();
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override {
        app_.reset();
        RemoveTestSettingsFolder();
        screenDir_.reset();
    }

private:
    // The offscreen screen is the size of a small notebook's (1280x800), the least the windows
    // must fit.
    void UseSmallScreen() {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (!platform.isEmpty() && platform != "offscreen") return;
        const QString config = screenDir_->filePath("screen.json");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.write(R"({"screens": [{"name": "notebook", "x": 0, "y": 0, "width": 1280,
                        "height": 800, "logicalDpi": 96, "dpr": 1}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    }

    int argc_ = 1;
    char arg0_[11] = "zk_qt_test";
    char* argv_[2] = {arg0_, nullptr};
    std::unique_ptr<QTemporaryDir> screenDir_;
    std::unique_ptr<QApplication> app_;
};

// Every window's commit also watches the devices outside what its caller said the window can
// change: a reach named too narrow fails the test that opened the window.
void WatchWholeProject() {
    WindowCommit::SetCheckWholeProject(TestState(), true);
}

// Runs while the ending test's state is in force; the fixture's members and the test's own
// objects are gone by then.
void CheckProgramStateAtTestEnd() {
    DropPendingActions();
    for (const std::string& change : WindowCommit::TakeOutsideChanges(TestState())) {
        ADD_FAILURE() << change;
    }
    const std::string left = LeftoverProgramState();
    if (!left.empty()) ADD_FAILURE() << "the test left this behind: " << left;
}

[[maybe_unused]] auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// The set of the application a test runs, while it runs.
ProgramServices* RunningProgram(ProgramState& state) {
    CZinkoApp* app = TheApp(state);
    return app ? &app->Services() : nullptr;
}

const bool kProgramStateChecked = [] {
    SetRunningProgramLookup(&RunningProgram);
    OnEveryTestStart(WatchWholeProject);
    OnEveryTestEnd(CheckProgramStateAtTestEnd);
    return true;
}();

}  // namespace
