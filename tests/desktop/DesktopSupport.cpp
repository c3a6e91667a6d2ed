#include "DesktopSupport.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include <xcb/xcb.h>

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include "app/MainFrame.h"
#include "app/MenuLayout.h"
#include "app/PlanListCtrl.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/Gateway.h"
#include "model/ZinkoDoc.h"
#include "peer/PeerText.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "ui/Commands.h"

namespace {

// Chosen before the application object is made: the X server when there is a display, otherwise
// offscreen, so that the program starts and its tests can say why they are skipped.
bool ChoosePlatform() {
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
    const QByteArray wanted = qgetenv("QT_QPA_PLATFORM");
    if (wanted.isEmpty() || (wanted == "xcb" && !display)) {
        qputenv("QT_QPA_PLATFORM", display ? "xcb" : "offscreen");
    }
    return true;
}
[[maybe_unused]] const bool g_platformChosen = ChoosePlatform();

// The window ids in an xprop line ("... window id # 0x1a00007, 0x1a0000c").
std::vector<unsigned long> WindowIds(const std::string& line) {
    std::vector<unsigned long> ids;
    static const QRegularExpression hex("0x[0-9a-fA-F]+");
    auto matches = hex.globalMatch(QString::fromStdString(line));
    while (matches.hasNext()) ids.push_back(matches.next().captured().toULong(nullptr, 16));
    return ids;
}

void SetBothClipboards(const std::function<QMimeData*()>& make) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(make(), QClipboard::Clipboard);
    if (clipboard->supportsSelection()) clipboard->setMimeData(make(), QClipboard::Selection);
    QApplication::processEvents();
}

}  // namespace

bool OnDesktop() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool InContinuousIntegration() {
    return qgetenv("CI") == "true";
}

std::string RunTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    // The program keeps taking its events meanwhile: a tool may wait for the program's answer to
    // the window manager (activating a window does).
    const bool ended = tool.waitForStarted(10000) &&
                       QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 10000);
    if (!ended) {
        tool.kill();
        tool.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not end";
        return {};
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) return {};
    return tool.readAllStandardOutput().toStdString();
}

unsigned long XWindow(const QWidget* window) {
    return static_cast<unsigned long>(window->window()->winId());
}

std::optional<unsigned long> TransientFor(const QWidget* window) {
    const std::string line =
        RunTool("xprop", {"-id", QString::number(XWindow(window)), "WM_TRANSIENT_FOR"});
    const std::vector<unsigned long> ids = WindowIds(line);
    if (ids.empty()) return std::nullopt;
    return ids.front();
}

std::vector<unsigned long> StackingOrder() {
    return WindowIds(RunTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}));
}

bool StackedAbove(const QWidget* upper, const QWidget* lower) {
    const QPointer<const QWidget> upperKept(upper);
    const QPointer<const QWidget> lowerKept(lower);
    const std::vector<unsigned long> order = StackingOrder();
    // The program runs on while the X tool asks: a window that went meanwhile stands nowhere.
    if (!upperKept || !lowerKept) return false;
    const auto at = [&](const QWidget* w) {
        const unsigned long id = XWindow(w);
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (order[i] == id) return static_cast<int>(i);
        }
        return -1;
    };
    const int upperAt = at(upper);
    const int lowerAt = at(lower);
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

QRect FrameOnScreen(const QWidget* window) {
    return window->window()->frameGeometry();
}

QRect ScreenRect() {
    return QGuiApplication::primaryScreen()->geometry();
}

bool ProcessUntil(const std::function<bool()>& condition, int maxMs) {
    return QTest::qWaitFor(condition, maxMs);
}

CPlanListCtrl* StartWithShownPlan(std::unique_ptr<CZinkoApp>& app, Ui* ui) {
    app = StartProgram(ui);
    if (!app) return nullptr;
    ShowMainWindow(*app);
    CPlanListCtrl* plan = app->Frame()->View()->Plan();
    return ProcessUntil([&] { return plan->isVisible(); }) ? plan : nullptr;
}

bool RunUntil(const std::function<bool()>& condition, int maxMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() >= maxMs) return false;
        RunLoop(5);
    }
    return true;
}

namespace {

// Sees the program take a Shift key's release. Sent after real input, it tells that the program
// took everything sent before it: the X server hands a client its events in order.
class ShiftReleaseSeen : public QObject {
public:
    ShiftReleaseSeen() { qApp->installEventFilter(this); }
    ~ShiftReleaseSeen() override { qApp->removeEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift) {
            seen = true;
        }
        return false;
    }
};

