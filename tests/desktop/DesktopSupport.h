#pragma once
// Helpers of the desktop tests, which run the program under a real X server with openbox
// (scripts/with-desktop.sh starts both): the window manager's view of a window, real input
// through the X server, the clipboard's odd states, and the process's CPU time.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class QAction;
class QMenu;
class QWidget;
class CMainFrame;
class PopupMenu;
class CPlanListCtrl;
class CZinkoApp;
class CComp;
class CZinkoDoc;
class Ui;

// Whether the test program runs on an X server (QT_QPA_PLATFORM=xcb with a display).
bool OnDesktop();
// Whether the run is in CI, where a desktop test that cannot run fails instead of being skipped.
bool InContinuousIntegration();

// The first line of every desktop test: skips it with a message without an X server, and fails it
// so in CI.
#define REQUIRE_DESKTOP()                                                                    \
    do {                                                                                     \
        if (!OnDesktop()) {                                                                  \
            if (InContinuousIntegration())                                                   \
                FAIL() << "no X server: the desktop tests must run in CI";                   \
            GTEST_SKIP() << "no X server; run through scripts/with-desktop.sh WIDTHxHEIGHT"; \
        }                                                                                    \
    } while (false)

// --- the window manager's view
// -------------------------------------------------------------------- The X window of a top-level
// widget (its own, not the frame the window manager put around it).
unsigned long XWindow(const QWidget* window);
// The window named by WM_TRANSIENT_FOR of the widget's X window; none when it has no such hint.
std::optional<unsigned long> TransientFor(const QWidget* window);
// The managed windows from bottom to top (_NET_CLIENT_LIST_STACKING of the root window).
std::vector<unsigned long> StackingOrder();
// Whether `upper` is stacked above `lower` by the window manager; false when either is not managed.
bool StackedAbove(const QWidget* upper, const QWidget* lower);
// The window's outer rectangle on the screen, the window manager's frame included.
QRect FrameOnScreen(const QWidget* window);
// The screen's rectangle.
QRect ScreenRect();
// Runs an X tool and returns what it printed; empty when it failed.
std::string RunTool(const QString& program, const QStringList& arguments);

// --- real input ---------------------------------------------------------------------------------
// Makes the widget's window the active one and gives the widget the keyboard focus, waiting until
// the X server and the window manager agree; false when that did not happen.
bool FocusForRealInput(QWidget* widget);
// Sends keys through the X server to the focused window, one after the other, and lets the
// program take them: xdotool's names separated by spaces ("ctrl+v", "Escape Return", "F l u r").
void RealKeys(const char* keys);
// Moves the pointer to `at` in the widget and clicks the button (1 left, 2 middle, 3 right) through
// the X server, and lets the program take the click.
void RealClick(QWidget* widget, QPoint at, int button = 1);
// Lets the event loop run until the condition holds, looking after every event batch; false when it
// did not within `maxMs` (a failure guard only, never a measure).
bool ProcessUntil(const std::function<bool()>& condition, int maxMs = 5000);

// Starts the program with `ui`, shows its main window and waits for its plan: the plan, or none
// when the program did not start or its plan never showed.
CPlanListCtrl* StartWithShownPlan(std::unique_ptr<CZinkoApp>& app, Ui* ui);
// Runs short event loops until the condition holds: the program's idle turns run in them, which
// drive its transfers. False when it did not within `maxMs` (a failure guard only).
bool RunUntil(const std::function<bool()>& condition, int maxMs);

// A gateway firmware download's bootloader check sums up at most 1796 bytes and waits half a
// millisecond a byte for the answer: too short for a machine busy with the sanitizer build and
// other tests. While it lives, the checksum waits ten seconds longer.
class PatientChecksum {
public:
    PatientChecksum();
    ~PatientChecksum();
    PatientChecksum(const PatientChecksum&) = delete;
    PatientChecksum& operator=(const PatientChecksum&) = delete;

private:
    int saved_;
};

// --- the program's menus, as the registry of its commands ---------------------------------------
// A menu entry's text without its accelerator's mark and its shortcut.
QString PlainMenuText(const QString& text);
// Every visible entry of the main menu, with its path ("Menü/Datei/Öffnen..."), each menu brought
// up to date first as it is before it shows.
std::vector<std::pair<std::string, QAction*>> MainMenuEntries(CMainFrame& frame);
// Opens the area bar's menu of an area "Keller" that holds `device` (put there when it is not)
// with a right click, and calls `act` on the menu once it is up: a plain menu.
void OpenAreaMenu(CZinkoDoc& doc, CMainFrame& frame, CComp& device,
                  const std::function<void(QMenu&)>& act);
