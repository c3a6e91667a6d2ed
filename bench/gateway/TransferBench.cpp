// The program against the simulated installation (three mains-powered and two battery devices)
// over a pseudo-terminal, driven by the program's own idle loop as a user runs it:
//
// - LoadAllDevices: "Alle Geräte laden..." from the menu until the load has ended. The simulated
//   devices answer at once and the battery devices are actuated as soon as the program asks for
//   them, so every millisecond beyond the waits that the load must keep (the gateway commands'
//   pauses, the battery devices' settling time) is the program's own overhead.
// - IdleCpu: connected, nothing to do, for 20 s: the processor time of the user-interface thread
//   as a share of one core.
// - MonitorFrameToScreen: the message monitor opened from its menu command; the time from a
//   frame leaving the simulated gateway to its row in the list, and the processor share of the
//   program while the monitor is open and nothing comes.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/ZinkoApp.h"
#include "comm/Gateway.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/TransferStates.h"
#include "model/ZinkoDoc.h"
#include "../support/BenchServices.h"
#include "ProgramOnProject.h"
#include "sim/SimInstallation.h"
#include "sim/SimTelegram.h"
#include "tools/MonitorDlg.h"
#include "ui/Controls.h"

namespace {

constexpr std::uint32_t kSwitch = 196608;
constexpr std::uint32_t kInput = 196609;
constexpr std::uint32_t kRouter = 196610;
constexpr std::uint32_t kButton = 196620;
constexpr std::uint32_t kSensor = 196621;
constexpr std::uint8_t kMainsPowered = 7;
constexpr std::uint8_t kOnBattery = 4;
// The frames of the connect sequence (identification, name, serial number, configuration, ...).
constexpr std::size_t kConnectFrames = 9;
// A battery device settles this long after its acknowledge before it is read or loaded.
constexpr double kBatterySettleMs = 300;

struct Device {
    std::uint32_t id;
    int type;
    std::uint8_t major;
    std::uint8_t batteryState;
    std::uint8_t targetSlots;
};
constexpr Device kInstallation[] = {
    {kSwitch, 16, 7, kMainsPowered, 1}, {kInput, 19, 8, kMainsPowered, 2},
    {kRouter, 52, 7, kMainsPowered, 0}, {kButton, 1, 5, kOnBattery, 2},
    {kSensor, 23, 7, kOnBattery, 1},
};

double CpuSecondsOfThisThread() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double CpuSecondsOfProcess() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The program started on a project that holds the installation, fully known, connected to the
// simulated gateway.
class ProgramAtInstallation {
public:
    ProgramAtInstallation() {
        settingsDir_ = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_->path());
        QSettings file(QSettings::NativeFormat, QSettings::UserScope, "zinko", "Tarvo RF-System");
        file.setValue("zinko/com", QString::fromStdString(sim_.PortPath()));
        file.setValue("zinko/first", 0);
        file.sync();
        for (const Device& d : kInstallation) {
            installation_.AddDevice(d.id, static_cast<std::uint16_t>(d.type), d.major, 0,
                                    d.batteryState, d.targetSlots);
        }
        app_ = std::make_unique<CZinkoApp>();
        app_->showMainWindow = false;
        if (!app_->InitInstance({})) return;
        CZinkoDoc& doc = *app_->Document();
        for (const Device& d : kInstallation) {
            doc.comps.push_back(
                std::make_unique<CComp>(doc.Services(), d.type, d.id, true, d.major));
            CComp& c = *doc.comps.back();
            c.planned = 0;
            c.foundOnRadio = 0;
            c.batteryState = d.batteryState;
            c.readMask = loadblocks::kAll;
            c.pendingMask = 0;
        }
        // The input switches the switch actuator and the router, the push button the switch.
        doc.FindCompById(kInput)->SetTarget(doc.State(), 0, 0, kSwitch, 0, 0);
        doc.FindCompById(kInput)->SetTarget(doc.State(), 1, 0, kRouter, 0, 0);
        doc.FindCompById(kButton)->SetTarget(doc.State(), 0, 0, kSwitch, 0, 0);
    }
    ~ProgramAtInstallation() {
        if (app_) GatewayClosePort(app_->Services().State());
        app_.reset();
    }