// A tap sent while the window manager moves the focus from one window to the next (a box opening
// or closing) reaches no window; the next tap does. Once one is seen, everything sent before it
// has been taken: the tap itself does nothing in the program.
void TakeInputUpToShiftTap() {
    ShiftReleaseSeen mark;
    for (int tap = 0; tap < 3 && !mark.seen; ++tap) {
        RunTool("xdotool", {"key", "shift"});
        ProcessUntil([&] { return mark.seen; });
    }
    EXPECT_TRUE(mark.seen) << "the program did not take the input";
}

}  // namespace

bool FocusForRealInput(QWidget* widget) {
    // A box that ends when it loses the focus can go while the window manager activates its
    // window: then the focus is not there to take.
    QPointer<QWidget> field(widget);
    QPointer<QWidget> window(widget->window());
    window->raise();
    window->activateWindow();
    RunTool("xdotool", {"windowactivate", "--sync", QString::number(XWindow(window))});
    if (!field) return false;
    field->setFocus(Qt::OtherFocusReason);
    return ProcessUntil(
        [&] { return field && window && window->isActiveWindow() && field->hasFocus(); });
}

void RealKeys(const char* keys) {
    QStringList arguments{"key"};
    arguments += QString::fromLatin1(keys).split(' ', Qt::SkipEmptyParts);
    RunTool("xdotool", arguments);
    TakeInputUpToShiftTap();
}

void RealClick(QWidget* widget, QPoint at, int button) {
    const QPoint global = widget->mapToGlobal(at);
    RunTool("xdotool", {"mousemove", QString::number(global.x()), QString::number(global.y()),
                        "click", QString::number(button)});
    TakeInputUpToShiftTap();
}

QString PlainMenuText(const QString& text) {
    QString plain = text.section('\t', 0, 0);
    return plain.remove('&');
}

namespace {

void CollectMenu(QMenu& menu, const std::string& path,
                 std::vector<std::pair<std::string, QAction*>>& entries) {
    emit menu.aboutToShow();
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        const std::string entry = path + "/" + PlainMenuText(action->text()).toStdString();
        if (QMenu* sub = action->menu()) {
            CollectMenu(*sub, entry, entries);
        } else {
            entries.emplace_back(entry, action);
        }
    }
}

}  // namespace

std::vector<std::pair<std::string, QAction*>> MainMenuEntries(CMainFrame& frame) {
    std::vector<std::pair<std::string, QAction*>> entries;
    for (const MenuItem& popup : MainMenuLayout()) {
        QMenu* menu = frame.Popup(QString::fromStdString(popup.text));
        if (menu) CollectMenu(*menu, "Menü/" + PlainMenuText(menu->title()).toStdString(), entries);
    }
    return entries;
}

void EnabledPopupEntries(const PopupMenu& menu, const std::string& path,
                         std::vector<std::pair<std::string, int>>& out) {
    for (const PopupMenu::Entry& e : menu.Entries()) {
        if (e.separator) continue;
        const std::string entry = path + "/" + PlainMenuText(e.text).toStdString();
        if (e.submenu) {
            EnabledPopupEntries(*e.submenu, entry, out);
        } else if (e.enabled) {
            out.emplace_back(entry, e.id);
        }
    }
}

