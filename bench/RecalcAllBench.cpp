// "Alle Verbindungen neu berechnen" on a generated mesh of 300 devices and 1000 connections, and on
// the benchmark projects of 43, 500 and 2,000 devices (main-thread processor time, the median of
// the runs, with the growth from the smallest project to the largest).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "model/ReceptionThresholds.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "routing/ConnectionUpkeep.h"
#include "support/BenchGrowth.h"
#include "support/BenchProject.h"
#include "support/BenchServices.h"

namespace {

constexpr int kDevices = 300;
constexpr int kSensors = 100;  // four-channel push buttons
constexpr int kConnections = 1000;
constexpr int kColumns = 20;               // the devices stand on a grid, 10 m apart
constexpr double kRange = 2.3;             // grid steps a radio link reaches
constexpr double kReceiverDistance = 5.0;  // grid steps between a sensor and its receivers

std::uint32_t IdOf(int i) {
    return 196608 + static_cast<std::uint32_t>(i);
}

// Link value by distance: 40 next door, rising to above the usable limit at the range's end.
std::int32_t LinkValue(double distance) {
    return static_cast<std::int32_t>(40 + 22 * distance);
}

void BuildMesh(CZinkoDoc& doc) {
    for (int i = 0; i < kDevices; ++i) {
        // Push buttons, then switching, dimming and routing actuators in turn.
        const int actuatorTypes[] = {16, 17, 52};
        const int type = i < kSensors ? 3 : actuatorTypes[i % 3];
        auto comp = std::make_unique<CComp>(doc.Services(), type, IdOf(i), true, 0);
        comp->x = (i % kColumns) * 60;
        comp->y = (i / kColumns) * 60;
        doc.comps.push_back(std::move(comp));
    }
    // Sensors are spread over the grid: shuffle their places among the actuators'.
    std::mt19937 random(4711);
    std::vector<int> places(kDevices);
    for (int i = 0; i < kDevices; ++i) places[static_cast<std::size_t>(i)] = i;
    std::shuffle(places.begin(), places.end(), random);
    auto position = [&](int i) {
        const int p = places[static_cast<std::size_t>(i)];
        return std::pair<double, double>(p % kColumns, p / kColumns);
    };
    for (int i = 0; i < kDevices; ++i) {
        for (int j = i + 1; j < kDevices; ++j) {
            const auto [xi, yi] = position(i);
            const auto [xj, yj] = position(j);
            const double d = std::hypot(xi - xj, yi - yj);
            if (d > kRange) continue;
            const std::int32_t value = LinkValue(d);
            doc.comps[static_cast<std::size_t>(i)]->SetNeighbour(IdOf(j), value);
            doc.comps[static_cast<std::size_t>(j)]->SetNeighbour(IdOf(i), value);
        }
    }
    // Each sensor channel switches two or three actuators in its part of the building, as the
    // lights and blinds of a room or a floor.
    std::vector<std::vector<int>> nearby(kSensors);
    for (int i = 0; i < kSensors; ++i) {
        const auto [xs, ys] = position(i);
        for (int j = kSensors; j < kDevices; ++j) {
            const auto [xa, ya] = position(j);
            if (std::hypot(xs - xa, ys - ya) <= kReceiverDistance)
                nearby[static_cast<std::size_t>(i)].push_back(j);
        }
    }
    int made = 0;
    for (int n = 0; made < kConnections; ++n) {
        const int i = n % kSensors;
        const auto& candidates = nearby[static_cast<std::size_t>(i)];
        if (candidates.empty()) continue;
        CComp& sensor = *doc.comps[static_cast<std::size_t>(i)];
        const auto channel = static_cast<std::uint32_t>((n / kSensors) % 4);
        std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
        CComp& receiver = *doc.comps[static_cast<std::size_t>(candidates[pick(random)])];
        if (receiver.FindSensorEntry(&sensor, channel, 255) >= 0) continue;
        if (receiver.AddSensorEntry(UiOf(BenchServices()), &sensor, channel, 0, 10, 2)) ++made;
    }
}

void BM_RecalcAllConnections(benchmark::State& state) {
    ApplyGoodConnectionsOnly(BenchServices().State(), false);
    CZinkoDoc doc(true, BenchServices());
    BuildMesh(doc);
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
}
BENCHMARK(BM_RecalcProject)
    ->Arg(benchproject::kSizes[0])
    ->Arg(benchproject::kSizes[1])
    ->Arg(benchproject::kSizes[2])
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchgrowth::Print({std::begin(benchproject::kSizes), std::end(benchproject::kSizes)});
    return 0;
}
