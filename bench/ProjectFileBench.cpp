// Saving and opening a project of 500 components of mixed device types.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "support/BenchServices.h"

namespace {

// Times the writing and the reading back of a project that is held in memory as bytes, so no disk
// is involved. FillProject builds the same devices, areas and frames for both benchmarks, before
// their timed loops start. The save benchmark writes one document again and again, while the open
// benchmark reads one prepared byte vector into a new document each time. Both report throughput
// and the size of the written project.
constexpr int kComponents = 500;

// Types in the proportions of a typical installation: many push buttons and actuators, some
// sensors and remotes, a few Divo-Zovavez and Ethernet interfaces.
const std::vector<int> kTypeMix = {1,  2,  3,  16, 16, 17, 18, 19, 20, 21, 23, 5,
                                   51, 50, 52, 54, 55, 65, 66, 26, 70, 62, 24, 25};

void FillProject(CZinkoDoc& doc) {
    for (int i = 0; i < kComponents; ++i) {
        // The mix has 24 entries and repeats: 500 devices are 20 full rounds plus 20, so the last
        // four types come 20 times and the others 21 times.
        const int type = kTypeMix[static_cast<std::size_t>(i) % kTypeMix.size()];
        auto comp = std::make_unique<CComp>(doc.Services(), type,
                                            196608 + static_cast<std::uint32_t>(i), true, 0);
        comp->placed = 1;
        // Fifty devices to a row: device 123 lands in column 23 of row 2, at x 1420 and y 170.
        comp->x = 40 + (i % 50) * 60;
        comp->y = 10 + (i / 50) * 80;
        if (comp->HasSensorTable()) {
            for (std::uint32_t k = 0; k < 4; ++k) {
                auto entry = std::make_unique<CSensorEntry>();
                // These are the ids of the first four devices made above, so each entry names a
                // device of this project.
                entry->Adress = 196608 + k;
                comp->sensorEntries.push_back(std::move(entry));
                comp->routingEntries.push_back(std::make_unique<CRoutingEntry>());
            }
        }
        for (std::uint32_t k = 0; k < 3; ++k)
            comp->neighbourEntries.push_back(std::make_unique<CNeighbourEntry>());
        doc.comps.push_back(std::move(comp));
    }
    const std::int32_t house = doc.FindOrAddArea(1, "Haus", true);
    CLevel* level = doc.rootLevel->AddChild(house);
    for (int floor = 0; floor < 4; ++floor)
        level->AddChild(doc.FindOrAddArea(2, "Etage " + std::to_string(floor), true));
    for (int f = 0; f < 10; ++f) {
        doc.frames.push_back(std::make_unique<CGroupFrame>(
            "Raum", PlanRect{f * 100, 0, f * 100 + 90, 90}, 0, false, false));
    }
    doc.UpdateEciList();
}

void BM_SaveProject(benchmark::State& state) {
    CZinkoDoc doc(true, BenchServices());
    FillProject(doc);
    std::size_t size = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = doc.WriteProjectBytes();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_OpenProject(benchmark::State& state) {
    CZinkoDoc source(true, BenchServices());
    FillProject(source);
    // Written once outside the loop, so that no saving is counted in the opening time.
    const std::vector<std::uint8_t> bytes = source.WriteProjectBytes();
    for (auto _ : state) {
        // Making and destroying the document is part of each timed iteration.
        CZinkoDoc doc(true, BenchServices());
        if (!doc.ReadProjectBytes(bytes, "bench.vyr"))
            state.SkipWithError("the project did not open");
        benchmark::DoNotOptimize(doc.comps.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

}  // namespace
