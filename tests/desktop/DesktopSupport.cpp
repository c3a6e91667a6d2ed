#include "DesktopSupport.h"

#include <ctime>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "AppTestSupport.h"
#include "comm/Gateway.h"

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
    const std::string line = RunTool("xprop", {"-id", QString::number(XWindow(window)),
                                               "WM_TRANSIENT_FOR"});
    const std::vector<unsigned long> ids = WindowIds(line);
    if (ids.empty()) return std::nullopt;
    return ids.front();
}

std::vector<unsigned long> StackingOrder() {
    return WindowIds(RunTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}));
}

bool StackedAbove(const QWidget* upper, const QWidget* lower) {
    const std::vector<unsigned long> order = StackingOrder();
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

void TakeInputUpToShiftTap() {
    ShiftReleaseSeen mark;
    RunTool("xdotool", {"key", "shift"});
    EXPECT_TRUE(ProcessUntil([&] { return mark.seen; })) << "the program did not take the input";
}

}  // namespace

bool FocusForRealInput(QWidget* widget) {
    QWidget* window = widget->window();
    window->raise();
    window->activateWindow();
    RunTool("xdotool", {"windowactivate", "--sync", QString::number(XWindow(window))});
    widget->setFocus(Qt::OtherFocusReason);
    return ProcessUntil([&] { return window->isActiveWindow() && widget->hasFocus(); });
}

void RealKeys(const char* keys) {
    QStringList arguments{"key"};
    arguments += QString::fromLatin1(keys).split(' ', Qt::SkipEmptyParts);
    RunTool("xdotool", arguments);
    TakeInputUpToShiftTap();
}

void RealClick(QWidget* widget, QPoint at, int button) {
    const QPoint global = widget->mapToGlobal(at);
    RunTool("xdotool", {"mousemove", QString::number(global.x()),
                        QString::number(global.y()), "click", QString::number(button)});
    TakeInputUpToShiftTap();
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
        text += QStringLiteral("Zeile %1 äöü ÄÖÜ ß 0123456789 abcdefghijklmnopqrstuvwxyz\n").arg(line);
    }
    return text;
}

double ProcessCpuSeconds() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

double CpuSecondsDuringWait(const std::function<void()>& wait,
                            const std::function<void()>& endWait, int spanMs) {
    double begin = -1;
    double end = -1;
    // Both marks are timers that the wait's own loop runs, so what lies between them is that loop.
    QTimer::singleShot(100, [&] { begin = ProcessCpuSeconds(); });
    QTimer::singleShot(100 + spanMs, [&] {
        end = ProcessCpuSeconds();
        endWait();
    });
    wait();
    if (begin < 0 || end < 0) {
        ADD_FAILURE() << "the wait ended before its CPU time was measured";
        return 0;
    }
    return end - begin;
}

double CpuSecondsIdle(int spanMs) {
    QEventLoop loop;
    return CpuSecondsDuringWait([&] { loop.exec(); }, [&] { loop.quit(); }, spanMs);
}

PatientChecksum::PatientChecksum() : saved_(CurrentGatewayTiming().checksumExtraMs) {
    CurrentGatewayTiming().checksumExtraMs = 10000;
}

PatientChecksum::~PatientChecksum() {
    CurrentGatewayTiming().checksumExtraMs = saved_;
}

// On an X server Qt's platform plugin talks to the session bus; the bus library keeps a buffer
// until the process ends, which the leak checker would count against this program.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