    bool Connected() const { return app_->Document() && app_->Document()->IsGatewayConnected(); }
    CZinkoApp& App() { return *app_; }
    sim::SimGateway& Gateway() { return sim_; }
    sim::SimInstallation& Installation() { return installation_; }

private:
    std::unique_ptr<QTemporaryDir> settingsDir_;
    sim::SimGateway sim_;
    sim::SimInstallation installation_{sim_};
    std::unique_ptr<CZinkoApp> app_;
};

// Answers "Ja" in the next message box that asks; `answered` gets the time of the click.
void AnswerYesWhenAsked(QObject* context, std::chrono::steady_clock::time_point& answered) {
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &answered] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::YesRole) {
                timer->stop();
                timer->deleteLater();
                answered = std::chrono::steady_clock::now();
                button->click();
                return;
            }
        }
    });
    timer->start(5);
}

// Notes when a message box was last shown.
class BoxShowing : public QObject {
public:
    BoxShowing() { QApplication::instance()->installEventFilter(this); }
    ~BoxShowing() override { QApplication::instance()->removeEventFilter(this); }
    std::chrono::steady_clock::time_point shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched))
            shown = std::chrono::steady_clock::now();
        return false;
    }
};

// What the load must wait in any case, by the rules of the gateway and the devices: every
// gateway command pauses before it is sent, a radio-mode switch also after it; a battery device
// settles after its acknowledge. Radio telegrams go out without a pause and the simulated
// devices answer at once.
struct MandatedWaits {
    int commands = 0;
    int radioModes = 0;
    int telegrams = 0;
    int batteryDevices = 0;
    double Sum(double pauseMs) const {
        return pauseMs * (commands + radioModes) + kBatterySettleMs * batteryDevices;
    }
};

// Where a load's time went, from the simulated gateway's log: the gaps before the frames the
// program sent (its mandated waits and its own time from an answer to its next frame), the gaps
// before the frames the simulator sent (its own time to answer), and the ends.
struct LoadTimeline {
    double programMs = 0;    // before the program's frames, the mandated waits included
    double simulatorMs = 0;  // before the simulator's frames
    double headMs = 0;       // the click on "Ja" to the first frame
    double tailMs = 0;       // the last frame to the end of the load
};

LoadTimeline SplitLoadTime(const sim::SimGateway& sim, std::chrono::steady_clock::time_point begin,
                           std::chrono::steady_clock::time_point end) {
    const auto micros = [](std::chrono::steady_clock::time_point t) {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count());
    };
    LoadTimeline timeline;
    const std::vector<sim::LoggedFrame> log = sim.Log();
    if (log.empty()) return timeline;
    std::uint64_t previous = log.front().timeUs;
    timeline.headMs =
        (static_cast<double>(log.front().timeUs) - static_cast<double>(micros(begin))) / 1000;
    for (std::size_t i = 1; i < log.size(); ++i) {
        const double gapMs = static_cast<double>(log[i].timeUs - previous) / 1000;
        (log[i].fromHost ? timeline.programMs : timeline.simulatorMs) += gapMs;
        previous = log[i].timeUs;
    }
    timeline.tailMs = (static_cast<double>(micros(end)) - static_cast<double>(previous)) / 1000;
    return timeline;
}

MandatedWaits CountMandatedWaits(const sim::SimGateway& sim) {
    MandatedWaits w;
    for (const sim::Bytes& f : sim.HostFrames()) {
        if (f.size() < 4) continue;
        if (f[2] == sim::kFrameSendTelegram) {
            ++w.telegrams;
            continue;
        }
        ++w.commands;
        if (f[2] == sim::kCmdRadioMode) ++w.radioModes;
    }
    return w;
}

