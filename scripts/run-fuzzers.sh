#!/usr/bin/env bash
# Runs every fuzz target once, side by side at low priority, each until 10 million runs or the
# time limit, logging to <build>/fuzz-logs/<target>.log; crashes go to <build>/artifacts/<target>/.
# The time-out per input is generous: at low priority on a busy machine a run can wait long for
# the processor, and a starved run is no hang.
# Usage: scripts/run-fuzzers.sh [fuzz build folder] [seconds per target] [targets...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-2400}
shift $(( $# > 2 ? 2 : $# ))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ProjectOpenFuzz ReceiveFuzz ArchiveFuzz TelegramFuzz HidDescriptorFuzz)
mkdir -p "$build/fuzz-logs"
for target in "${targets[@]}"; do
    mkdir -p "$build/work/$target" "$build/artifacts/$target"
    nice -n 15 "$build/fuzz/$target" "$build/work/$target" "$build/corpus/$target" \
        -max_total_time="$seconds" -runs=10000000 -max_len=262144 -timeout=300 \
        -artifact_prefix="$build/artifacts/$target/" -print_final_stats=1 \
        > "$build/fuzz-logs/$target.log" 2>&1 &
    echo "$target: pid $!"
done
wait
