// "Alle Verbindungen neu berechnen" on a generated mesh of 300 devices and 1000 connections, and on
// the benchmark projects of 43, 500 and 2,000 devices (main-thread processor time, the median of
// the runs, with the growth from the smallest project to the largest).

#include <benchmark/benchmark.h>

#include "model/ReceptionThresholds.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "routing/ConnectionUpkeep.h"
#include "support/BenchGrowth.h"
#include "support/BenchProject.h"
#include "support/BenchServices.h"

namespace {

void BM_RecalcAllConnections(benchmark::State& state) {
    ApplyGoodConnectionsOnly(BenchServices().State(), false);
    CZinkoDoc doc(true, BenchServices());
    benchproject::MakeDenseMesh(doc, UiOf(BenchServices()));
    bool failed = false;
    for (auto _ : state) {
        // What the command does before it recalculates.
        ClearCalculatedFlags(doc);
        DeleteAutomaticRoutingEntries(doc);
        doc.routeFailureText.clear();
        failed = RecalcAllConnections(doc);
        benchmark::DoNotOptimize(failed);
    }
    std::size_t routes = 0;
    for (const auto& comp : doc.comps) routes += comp->routingEntries.size();
    std::size_t failures = 0;
    for (char c : doc.routeFailureText) failures += c == '\n' ? 1 : 0;
    state.counters["routing_entries"] = static_cast<double>(routes);
    state.counters["failed_channels"] = static_cast<double>(failures);
}
BENCHMARK(BM_RecalcAllConnections)->Unit(benchmark::kMillisecond);

constexpr int kRuns = 7;

// What the command does: the computed marks and the automatic routes go, then every connection
// is calculated anew.
double RecalcSeconds(CZinkoDoc& doc) {
    const double start = benchgrowth::ThreadCpuSeconds();
    ClearCalculatedFlags(doc);
    DeleteAutomaticRoutingEntries(doc);
    doc.routeFailureText.clear();
    benchmark::DoNotOptimize(RecalcAllConnections(doc));
    return benchgrowth::ThreadCpuSeconds() - start;
}

void BM_RecalcProject(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    ApplyGoodConnectionsOnly(BenchServices().State(), false);
    CZinkoDoc doc(true, BenchServices());
    benchproject::MakeProject(doc, size);
    std::vector<double> runs;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) runs.push_back(RecalcSeconds(doc));
    }
    const double median = benchgrowth::Median(runs) * 1000;
    benchgrowth::Note("Alle Verbindungen neu berechnen", size, median);
    state.counters["median_ms"] = median;
    state.counters["connections"] = static_cast<double>(benchproject::CountConnections(doc));
    std::size_t failures = 0;
    for (char c : doc.routeFailureText) failures += c == '\n' ? 1 : 0;
    state.counters["failed"] = static_cast<double>(failures);
}
BENCHMARK(BM_RecalcProject)->Apply(benchgrowth::AtProjectSizes);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchgrowth::Print({std::begin(benchproject::kSizes), std::end(benchproject::kSizes)});
    return 0;
}