// The first load of a program run also pays for what Qt does once (fonts, the first windows);
// the figures are the median of the loads after it.
void LoadAllDevices(benchmark::State& state) {
    double measuredMs = 0;
    double mandatedMs = 0;
    std::vector<double> overheads;
    std::vector<double> busy;
    int run = 0;
    for (auto _ : state) {
        const bool first = run++ == 0;
        ProgramAtInstallation program;
        if (!program.Connected()) {
            state.SkipWithError("no connection to the simulated gateway");
            return;
        }
        CZinkoApp& app = program.App();
        CZinkoDoc& doc = *app.Document();
        program.Installation().ActuateWhenAsked({kButton, kSensor});
        // The connect sequence's frames have reached the simulator before the log starts.
        program.Gateway().WaitForHostFrames(kConnectFrames, 2000);
        program.Gateway().ClearLog();

        // The load has ended once its end turn ran.
        QEventLoop loop;
        bool started = false;
        double cpu0 = 0;
        const auto step = app.idleSteps.load;
        app.idleSteps.load = [&](CZinkoDoc& d) {
            step(d);
            ProgramState& program = app.Services().State();
            if (!started && IsLoadActive(program)) cpu0 = CpuSecondsOfThisThread();
            started = started || IsLoadActive(program);
            if (started && !IsLoadActive(program) && !OperationState(program).finishingPending)
                loop.quit();
        };
        // The load starts when the user answers the question whether to load everything.
        std::chrono::steady_clock::time_point begin;
        AnswerYesWhenAsked(&loop, begin);
        // A box at the load's end is answered as it comes, and named.
        QTimer endBoxes;
        BoxShowing boxShowing;
        QObject::connect(&endBoxes, &QTimer::timeout, &loop, [&begin] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || begin == std::chrono::steady_clock::time_point{}) return;
            if (box->buttons().size() != 1) return;  // the question is answered above
            std::printf("\n(a box at the load's end: %s)\n", qPrintable(box->text().left(80)));
            box->buttons().first()->click();
        });
        endBoxes.start(5);
        app.Frame()->UpdateCommandStates();
        QTimer::singleShot(0, &loop, [&app] {
            app.Frame()->Action(cmd::kLoadAll)->trigger();
            app.Idle().Kick();  // the click on "Ja" starts the idle turns again
        });
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        const auto end = std::chrono::steady_clock::now();
        const double busyMs = (CpuSecondsOfThisThread() - cpu0) * 1000;
        app.idleSteps.load = step;
        // The load's last frame may still be on its way to the simulator's log: a busy machine
        // keeps the simulator's thread from reading it.
        program.Gateway().WaitUntilLineTaken();

        measuredMs = std::chrono::duration<double, std::milli>(end - begin).count();
        MandatedWaits waits = CountMandatedWaits(program.Gateway());
        waits.batteryDevices = static_cast<int>(program.Installation().SentToSleep().size());
        mandatedMs = waits.Sum(GatewayTimingOf(app.Services().State()).commandPauseMs);
        state.SetIterationTime(measuredMs / 1000);
        int pending = doc.CountPendingComponents(CZinkoDoc::kAllDevices);
        if (!started || pending != 0) {
            state.SkipWithError("the load did not complete");
            return;
        }
        const LoadTimeline timeline = SplitLoadTime(program.Gateway(), begin, end);
        const double overhead = (measuredMs - mandatedMs) * 100 / mandatedMs;
        if (!first) {
            overheads.push_back(overhead);
            busy.push_back(busyMs);
        }
        std::printf(
            "\n%sAlle Geräte laden: %d telegrams, %d gateway commands (%d radio-mode switches), "
            "%d battery devices\n  measured %.1f ms, mandated waits %.1f ms, own overhead %.1f ms "
            "= %.2f %% over the mandated sum (user-interface thread busy %.1f ms)\n",
            first ? "(first of the run) " : "", waits.telegrams, waits.commands, waits.radioModes,
            waits.batteryDevices, measuredMs, mandatedMs, measuredMs - mandatedMs, overhead,
            busyMs);
        std::printf(
            "  the click to the first frame %.1f ms; before the program's frames %.1f ms, of them "
            "%.1f ms its own (%.2f ms a frame); before the simulator's frames %.1f ms; the last "
            "frame to the end %.1f ms, of them %.1f ms with the box at the end up\n",
            timeline.headMs, timeline.programMs, timeline.programMs - mandatedMs,
            (timeline.programMs - mandatedMs) /
                static_cast<double>(std::max(waits.telegrams + waits.commands, 1)),
            timeline.simulatorMs, timeline.tailMs,
            std::chrono::duration<double, std::milli>(end - boxShowing.shown).count());
    }
    const auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf(
        "\nAlle Geräte laden, median of the later loads: %.2f %% over the mandated %.0f ms, "
        "user-interface thread busy %.1f ms (%.2f %%)\n",
        median(overheads), mandatedMs, median(busy), median(busy) * 100 / mandatedMs);
    state.counters["mandated_ms"] = mandatedMs;
    state.counters["overhead_pct"] = median(overheads);
    state.counters["busy_ms"] = median(busy);
}
BENCHMARK(LoadAllDevices)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