void OpenAreaMenu(CZinkoDoc& doc, CMainFrame& frame, CComp& device,
                  const std::function<void(QMenu&)>& act) {
    if (device.area1 != 1) {
        device.area1 = 1;
        doc.rootLevel->AddChild(doc.FindOrAddArea(1, "Keller", true));
    }
    frame.ShowAreaBar(true);
    frame.RefreshAreaTree();
    QTreeWidget* tree = frame.AreaTree();
    QTreeWidgetItem* project = tree->topLevelItem(0);
    QTreeWidgetItem* area = nullptr;
    for (int i = 0; project && i < project->childCount(); ++i) {
        if (project->child(i)->text(0).contains("Keller")) area = project->child(i);
    }
    ASSERT_NE(area, nullptr) << "no area in the area bar";
    bool opened = false;
    Soon([&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = true;
            act(*menu);
        }
    });
    const QPoint at = tree->visualItemRect(area).center();
    Mouse(tree->viewport(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    Mouse(tree->viewport(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(opened) << "the area menu did not open";
}

void SetClipboardEmpty() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    if (clipboard->supportsSelection()) clipboard->clear(QClipboard::Selection);
    QApplication::processEvents();
}

void SetClipboardWithoutFormats() {
    SetBothClipboards([] { return new QMimeData; });
}

void SetClipboardImageOnly() {
    SetBothClipboards([] {
        auto* data = new QMimeData;
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        data->setImageData(image);
        return data;
    });
}

void SetClipboardHtmlOnly() {
    SetBothClipboards([] {
        auto* data = new QMimeData;
        data->setHtml("<p><b>Flur</b> Licht</p>");
        return data;
    });
}

void SetClipboardText(const QString& text) {
    SetBothClipboards([text] {
        auto* data = new QMimeData;
        data->setText(text);
        return data;
    });
}

QString VeryLongText() {
    QString text;
    // About 6000 characters: many times the longest text any field of the program keeps.
    for (int line = 0; line < 100; ++line) {
        text +=
            QStringLiteral("Zeile %1 äöü ÄÖÜ ß 0123456789 abcdefghijklmnopqrstuvwxyz\n").arg(line);
    }
    return text;
}

// --- the second program
// ---------------------------------------------------------------------------

namespace {

// A hang guard only, long enough for a loaded machine: a 2 MB selection is fetched in parts.
constexpr int kPeerAnswerMs = 60000;
// How late a timer may come on a loaded machine before the wait that runs it counts as frozen.
constexpr int kEventsLateMs = 2000;

// Counts the clipboard's and the selection's changes as this program learns of them.
class ClipboardChanges : public QObject {
public:
    ClipboardChanges() {
        connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
                [this](QClipboard::Mode mode) {
                    ++(mode == QClipboard::Selection ? selection : clipboard);
                });
    }
    int clipboard = 0;
    int selection = 0;
};

// Whether the clipboard offers the format; with none given, whether it offers no data at all
// (an owner lists the selection protocol's own targets even then).
bool Offers(QClipboard::Mode mode, const QString& format) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    QStringList formats = data ? data->formats() : QStringList();
    formats.removeIf([](const QString& f) {
        return f == "TARGETS" || f == "MULTIPLE" || f == "TIMESTAMP" || f == "SAVE_TARGETS";
    });
    return format.isEmpty() ? formats.isEmpty() : formats.contains(format);
}

std::string FormatsOf(QClipboard::Mode mode) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    return data ? data->formats().join(',').toStdString() : std::string("no data");
}

}  // namespace

DesktopPeer::DesktopPeer() {
    process_.start(QString::fromUtf8(ZK_DESKTOP_PEER), {});
    started_ = process_.waitForStarted(10000) && Command("release").has_value();
    EXPECT_TRUE(started_) << "the second program (" << ZK_DESKTOP_PEER << ") did not start";
}

