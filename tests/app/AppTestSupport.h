#pragma once
// Helpers of the application tests: one offscreen application object for the program, settings
// in a temporary folder (never the user's), and small projects to work on.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QString>

class CComp;
class CZinkoApp;
class CZinkoDoc;
class QFileDialog;
class QWidget;

// The folder that holds the settings file of this test program's run.
QString TestSettingsFolder();
// Removes the settings file, so that the next start is a first start.
void ForgetSettings();
// Writes settings as a user's earlier run left them; "com" names no port, so nothing connects.
void WriteSettings(int first, int conmode = 0);
// Points the settings' interface at the simulated gateway's port.
void UseGatewayPort(const std::string& portPath);

void RunLoop(int ms);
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

// A fresh temporary folder for files of one test.
std::filesystem::path TempFolder();

// Adds a component of the type at the place to the document, as the user places one.
CComp& AddComp(CZinkoDoc& doc, int type, int x, int y, const std::string& name);

// Types the whole path into an open file dialog and accepts it. Selecting the file instead would
// depend on the dialog's folder view, which is filled in the background from the folder the
// dialog remembers, and can leave the dialog open.
void AcceptFileDialog(QFileDialog& files, const std::filesystem::path& file);

// With ZK_SNAPSHOT_DIR set, saves the widget's picture there as <name>.png.
void Snapshot(QWidget* widget, const char* name);
