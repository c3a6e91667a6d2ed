#!/usr/bin/env bash
# Builds the benchmarks and runs them one after the other; arguments go to every benchmark
# (for instance --benchmark_filter=LoadAllDevices). bench/README.md says what each measures.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZK_BUILD_BENCH=ON >/dev/null
cmake --build build/bench
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
for bench in ProjectFileBench RecalcAllBench WindowBench RoomManagerSheetBench StartupBench \
    TransferBench IdleGrowthBench; do
    echo "== $bench"
    "build/bench/bench/$bench" "$@"
done