void IdleCpu(benchmark::State& state) {
    const int seconds = static_cast<int>(state.range(0));
    double threadShare = 0;
    double processShare = 0;
    for (auto _ : state) {
        ProgramAtInstallation program;
        if (!program.Connected()) {
            state.SkipWithError("no connection to the simulated gateway");
            return;
        }
        // Let the connect settle (the gateway's status frame comes a little later).
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();

        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        const double thread0 = CpuSecondsOfThisThread();
        const double process0 = CpuSecondsOfProcess();
        const auto begin = std::chrono::steady_clock::now();
        loop.exec();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        threadShare = (CpuSecondsOfThisThread() - thread0) * 100 / wall;
        processShare = (CpuSecondsOfProcess() - process0) * 100 / wall;
        std::printf(
            "\nConnected and idle for %.1f s: user-interface thread %.2f %% of one core, "
            "whole process (with the simulator's thread) %.2f %%\n",
            wall, threadShare, processShare);
    }
    state.counters["ui_thread_pct"] = threadShare;
    state.counters["process_pct"] = processShare;
}
BENCHMARK(IdleCpu)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The processor share of the user-interface thread while `during` runs, in % of one core.
double ShareOfCore(const std::function<void()>& during) {
    const double cpu0 = CpuSecondsOfThisThread();
    const auto begin = std::chrono::steady_clock::now();
    during();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return (CpuSecondsOfThisThread() - cpu0) * 100 / wall;
}

// Stops the running read-in or load as its "Abbrechen" does and lets it end.
void StopTransfer(CZinkoApp& app) {
    QObject boxes;
    auto* closer = new QTimer(&boxes);
    QObject::connect(closer, &QTimer::timeout, closer, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            // Its button, as the user answers it (a box closed otherwise comes up again).
            if (!box->buttons().isEmpty()) box->buttons().first()->click();
    });
    closer->start(20);
    ProgramState& program = app.Services().State();
    SetAbortRequested(program, true);
    app.Idle().Kick();
    for (int i = 0; i < 300 && (IsTransferRunning(program) || app.Document()->progress); ++i)
        RunEventsFor(100);
    SetAbortRequested(program, false);
}

// - ReadInSearching: "Einlesen" of the installation, whose devices are all known and read: once
//   the mains-powered devices are read the read-in searches on for more until the user ends it.
// - LoadSearchingSilentDevice: "Alle Geräte laden" with a mains-powered device in the project
//   that does not answer: the load's mains phase searches it again and again.
// Both: the processor share of the user-interface thread over 5 s of that search.
void ReadInSearching(benchmark::State& state) {
    double share = 0;
    for (auto _ : state) {
        ProgramAtInstallation program;
        if (!program.Connected()) {
            state.SkipWithError("no connection to the simulated gateway");
            return;
        }
        CZinkoApp& app = program.App();
        app.Frame()->UpdateCommandStates();
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(w);
                if (dialog && dialog->isModal() && dialog->isVisible()) dialog->accept();
            }
        });
        app.Frame()->Action(cmd::kReadIn)->trigger();
        if (!IsReadInActive(app.Services().State())) {
            state.SkipWithError("the read-in did not start");
            return;
        }
        RunEventsFor(3000);  // the mains-powered devices are read, the search goes on
        share = ShareOfCore([] { RunEventsFor(5000); });
        const bool searching = IsReadInActive(app.Services().State());
        StopTransfer(app);
        if (!searching) {
            state.SkipWithError("the read-in ended by itself");
            return;
        }
        std::printf("\nRead-in searching on: user-interface thread %.2f %% of one core\n", share);
    }
    state.counters["searching_pct"] = share;
}
BENCHMARK(ReadInSearching)->Iterations(1)->Unit(benchmark::kMillisecond);

