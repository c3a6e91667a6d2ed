// "Alle Verbindungen neu berechnen" on a generated mesh of 300 devices and 1000 connections, and on
// the benchmark projects of 43, 500 and 2,000 devices (main-thread processor time, the median of
// the runs, with the growth from the smallest project to the largest). Beside the time, the work
// it cannot do without: the connections calculated, how many got a route and the sum of their
// routes' hops as the devices' tables hold them after the run, and the time per connection-hop.

#include <benchmark/benchmark.h>

#include "model/ReceptionThresholds.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "routing/ConnectionUpkeep.h"
#include "support/BenchGrowth.h"
#include "support/BenchProject.h"
#include "support/BenchServices.h"

#include <deque>
#include <unordered_map>

namespace {

using CompsById = std::unordered_map<std::uint32_t, const CComp*>;

// A sensor channel's route as the tables hold it: from the sensor to its target slot's next
// device, or to every router that is its first one when the sensor has no slot, and from each
// router along its entries for the channel.
class ChannelRoute {
public:
    ChannelRoute(const CompsById& byId, const CComp& sensor, std::uint32_t channel)
        : byId_(byId), sensor_(sensor), channel_(channel) {
        if (channel < sensor.targetEntries.size() && sensor.targetEntries[channel]->HoldsTarget()) {
            const CTargetEntry& slot = *sensor.targetEntries[channel];
            ends_.push_back(slot.AdressTarget);
            Reach(slot.AdressNext, 1);
        } else {
            for (const auto& [id, comp] : byId_) {
                const CRoutingEntry* e = EntryOf(*comp);
                if (e && (e->Flags & CRoutingEntry::kFlagAnswer)) Reach(id, 1);
            }
        }
        Walk();
    }

    // The hops to the receiver, or else to the nearest end of the route; 0 when neither is on it.
    std::size_t HopsTo(std::uint32_t receiver) const {
        if (const auto it = hops_.find(receiver); it != hops_.end()) return it->second;
        std::size_t nearest = 0;
        for (std::uint32_t end : ends_) {
            const auto it = hops_.find(end);
            if (it != hops_.end() && (nearest == 0 || it->second < nearest)) nearest = it->second;
        }
        return nearest;
    }

private:
    const CRoutingEntry* EntryOf(const CComp& router) const {
        for (const auto& e : router.routingEntries) {
            if (e->AdressFirst == sensor_.id && e->ChannelFirst == channel_) return e.get();
        }
        return nullptr;
    }
    void Reach(std::uint32_t id, std::size_t hops) {
        if (id == sensor_.id || !hops_.emplace(id, hops).second) return;
        queue_.push_back(id);
    }
    void Walk() {
        for (; !queue_.empty(); queue_.pop_front()) {
            const auto router = byId_.find(queue_.front());
            if (router == byId_.end()) continue;
            const std::size_t hops = hops_.at(queue_.front());
            for (const auto& e : router->second->routingEntries) {
                if (e->AdressFirst != sensor_.id || e->ChannelFirst != channel_) continue;
                ends_.push_back(e->AdressLast);
                Reach(e->AdressNext, hops + 1);
            }
        }
    }

    const CompsById& byId_;
    const CComp& sensor_;
    std::uint32_t channel_;
    std::unordered_map<std::uint32_t, std::size_t> hops_;  // device -> hops from the sensor
    std::vector<std::uint32_t> ends_;
    std::deque<std::uint32_t> queue_;
};

// The connections of the project (its sensor entries), how many got a route and the sum of
// their routes' hops.
struct RouteWork {
    std::size_t connections = 0;
    std::size_t routed = 0;
    std::size_t hops = 0;
};

RouteWork CountRouteWork(const CZinkoDoc& doc) {
    CompsById byId;
    for (const auto& comp : doc.comps) byId.emplace(comp->id, comp.get());
    RouteWork work;
    work.connections = benchproject::CountConnections(doc);
    for (const auto& comp : doc.comps) {
        for (const auto& e : comp->sensorEntries) {
            const auto sensor = byId.find(e->Adress);
            if (sensor == byId.end()) continue;
            const ChannelRoute route(byId, *sensor->second, e->ChannelSensor);
            const std::size_t hops = route.HopsTo(comp->id);
            work.routed += hops > 0 ? 1 : 0;
            work.hops += hops;
        }
    }
    return work;
}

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

// Adds up the ways the searches offered, as their progress texts tell them (" %d Wege
// gefunden." after every stage): the work the searches walk the mesh for.
class WaysOfferedCounter final : public SilentUi {
public:
    bool ProgressShowsText() override { return true; }
    void ProgressSetText(const std::string& text) override {
        static const std::string kTail = " Wege gefunden.";
        const std::size_t tail = text.rfind(kTail);
        if (tail == std::string::npos) return;
        std::size_t digits = tail;
        while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9') --digits;
        if (digits < tail) offered += std::stod(text.substr(digits, tail - digits));
    }

    double offered = 0;
};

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
    const RouteWork work = CountRouteWork(doc);
    // One more run, not timed, that counts what the searches offered.
    WaysOfferedCounter counter;
    Ui* const silent = BenchServices().ui;
    BenchServices().ui = &counter;
    RecalcSeconds(doc);
    BenchServices().ui = silent;
    const double offered = counter.offered;
    benchgrowth::Note("Alle Verbindungen neu berechnen", size, median);
    benchgrowth::Note("  Verbindungen", size, static_cast<double>(work.connections));
    benchgrowth::Note("  davon mit Weg", size, static_cast<double>(work.routed));
    benchgrowth::Note("  Verbindungen x Hops (Summe der Hops)", size,
                      static_cast<double>(work.hops));
    if (work.hops > 0)
        benchgrowth::Note("  us je Verbindungs-Hop", size,
                          median * 1000 / static_cast<double>(work.hops));
    benchgrowth::Note("  angebotene Wege (Summe der Stufen)", size, offered);
    if (offered > 0) benchgrowth::Note("  us je angebotenem Weg", size, median * 1000 / offered);
    state.counters["median_ms"] = median;
    state.counters["connections"] = static_cast<double>(work.connections);
    state.counters["hops"] = static_cast<double>(work.hops);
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
