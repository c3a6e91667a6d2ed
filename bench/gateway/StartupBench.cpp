// The program's start until its main window is on screen, for the interfaces a user's settings
// may name:
//
// - EmptyPortSetting: "com=" empty, which means the first serial port of the machine ("COM1");
//   on a machine with a serial port and nothing attached the gateway search tries it three times.
// - SilentPort: a pseudo-terminal that is there and never answers, as a serial adapter with
//   nothing behind it.
// - MissingPort: a port that is not there.
//
// Each start is timed from the making of the application object to the main window's first paint
// (on screen), and to the end of the start's gateway search (connected, or its message up).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/ZinkoApp.h"
#include "comm/GatewayTransport.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A pseudo-terminal whose far end nobody reads or writes.
class SilentPty {
public:
    SilentPty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        if (const char* name = ptsname(master_)) path_ = name;
    }
    ~SilentPty() {
        if (master_ >= 0) close(master_);
    }
    SilentPty(const SilentPty&) = delete;
    SilentPty& operator=(const SilentPty&) = delete;
    const std::string& Path() const { return path_; }

private:
    int master_ = -1;
    std::string path_;
};

// Notes the first paint of any part of the program's main window.
class FirstPaintWatch : public QObject {
public:
    std::optional<Clock::time_point> painted;
    const CZinkoApp* app = nullptr;  // the program under watch, while it runs

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (painted || event->type() != QEvent::Paint) return false;
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (app && app->Frame() && widget && widget->window() == app->Frame())
            painted = Clock::now();
        return false;
    }
};

struct StartTimes {
    double windowMs = 0;
    double searchMs = 0;
};

// One start of the program with `port` as its settings' interface; nothing when the window
// never painted.
std::optional<StartTimes> TimeOneStart(const QString& port) {
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    {
        QSettings file(QSettings::NativeFormat, QSettings::UserScope, "zinko", "Tarvo RF-System");
        file.setValue("zinko/com", port);
        file.setValue("zinko/first", 0);
        file.sync();
    }
    FirstPaintWatch watch;
    qApp->installEventFilter(&watch);
    QEventLoop loop;
    std::optional<Clock::time_point> searched;
    // The search's end is a message box (no gateway) or, where the program has it, its signal.
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, &loop, [&searched] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (!searched) searched = Clock::now();
            // Its button, as the user answers it (a box closed otherwise comes up again).
            if (!box->buttons().isEmpty()) box->buttons().first()->click();
        }
    });
    boxes.start(2);
    const auto begin = Clock::now();
    std::optional<StartTimes> times;
    {
        CZinkoApp app;
        watch.app = &app;
        const bool signalled = QObject::connect(&app, SIGNAL(gatewaySearchEnded()), &loop,
                                                SLOT(quit()));
        if (app.InitInstance({})) {
            if (!signalled && !searched) searched = Clock::now();  // searched inside the start
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            QObject::connect(&boxes, &QTimer::timeout, &loop, [&] {
                if (watch.painted && (searched || !signalled)) loop.quit();
            });
            loop.exec();
            if (!searched) searched = Clock::now();
            if (watch.painted) {
                times = StartTimes{MsBetween(begin, *watch.painted), MsBetween(begin, *searched)};
            }
        }
        watch.app = nullptr;
        GatewayClosePort(app.Services().State());
    }
    qApp->removeEventFilter(&watch);
    return times;
}

void TimeStarts(benchmark::State& state, const QString& port, const char* what) {
    std::vector<double> window;
    std::vector<double> search;
    for (auto _ : state) {
        const std::optional<StartTimes> times = TimeOneStart(port);
        if (!times) {
            state.SkipWithError("the main window never painted");
            return;
        }
        state.SetIterationTime(times->windowMs / 1000);
        window.push_back(times->windowMs);
        search.push_back(times->searchMs);
        std::printf("\n%s: main window painted after %.0f ms, gateway search ended after %.0f ms\n",
                    what, times->windowMs, times->searchMs);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["window_ms"] = median(window);
    state.counters["search_ms"] = median(search);
}

void EmptyPortSetting(benchmark::State& state) {
    TimeStarts(state, QString(), "com= empty (the first serial port)");
}
BENCHMARK(EmptyPortSetting)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void SilentPort(benchmark::State& state) {
    SilentPty pty;
    if (pty.Path().empty()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    TimeStarts(state, QString::fromStdString(pty.Path()), "a port where nothing answers");
}
BENCHMARK(SilentPort)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void MissingPort(benchmark::State& state) {
    TimeStarts(state, "/nonexistent/port", "a port that is not there");
}
BENCHMARK(MissingPort)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