void LoadSearchingSilentDevice(benchmark::State& state) {
    constexpr std::uint32_t kSilent = 196630;
    double share = 0;
    for (auto _ : state) {
        ProgramAtInstallation program;
        if (!program.Connected()) {
            state.SkipWithError("no connection to the simulated gateway");
            return;
        }
        CZinkoApp& app = program.App();
        CZinkoDoc& doc = *app.Document();
        // A switch actuator of the project that is not on the radio.
        doc.comps.push_back(std::make_unique<CComp>(doc.Services(), 16, kSilent, true, 7));
        CComp& silent = *doc.comps.back();
        silent.planned = 0;
        silent.batteryState = kMainsPowered;
        silent.readMask = loadblocks::kAll;
        program.Installation().ActuateWhenAsked({kButton, kSensor});
        std::chrono::steady_clock::time_point answered;
        AnswerYesWhenAsked(&app, answered);
        app.Frame()->UpdateCommandStates();
        QTimer::singleShot(0, &app, [&app] {
            app.Frame()->Action(cmd::kLoadAll)->trigger();
            app.Idle().Kick();
        });
        for (int i = 0; i < 50 && !IsLoadActive(app.Services().State()); ++i) RunEventsFor(100);
        RunEventsFor(5000);  // the devices that answer are loaded; the silent one is searched
        share = ShareOfCore([] { RunEventsFor(5000); });
        const bool searching = IsLoadActive(app.Services().State());
        StopTransfer(app);
        if (!searching) {
            state.SkipWithError("the load ended by itself");
            return;
        }
        std::printf("\nLoad searching a silent device: user-interface thread %.2f %% of one core\n",
                    share);
    }
    state.counters["searching_pct"] = share;
}
BENCHMARK(LoadSearchingSilentDevice)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- a large project, idle ----------------------------------------------------------------------

constexpr int kLargeProjectComps = 500;

// A project of 500 devices of mixed types, every sender with four sensor entries, written to a
// file the program opens from its command line.
void WriteLargeProject(const QString& path) {
    static const int kTypeMix[] = {1,  2,  3,  16, 16, 17, 18, 19, 20, 21, 23, 5,
                                   51, 50, 52, 54, 55, 65, 66, 26, 70, 62, 24, 25};
    CZinkoDoc doc(true, BenchServices());
    for (int i = 0; i < kLargeProjectComps; ++i) {
        const int type = kTypeMix[static_cast<std::size_t>(i) % std::size(kTypeMix)];
        auto comp = std::make_unique<CComp>(doc.Services(), type,
                                            196608 + static_cast<std::uint32_t>(i), true, 0);
        comp->placed = 1;
        comp->x = 40 + (i % 50) * 60;
        comp->y = 10 + (i / 50) * 80;
        if (comp->HasSensorTable()) {
            for (std::uint32_t k = 0; k < 4; ++k) {
                auto entry = std::make_unique<CSensorEntry>();
                entry->Adress = 196608 + k;
                comp->sensorEntries.push_back(std::move(entry));
                comp->routingEntries.push_back(std::make_unique<CRoutingEntry>());
            }
        }
        doc.comps.push_back(std::move(comp));
    }
    doc.OnSaveDocument(StdStr(path));
}

