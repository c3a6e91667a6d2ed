#pragma once
// The program fixture of the test programs with windows: the program started as a user's earlier
// run left its settings (in a temporary folder, never the user's) on the test's own program state,
// and small helpers that drive the windows and build projects.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QEvent>
#include <QPoint>
#include <QString>
#include <QStringList>

#include "model/LoadBlocks.h"

class CComp;
class CMainFrame;
class CZinkoApp;
class CZinkoDoc;
class Ui;
class PopupMenu;
class QFileDialog;
class QWidget;

// The folder that holds the settings file of this test program's run.
QString TestSettingsFolder();
// Removes the settings file, so that the next start is a first start.
void ForgetSettings();
// Writes settings as a user's earlier run left them, and nothing else an earlier test's program
// wrote back; "com" names no port, so nothing connects.
void WriteSettings(int first, int conmode = 0);
// Points the settings' interface at the simulated gateway's port.
void UseGatewayPort(const std::string& portPath);

// Makes the temporary folder the settings live in while the test program runs, and removes it.
void MakeTestSettingsFolder();
void RemoveTestSettingsFolder();

// How a test starts the program: `ProgramStart().WithPort(path).Shown()`.
struct ProgramStart {
    // The port the settings name for the gateway; empty: one that is not there, nothing connects.
    std::string port;
    // How connections are drawn ("conmode" of the settings).
    int connectMode = 0;
    // False: the program starts on the settings the test left (a first start, a port of its own).
    bool writeSettings = true;
    // Whether the start shows the main window at its opening size.
    bool showMainWindow = false;
    // A shown program looks for its gateway once its window is painted: the start returns after
    // that search unless this is false.
    bool awaitGatewaySearch = true;
    QStringList arguments;

    ProgramStart& WithPort(std::string path) {
        port = std::move(path);
        return *this;
    }
    ProgramStart& WithConnectMode(int mode) {
        connectMode = mode;
        return *this;
    }
    ProgramStart& OnSettingsLeft() {
        writeSettings = false;
        return *this;
    }
    ProgramStart& Shown() {
        showMainWindow = true;
        return *this;
    }
    ProgramStart& BeforeGatewaySearch() {
        awaitGatewaySearch = false;
        return *this;
    }
    ProgramStart& WithArguments(QStringList list) {
        arguments = std::move(list);
        return *this;
    }
};

// Starts the program as a user's earlier run left its settings, with the plan's modes reset;
// null when the start failed. `ui` null: the program's own message boxes.
std::unique_ptr<CZinkoApp> StartProgram(Ui* ui, const ProgramStart& start = {});
// Returns once the shown program's start-up gateway search has ended (at once when none waits).
void AwaitGatewaySearch(CZinkoApp& app);
// Ends the program; the program state it and the test leave behind is renewed in place, so that a
// start that follows begins as a new process does.
void CloseProgram(std::unique_ptr<CZinkoApp>& app);
// What a test left behind that the reset cannot mend for it: a program still running. Empty when
// nothing.
std::string LeftoverProgramState();
// Deletes the actions `Soon` has waiting; runs after every test.
void DropPendingActions();

void RunLoop(int ms);
// Brings the main window's command states up to date and triggers the command, which must be
// enabled then.
void TriggerEnabled(CMainFrame& frame, int id);
// Shows the started program's main window at 900x600 and lets it lay itself out.
void ShowMainWindow(CZinkoApp& app);
// Calls `action` as soon as the event loop (or a modal loop) runs.
void Soon(std::function<void()> action, int ms = 0);

// Acts on the modal dialog of class D as soon as it is up; looks every 10 ms, `tries` times.
template <class D, class F>
void WhenShown(F act, int tries = 3000) {
    Soon(
        [act, tries] {
            if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
                act(*dialog);
                return;
            }
            if (tries > 0) WhenShown<D>(act, tries - 1);
        },
        10);
}

// Acts on the modal dialog of class D once it is up, looking every 10 ms; sets `seen` then.
template <class D>
void WhenUp(std::function<void(D&)> act, bool* seen) {
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [act, seen, weak = std::weak_ptr(attempt)] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (auto again = weak.lock()) Soon([again] { (*again)(); }, 10);
            return;
        }
        *seen = true;
        act(*dialog);
    };
    Soon([attempt] { (*attempt)(); });
}

// Sends a mouse event at `at` of the target: `button` is the one that changed, `held` the ones
// down afterwards.
void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A left-button mouse event: a press or release changes the left button, a move none.
void LeftMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Sends a key press to `target`; whether it took the key (an untaken key goes on to the windows
// around it).
bool Key(QWidget* target, int key);

// The number of the enabled entry with the text in the menu; 0 when it is not there.
int FindEntry(const PopupMenu& menu, const QString& text);

// A fresh temporary folder for files of one test.
std::filesystem::path TempFolder();

// Names the test's program as the program of a window the test makes on its own, without the
// parent or document the program's makers give: its messages go to the test's Ui, its owners and
// state are the test's. A window left unnamed lies in no program and has a silent one of its own.
void InTestProgram(QWidget& window);

// Adds a component of the type at the place to the document, as the user places one.
CComp& AddComp(CZinkoDoc& doc, int type, int x, int y, const std::string& name);

// Types the whole path into an open file dialog and accepts it. Selecting the file instead would
// depend on the dialog's folder view, which is filled in the background from the folder the
// dialog remembers, and can leave the dialog open.
void AcceptFileDialog(QFileDialog& files, const std::filesystem::path& file);

// Checks what the widget's picture shows (support/qt/PictureChecks.h: it draws, its texts fit,
// its fields lie inside); with ZK_SNAPSHOT_DIR set, saves the picture there as <name>.png.
void Snapshot(QWidget* widget, const char* name);