DesktopPeer::~DesktopPeer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    if (!ProcessUntil([&] { return process_.state() == QProcess::NotRunning; }, 10000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

std::optional<QByteArray> DesktopPeer::NextLine(int maxMs) {
    // The program takes its events meanwhile: the peer may wait for it (a selection, a drop).
    if (!ProcessUntil(
            [&] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; },
            maxMs) ||
        !process_.canReadLine()) {
        ADD_FAILURE() << "the second program did not answer";
        return std::nullopt;
    }
    return process_.readLine().trimmed();
}

std::optional<QByteArray> DesktopPeer::Command(const QByteArray& line) {
    if (process_.state() != QProcess::Running) return std::nullopt;
    process_.write(line + '\n');
    return NextLine(kPeerAnswerMs);
}

// The second program's take can still lose a race of X times against this program's clearing, on
// a loaded machine; the server then gives the selections to a window that refuses to say what it
// offers. Taken again, it wins: a program that never sees another's selection fails every time.
constexpr int kOwnAttempts = 4;
constexpr int kOwnRetryMs = 5000;

bool DesktopPeer::Own(const QByteArray& what, const QString& format) {
    for (int attempt = 1;; ++attempt) {
        SetClipboardEmpty();  // this program owns nothing either
        const ClipboardChanges changes;
        if (Command("own " + what) != "ok") return false;
        // The other program took the selections with the server's time then; asked with an
        // older time of this program's, it would refuse to say what it offers.
        TakeServerTimeNow();
        const bool last = attempt == kOwnAttempts;
        const bool seen = ProcessUntil(
            [&] {
                return changes.clipboard > 0 && changes.selection > 0 &&
                       Offers(QClipboard::Clipboard, format) &&
                       Offers(QClipboard::Selection, format);
            },
            last ? kPeerAnswerMs : kOwnRetryMs);
        if (seen) return true;
        if (!last) continue;
        ADD_FAILURE() << "the program did not see the second program's " << what.toStdString()
                      << ": " << changes.clipboard << " changes of the clipboard ("
                      << FormatsOf(QClipboard::Clipboard) << "), " << changes.selection
                      << " of the selection (" << FormatsOf(QClipboard::Selection) << "): '"
                      << QGuiApplication::clipboard()->text().left(60).toStdString() << "'"
                      << (QGuiApplication::clipboard()->ownsClipboard() ? ", still this program's"
                                                                        : ", another's");
        return false;
    }
}

bool DesktopPeer::CopyNothing() {
    SetClipboardEmpty();
    if (Command("release") != "ok") return false;
    const bool seen = ProcessUntil(
        [&] { return Offers(QClipboard::Clipboard, {}) && Offers(QClipboard::Selection, {}); });
    EXPECT_TRUE(seen) << "the clipboard did not become empty: " << FormatsOf(QClipboard::Clipboard)
                      << " / " << FormatsOf(QClipboard::Selection);
    return seen;
}

bool DesktopPeer::CopyWithoutFormats() {
    return Own("none", {});
}

bool DesktopPeer::CopyImage() {
    return Own("image", QStringLiteral("image/png"));
}

bool DesktopPeer::CopyHtml() {
    return Own("html", QStringLiteral("text/html"));
}

bool DesktopPeer::CopyText(int bytes) {
    return Own("text " + QByteArray::number(bytes), QStringLiteral("text/plain"));
}

namespace {

// Notes the drag's events on one widget, and the end of the drag in the program once the button
// is released: its drop, or its leave when the drop is refused. The other program learns that the
// drag ended before this program has taken the drop, so the drop's effect is looked at only then.
class DragSeen : public QObject {
public:
    explicit DragSeen(QWidget* target) : target_(target) { qApp->installEventFilter(this); }
    ~DragSeen() override { qApp->removeEventFilter(this); }
    bool moved = false;
    bool released = false;  // set before the button is let go
    bool ended = false;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Any window of the program: a refused drag leaves the window, not a widget.
        if (released && (type == QEvent::Drop || type == QEvent::DragLeave)) ended = true;
        // The drag goes to the widget, or to the window around it when only that takes drops.
        auto* widget = qobject_cast<QWidget*>(object);
        const bool here =
            widget && target_ &&
            (widget == target_ || widget->isAncestorOf(target_) || target_->isAncestorOf(widget));
        if (here && (type == QEvent::DragMove || type == QEvent::DragEnter)) moved = true;
        return false;
    }

private:
    QPointer<QWidget> target_;
};

QStringList PointerTo(QPoint global) {
    return {"mousemove", QString::number(global.x()), QString::number(global.y())};
}

}  // namespace

std::optional<int> DesktopPeer::DragTo(const char* kind, const QString& path, QWidget* widget,
                                       QPoint at) {
    const std::optional<QByteArray> shown =
        Command(QByteArray("drag ") + kind + " " + path.toLocal8Bit());
    const QList<QByteArray> words = shown.value_or(QByteArray()).split(' ');
    if (words.size() != 3 || words[0] != "at") {
        ADD_FAILURE() << "the second program showed no drag handle";
        return std::nullopt;
    }
    const QPoint handle(words[1].toInt(), words[2].toInt());
    RunTool("xdotool", PointerTo(handle) + QStringList{"mousedown", "1"});
    // The peer says so once its drag runs: from then on the pointer's moves are the drag's.
    if (NextLine(kPeerAnswerMs) != "dragging") {
        RunTool("xdotool", {"mouseup", "1"});
        ADD_FAILURE() << "the drag did not start";
        return std::nullopt;
    }
    const QPoint global = widget->mapToGlobal(at);
    DragSeen seen(widget);
    // The drag enters the program on the way and moves within the widget.
    RunTool("xdotool", PointerTo(global + QPoint(8, 8)));
    RunTool("xdotool", PointerTo(global));
    const bool over = ProcessUntil([&] { return seen.moved; }, kPeerAnswerMs);
    EXPECT_TRUE(over) << "the drag did not reach the widget";
    seen.released = true;
    RunTool("xdotool", {"mouseup", "1"});
    const std::optional<QByteArray> dropped = NextLine(kPeerAnswerMs);
    if (!dropped || !dropped->startsWith("dropped ")) return std::nullopt;
    if (over) {
        EXPECT_TRUE(ProcessUntil([&] { return seen.ended; }, kPeerAnswerMs))
            << "the program did not take the drop's end";
    }
    return dropped->mid(8).toInt();
}