// The processor share of the program with the large project open on a shown window while the
// user does nothing, for `seconds`: argument 0 without a gateway, 1 connected to the simulated
// one. A second span has the mouse pass over the plan now and then (every 100 ms), as a user's
// hand on the mouse does: each move is input, after which the program refreshes its command
// states.
void IdleCpuLargeProject(benchmark::State& state) {
    const bool connected = state.range(0) != 0;
    double restingShare = 0;
    double mouseShare = 0;
    for (auto _ : state) {
        ProgramOnProject program(WriteLargeProject, kLargeProjectComps, connected);
        // The start's gateway search, the first paints.
        for (int i = 0; i < 100 && connected && program.Started() &&
                        !program.App().Document()->IsGatewayConnected();
             ++i) {
            RunEventsFor(100);
        }
        RunEventsFor(500);
        program.StopClosingBoxes();
        if (!program.Started() || (connected && !program.App().Document()->IsGatewayConnected())) {
            state.SkipWithError("the program did not start on the large project");
            return;
        }
        const auto share = [](const std::function<void()>& during) {
            const double cpu0 = CpuSecondsOfThisThread();
            const auto begin = std::chrono::steady_clock::now();
            during();
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            return (CpuSecondsOfThisThread() - cpu0) * 100 / wall;
        };
        restingShare = share([] { RunEventsFor(5000); });
        QWidget* plan = program.App().Frame()->centralWidget();
        mouseShare = share([plan] {
            QEventLoop loop;
            QTimer mover;
            int step = 0;
            QObject::connect(&mover, &QTimer::timeout, &loop, [plan, &step] {
                const QPoint at(100 + (step % 20) * 10, 100 + (step % 7) * 10);
                ++step;
                QMouseEvent move(QEvent::MouseMove, at, plan->mapToGlobal(at), Qt::NoButton,
                                 Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(plan, &move);
            });
            mover.start(100);
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
        });
        std::printf(
            "\n500 devices, %s, window shown and idle: user-interface thread %.2f %% of one core "
            "at rest, %.2f %% with a mouse move every 100 ms\n",
            connected ? "connected" : "no gateway", restingShare, mouseShare);
    }
    state.counters["resting_pct"] = restingShare;
    state.counters["mouse_pct"] = mouseShare;
}
BENCHMARK(IdleCpuLargeProject)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Milliseconds from each of `frames` switching telegrams leaving the gateway to its row in the
// monitor's list.
std::vector<double> FrameToRowTimes(sim::SimGateway& gateway, QTreeWidget& list, int frames) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        sim::Telegram t;
        t.msgType = 80;
        t.srcSerial = kSwitch;
        t.dstSerial = sim::kToolSerial;
        t.origin = sim::kOriginUserEvent;
        const int rows = list.topLevelItemCount();
        const auto sent = std::chrono::steady_clock::now();
        gateway.SendFrame(sim::ReceivedTelegramFrame(sim::EncodeTelegram(t), 100, 620));
        while (list.topLevelItemCount() == rows &&
               std::chrono::steady_clock::now() - sent < std::chrono::seconds(5)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        }
        times.push_back(std::chrono::duration<double, std::milli>(
                            std::chrono::steady_clock::now() - sent)
                            .count());
        RunEventsFor(100);
    }
    return times;
}

void MonitorFrameToScreen(benchmark::State& state) {
    double medianMs = 0;
    double worstMs = 0;
    double idleShare = 0;
    for (auto _ : state) {
        ProgramAtInstallation program;
        if (!program.Connected()) {
            state.SkipWithError("no connection to the simulated gateway");
            return;
        }
        RunEventsFor(500);
        std::vector<double> times;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CMonitorDlg*>(QApplication::activeModalWidget());
            auto* list = dialog ? dialog->findChild<QTreeWidget*>(
                                      QString::number(CMonitorDlg::kList))
                                : nullptr;
            if (list) {
                times = FrameToRowTimes(program.Gateway(), *list, 20);
                const double cpu0 = CpuSecondsOfThisThread();
                const auto begin = std::chrono::steady_clock::now();
                RunEventsFor(5000);
                const double wall = std::chrono::duration<double>(
                                        std::chrono::steady_clock::now() - begin)
                                        .count();
                idleShare = (CpuSecondsOfThisThread() - cpu0) * 100 / wall;
            }
            if (dialog) static_cast<QDialog*>(dialog)->reject();
        });
        program.App().Frame()->UpdateCommandStates();
        program.App().Frame()->Action(cmd::kRecord)->trigger();
        if (times.empty()) {
            state.SkipWithError("the monitor did not open");
            return;
        }
        std::sort(times.begin(), times.end());
        medianMs = times[times.size() / 2];
        worstMs = times.back();
        std::printf(
            "\nMonitor: frame to row median %.1f ms, worst %.1f ms; open and idle %.2f %% of one "
            "core\n",
            medianMs, worstMs, idleShare);
    }
    state.counters["frame_to_row_median_ms"] = medianMs;
    state.counters["frame_to_row_worst_ms"] = worstMs;
    state.counters["monitor_idle_pct"] = idleShare;
}
BENCHMARK(MonitorFrameToScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
