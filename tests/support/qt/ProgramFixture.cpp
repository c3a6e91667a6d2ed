/*
 * Starts, drives and ends the windowed program inside a test process. A start can write the
 * settings, then resets the plan's modes, builds the application on the test's own program state
 * and may wait for its gateway search; closing destroys the application and renews that state. The
 * settings folder must be made before any of this, and an action meant for a modal dialog must be
 * queued before the call that opens it, because that call blocks. The settings folder, the owner
 * of queued actions and the list of temporary folders live in function-local statics shared by the
 * helpers.
 */
#include "support/qt/ProgramFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>

#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "images/WindowCommit.h"
#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "support/TestServices.h"
#include "support/TestState.h"
#include "support/qt/PictureChecks.h"
#include "ui/Commands.h"
#include "ui/Dialog.h"

namespace {

std::unique_ptr<QTemporaryDir>& SettingsDir() {
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

}  // namespace

void MakeTestSettingsFolder() {
    SettingsDir() = std::make_unique<QTemporaryDir>();
    // QSettings applies the path only to objects made afterwards, so this must run before the
    // program or a helper opens its settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, SettingsDir()->path());
}

void RemoveTestSettingsFolder() {
    SettingsDir().reset();
}

QString TestSettingsFolder() {
    // Valid only between making and removing the folder; outside that span the holder is null.
    return SettingsDir()->path();
}

void ForgetSettings() {
    QDir(TestSettingsFolder() + "/zinko").removeRecursively();
}

void WriteSettings(int first, int conmode) {
    QSettings file(QSettings::NativeFormat, QSettings::UserScope, "zinko", "Tarvo RF-System");
    file.clear();  // nothing an earlier test's program wrote back
    file.beginGroup("zinko");
    file.setValue("com", "/nonexistent/gateway");
    file.setValue("first", first);
    file.setValue("conmode", conmode);
    file.endGroup();
    file.sync();
}

void UseGatewayPort(const std::string& portPath) {
    QSettings file(QSettings::NativeFormat, QSettings::UserScope, "zinko", "Tarvo RF-System");
    // The same entry as "com" inside the group in WriteSettings; the other values stay as they
    // are.
    file.setValue("zinko/com", QString::fromStdString(portPath));
    file.sync();
}

void ShowMainWindow(CZinkoApp& app) {
    app.Frame()->resize(900, 600);
    app.Frame()->show();
    RunLoop(10);
}

std::unique_ptr<CZinkoApp> StartProgram(Ui* ui, const ProgramStart& start) {
    if (start.writeSettings) {
        WriteSettings(0, start.connectMode);
        // Must follow WriteSettings, which clears the file and writes its own "com". A port given
        // without writeSettings is not used.
        if (!start.port.empty()) UseGatewayPort(start.port);
    }
    Modes(TestState()) = PlanModes{};
    auto app = std::make_unique<CZinkoApp>(ui, &TestServices());
    app->showMainWindow = start.showMainWindow;
    if (!app->InitInstance(start.arguments)) return nullptr;
    if (start.awaitGatewaySearch) AwaitGatewaySearch(*app);
    return app;
}

void AwaitGatewaySearch(CZinkoApp& app) {
    // Without a pending search no signal would end the loop below, which has no time limit.
    if (!app.GatewaySearchPending()) return;
    QEventLoop loop;
    QObject::connect(&app, &CZinkoApp::gatewaySearchEnded, &loop, &QEventLoop::quit);
    loop.exec();
}

void CloseProgram(std::unique_ptr<CZinkoApp>& app) {
    // The program goes first, so its destructors still find the state it ran on.
    app.reset();
    // What the program leaves ends with it, as with a process: a start that follows begins on a
    // fresh state. What its windows changed outside their reach still fails the test.
    const std::vector<std::string> outside = WindowCommit::TakeOutsideChanges(TestState());
    // The outside changes are read through this state, so they are taken out before it is renewed
    // and reported after.
    RenewTestState();
    for (const std::string& change : outside) ADD_FAILURE() << change;
}

std::string LeftoverProgramState() {
    return TheApp(TestState()) != nullptr ? "the program still runs" : "";
}

void TriggerEnabled(CMainFrame& frame, int id) {
    frame.UpdateCommandStates();
    QAction* action = frame.Action(id);
    ASSERT_NE(action, nullptr);
    // Triggering a disabled QAction does nothing, silently; the check turns that into a failure.
    // ASSERT leaves only this helper, so the calling test runs on.
    ASSERT_TRUE(action->isEnabled()) << id;
    action->trigger();
}

void RunLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

namespace {

// The actions of one test wait on this object; it goes with the test, so an action still waiting
// when a test fails (for a dialog or a pick that never came) never runs into the next test.
QObject*& PendingActionsOwner() {
    static QObject* owner = nullptr;
    return owner;
}

}  // namespace

void DropPendingActions() {
    // Deleting the context object cancels the single-shot timers bound to it. The pointer is then
    // nulled so that the next Soon makes a new owner.
    delete PendingActionsOwner();
    PendingActionsOwner() = nullptr;
}

void Soon(std::function<void()> action, int ms) {
    if (PendingActionsOwner() == nullptr) PendingActionsOwner() = new QObject;
    QTimer::singleShot(ms, PendingActionsOwner(), std::move(action));
}

void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, modifiers);
    QApplication::sendEvent(target, &event);
}

void LeftMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers) {
    // Qt names no changed button for a move; a drag shows only in `held`. A press passes
    // LeftButton in both, a release LeftButton here with `held` empty.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    Mouse(target, type, at, button, held, modifiers);
}

bool Key(QWidget* target, int key) {
    // The event carries no text, so it suits keys such as Escape or the arrows and types nothing
    // into a line edit.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

int FindEntry(const PopupMenu& menu, const QString& text) {
    for (const PopupMenu::Entry& e : menu.Entries()) {
        // The first match wins, and an entry that is there but disabled also ends in 0.
        if (!e.separator && e.text == text && e.enabled) return e.id;
    }
    return 0;
}

namespace {
// The folders handed out, removed when the test program ends.
struct TempFolders {
    std::vector<std::filesystem::path> paths;
    ~TempFolders() {
        // With an error code remove_all reports a failure instead of throwing out of the
        // destructor, and the remaining folders are still tried.
        std::error_code ignored;
        for (const auto& path : paths) std::filesystem::remove_all(path, ignored);
    }
};
}  // namespace

std::filesystem::path TempFolder() {
    static TempFolders folders;
    // The process number keeps test programs running side by side apart, the count separates
    // calls: process 4711 gets app_tests_4711_1, then app_tests_4711_2.
    const auto folder =
        std::filesystem::temp_directory_path() / ("app_tests_" + std::to_string(::getpid()) + "_" +
                                                  std::to_string(folders.paths.size() + 1));
    std::filesystem::create_directories(folder);
    folders.paths.push_back(folder);
    return folder;
}

void InTestProgram(QWidget& window) {
    BelongsToProgram(window, TestServices());
}

CComp& AddComp(CZinkoDoc& doc, int type, int x, int y, const std::string& name) {
    // Takes the first free number from here up: with 196608 and 196609 in the document, the new
    // component gets 196610.
    std::uint32_t id = 196608;
    while (doc.FindCompById(id)) ++id;
    auto comp = std::make_unique<CComp>(TestServices(), type, id, true, 0);
    comp->x = x;
    comp->y = y;
    comp->placed = 1;
    comp->name = name;
    doc.comps.push_back(std::move(comp));
    // `comp` is empty after the move, hence the way through the list. The list holds pointers, so
    // the reference survives later additions, until the component is removed.
    return *doc.comps.back();
}

void AcceptFileDialog(QFileDialog& files, const std::filesystem::path& file) {
    // A dialog for an existing file, given a missing one, would answer with a box of its own
    // that nobody closes: the test fails here instead of waiting for ever.
    const bool mustExist = files.fileMode() == QFileDialog::ExistingFile ||
                           files.fileMode() == QFileDialog::ExistingFiles;
    if (mustExist && !std::filesystem::exists(file)) {
        ADD_FAILURE() << "no file to open at " << file;
        QMetaObject::invokeMethod(&files, "reject", Qt::DirectConnection);
        return;
    }
    // The object name Qt gives the field in its own dialog; a native dialog has no such child.
    auto* name = files.findChild<QLineEdit*>("fileNameEdit");
    if (name == nullptr) {
        ADD_FAILURE() << "the file dialog has no name field";
        QMetaObject::invokeMethod(&files, "reject", Qt::DirectConnection);
        return;
    }
    name->setText(QString::fromStdString(file.string()));
    // QFileDialog's accept is protected, so it is called by name; the direct connection runs it
    // before this returns.
    QMetaObject::invokeMethod(&files, "accept", Qt::DirectConnection);
}

void Snapshot(QWidget* widget, const char* name) {
    ExpectRendered(*widget, name);
}