QString LongPeerText(int bytes) {
    return QString::fromUtf8(PeerLongText(bytes));
}

double ProcessCpuSeconds() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

void CatchUpWithServer() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11) {
        // A round trip: the server has sent every event of what it was asked before.
        xcb_connection_t* connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    // Until a pass of the loop finds nothing to do, at most a few: what is drawn posts more.
    for (int pass = 0; pass < 10; ++pass) {
        QCoreApplication::sendPostedEvents();
        if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)) return;
    }
}

namespace {

// Sees the event of a property changed on one window.
class PropertyEventSeen : public QAbstractNativeEventFilter {
public:
    PropertyEventSeen(xcb_window_t window, xcb_atom_t atom) : window_(window), atom_(atom) {
        qApp->installNativeEventFilter(this);
    }
    ~PropertyEventSeen() override { qApp->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
        if (property->window == window_ && property->atom == atom_) seen = true;
        return false;  // Qt takes the event's time in after this
    }
    bool seen = false;

private:
    xcb_window_t window_;
    xcb_atom_t atom_;
};

}  // namespace

void TakeServerTimeNow() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    xcb_connection_t* connection = x11->connection();
    const QByteArray name = "_ZK_TEST_TIME";
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr);
    if (!reply) return;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    QWidget stamp;
    const auto window = static_cast<xcb_window_t>(stamp.winId());
    PropertyEventSeen event(window, atom);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(connection);
    EXPECT_TRUE(ProcessUntil([&] { return event.seen; }, kPeerAnswerMs))
        << "the server's time did not come";
}

double CpuSecondsDuringWait(const std::function<void()>& wait, const std::function<void()>& endWait,
                            int spanMs) {
    double begin = -1;
    double end = -1;
    // How long the later of the two marks waited between its posting and its turn. The clock's
    // own thread may come late on a busy machine; what counts is whether the wait took the
    // mark once it was there.
    std::chrono::milliseconds slowestTurn{0};
    // Both marks are calls that a clock of the test's own posts to the program: every loop that
    // takes the program's events runs them, also a wait nested in one of the program's timers,
    // where the program's own timers would not come. What lies between them is that loop.
    QObject marks;
    const auto post = [&marks, &slowestTurn](auto call) {
        const auto posted = std::chrono::steady_clock::now();
        QMetaObject::invokeMethod(
            &marks,
            [&slowestTurn, posted, call] {
                slowestTurn = std::max(slowestTurn,
                                       std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - posted));
                call();
            },
            Qt::QueuedConnection);
    };
    std::thread clock([&, post] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        post([&] { begin = ProcessCpuSeconds(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(spanMs));
        post([&] {
            end = ProcessCpuSeconds();
            endWait();
        });
    });
    wait();
    clock.join();
    QCoreApplication::sendPostedEvents(&marks);  // a wait that ended early has left them
    if (begin < 0 || end < 0) {
        ADD_FAILURE() << "the wait ended before its CPU time was measured";
        return 0;
    }
    // A call comes late on a busy machine, but not by seconds: the wait did not take its events.
    EXPECT_LT(slowestTurn.count(), kEventsLateMs)
        << "the wait took no events for " << slowestTurn.count() << " ms";
    return end - begin;
}

// Two spans in a row, the quieter one counted: a wait that polls uses its share in both, a
// one-off (a picture drawn late, the sanitizer's bookkeeping) lands in one.
double CpuSecondsIdle(int spanMs) {
    QEventLoop loop;
    const auto span = [&] {
        return CpuSecondsDuringWait([&] { loop.exec(); }, [&] { loop.quit(); }, spanMs);
    };
    const double first = span();
    return std::min(first, span());
}

PatientChecksum::PatientChecksum() : saved_(GatewayTimingOf(TestState()).checksumExtraMs) {
    GatewayTimingOf(TestState()).checksumExtraMs = 10000;
}

PatientChecksum::~PatientChecksum() {
    GatewayTimingOf(TestState()).checksumExtraMs = saved_;
}

// On an X server Qt's platform plugin talks to the session bus; the bus library keeps a buffer
// until the process ends, which the leak checker would count against this program.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
