// The main of the benchmarks that run the Qt program: the application object first (offscreen
// unless a platform is asked for), then the benchmarks, and the table of the figures noted at the
// benchmark projects' sizes.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <iterator>

#include "BenchGrowth.h"
#include "BenchProject.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The actions measured at the projects' sizes, with their growth.
    benchgrowth::Print({std::begin(benchproject::kSizes), std::end(benchproject::kSizes)});
    return 0;
}
