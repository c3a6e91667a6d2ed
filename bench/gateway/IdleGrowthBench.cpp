// The idle program on the benchmark projects of 43, 500 and 2,000 devices: started on the
// project with its window shown, connected to the simulated gateway, the user doing nothing, and
// the same with the user's hand on the mouse (a move over the plan every 100 ms: each move is
// input, after which the program refreshes its command states). The figure is the processor time
// of the user-interface thread as a share of one core, the median of five spans; the table at the
// end gives the growth from the smallest project to the largest.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "model/ZinkoDoc.h"
#include "../support/BenchGrowth.h"
#include "../support/BenchProject.h"
#include "../support/BenchServices.h"
#include "ProgramOnProject.h"

namespace {

constexpr int kSpans = 5;
constexpr int kSpanMs = 4000;

void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The project written where the program opens it from its command line.
void WriteProject(const QString& path, int devices) {
    CZinkoDoc doc(true, BenchServices());
    benchproject::MakeProject(doc, devices);
    doc.OnSaveDocument(path.toStdString());
}

// The user-interface thread's share of one core while the program runs its events for a span,
// the mouse moved over `plan` every 100 ms when given. The moves come from another thread, as the
// window system's do: no timer of the program's thread is involved.
double IdleShare(int ms, QWidget* plan) {
    std::atomic<bool> moving{plan != nullptr};
    std::thread mover([plan, &moving] {
        for (int step = 0; moving; ++step) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!moving) break;
            const QPointF at(100 + (step % 20) * 10, 100 + (step % 7) * 10);
            QCoreApplication::postEvent(
                plan, new QMouseEvent(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton,
                                      Qt::NoModifier));
        }
    });
    const double cpu0 = benchgrowth::ThreadCpuSeconds();
    const auto begin = std::chrono::steady_clock::now();
    RunEventsFor(ms);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const double share = (benchgrowth::ThreadCpuSeconds() - cpu0) * 100 / wall;
    moving = false;
    mover.join();
    return share;
}

void IdleConnected(benchmark::State& state) {
    const int devices = static_cast<int>(state.range(0));
    std::vector<double> resting;
    std::vector<double> mouse;
    for (auto _ : state) {
        ProgramOnProject program([devices](const QString& path) { WriteProject(path, devices); },
                                 static_cast<std::size_t>(devices), true);
        for (int i = 0; i < 100 && program.Started() &&
                        !program.App().Document()->IsGatewayConnected();
             ++i) {
            RunEventsFor(100);
        }
        RunEventsFor(1000);
        program.StopClosingBoxes();
        if (!program.Started() || !program.App().Document()->IsGatewayConnected()) {
            state.SkipWithError("the program did not start connected on the project");
            return;
        }
        QWidget* plan = program.App().Frame()->centralWidget();
        for (int i = 0; i < kSpans; ++i) {
            resting.push_back(IdleShare(kSpanMs, nullptr));
            mouse.push_back(IdleShare(kSpanMs, plan));
        }
    }
    const double restingMedian = benchgrowth::Median(resting);
    const double mouseMedian = benchgrowth::Median(mouse);
    benchgrowth::Note("Idle, connected, at rest (% of a core)", devices, restingMedian);
    benchgrowth::Note("Idle, connected, mouse moving (% of a core)", devices, mouseMedian);
    state.counters["resting_pct"] = restingMedian;
    state.counters["mouse_pct"] = mouseMedian;
}
BENCHMARK(IdleConnected)->Apply(benchgrowth::AtProjectSizes);

}  // namespace