// Every enabled entry of one of the plan's menus, with its path under `path` and its command id.
void EnabledPopupEntries(const PopupMenu& menu, const std::string& path,
                         std::vector<std::pair<std::string, int>>& out);

// --- the clipboard (both the clipboard and the middle-button selection)
// ----------------------------- Nothing copied on the display: no program owns the clipboard.
void SetClipboardEmpty();
// Clipboard data without a single format, as an owner that offers nothing.
void SetClipboardWithoutFormats();
// An image only, no text.
void SetClipboardImageOnly();
// HTML only, no plain text.
void SetClipboardHtmlOnly();
// A plain text.
void SetClipboardText(const QString& text);
// A text many times longer than any field of the program takes, with line breaks.
QString VeryLongText();

// --- a second program on the desktop ------------------------------------------------------------
// Another program on the same X server (tests/desktop/peer): it owns the clipboard and the
// middle-button selection with what it is told and starts drags, so that the program meets both
// as they come from another program, through the X server. A step that fails fails the test.
class DesktopPeer {
public:
    DesktopPeer();
    ~DesktopPeer();
    DesktopPeer(const DesktopPeer&) = delete;
    DesktopPeer& operator=(const DesktopPeer&) = delete;

    // Whether the program started and answers.
    bool Started() const { return started_; }

    // Each returns once this program sees the clipboard and the selection as the peer set them;
    // false when it did not.
    bool CopyNothing();         // nobody owns them: nothing copied on the display
    bool CopyWithoutFormats();  // owned, offering no format at all
    bool CopyImage();           // an image only (image/png)
    bool CopyHtml();            // HTML only (text/html)
    bool CopyText(int bytes);   // a plain text of that many bytes, in lines (LongPeerText)

    // Drags from the peer's window and drops on `at` in the widget, with the pointer and its
    // button moved through the X server: a text ("text"), an image ("image"), or the file or
    // folder `path` ("url"). The drop action the program chose (0: refused); none when the drag
    // did not end.
    std::optional<int> DragTo(const char* kind, const QString& path, QWidget* widget, QPoint at);

private:
    std::optional<QByteArray> Command(const QByteArray& line);
    std::optional<QByteArray> NextLine(int maxMs);
    bool Own(const QByteArray& what, const QString& format);

    QProcess process_;
    bool started_ = false;
};
// The text of the peer's "own text": lines of letters, digits and umlauts, `bytes` long in UTF-8.
QString LongPeerText(int bytes);

// --- CPU time -----------------------------------------------------------------------------------
// The CPU time this process used so far, every thread, in seconds.
double ProcessCpuSeconds();
// Returns once the X server has done everything this program asked of it and the program has
// taken the events that came of it and has nothing left to do (what a window's opening or closing
// left to draw is drawn). A measure of a wait starts here, not with the wait's own start.
void CatchUpWithServer();
// Brings this program an event with the X server's time of now. Qt asks another program for its
// selection with the time of the last event it saw, which the owner refuses when it took the
// selection later; a user's key press or click brings a new time, a test's wait does not.
void TakeServerTimeNow();
// The CPU time used while `wait` runs its own event loop: measured from 100 ms after the wait
// began, over `spanMs`; then `endWait` is called from within the wait's loop to end it.
// A wait that sleeps uses next to nothing; one that spins uses the whole span.
double CpuSecondsDuringWait(const std::function<void()>& wait, const std::function<void()>& endWait,
                            int spanMs = 1000);
// The CPU time the program uses over `spanMs` in the event loop, nothing else running: the
// quieter of two spans in a row.
double CpuSecondsIdle(int spanMs = 1000);
// The most CPU time a waiting program may use in a second of waiting. A spinning wait uses the
// whole second, whatever the load of the machine; a sleeping one a few milliseconds.
constexpr double kMaxWaitingCpuSecondsPerSecond = 0.3;
// The share of a core a wait that sleeps may use, measured on the program's own CPU time (the
// machine's load does not count against it): 2 %.
#if defined(ZK_SANITIZED_BUILD)
// The sanitizer build spends several times the processor time on the same code, the idle turns
// of the event loop included: its shares grow with it. A spinning wait still uses many times more.
constexpr double kMaxSleepingWaitCpuShare = 0.02 * 4;
#else
constexpr double kMaxSleepingWaitCpuShare = 0.02;
#endif
