#!/usr/bin/env bash
# Installs what is missing, checks that the folders include each other only in the order of the
# layers and that every source and header compiles on its own, builds everything and runs all
# tests: once normally and once under AddressSanitizer and UndefinedBehaviorSanitizer; and builds
# the fuzz targets as fuzz/README.md does. Every part always runs; the script fails at the end when
# any failed, and says which.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
# The normal build compiles each target's sources in batches of eight per compiler run: a cold
# build spends most of its time reading the same Qt, GoogleTest and standard headers, once per
# batch instead of once per source. File-local names must therefore differ between the sources of
# one folder.
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8)

# The normal build's tests run in an order of their own each time, so that a test which leans on
# what another left behind shows. ZK_TEST_SEED repeats the order of an earlier run.
seed=${ZK_TEST_SEED:-$((RANDOM % 99999 + 1))}

# Under the sanitizers a sweep with many instances walks a seeded quarter of them (every instance
# in the normal build). The seed comes from the commit, so consecutive commits walk different
# shares; ZK_SWEEP_SEED picks one by hand and ZK_SANITIZE_ALL=1 walks every instance.
commit=$(git rev-parse --short=8 HEAD 2>/dev/null || echo 1)
sweep_seed=${ZK_SWEEP_SEED:-$((16#$commit))}

# Each half's build and tests are timed apart; the times are printed at the end.
build_time=0
tests_time=0
# Runs a command and puts its time in seconds into the variable named first.
timed() {
    local into=$1 start=$SECONDS status=0
    shift
    "$@" || status=$?
    printf -v "$into" '%s' $((SECONDS - start))
    return $status
}

normal() {
    # No debug information: a failure here is looked into in a build of one's own, and the
    # compiler spends a sixth less time on each source without it.
    cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" "${unity[@]}" >/dev/null &&
        timed build_time cmake --build build/test -j "$jobs" &&
        echo "normal build's tests in random order, seed $seed (ZK_TEST_SEED=$seed repeats it)" &&
        timed tests_time run_tests build/test env GTEST_SHUFFLE=1 GTEST_RANDOM_SEED="$seed"
}

# The sanitizer's allocator keeps the memory a test freed instead of handing it back to the
# system every few seconds: handing back and faulting the pages in again took a tenth of a sweep's
# time. Every check stays.
asan_options=detect_leaks=1:allocator_release_to_os_interval_ms=-1

sanitized() {
    if [ "${ZK_SANITIZE_ALL:-0}" = 1 ]; then
        echo "sanitizer build's tests walk every instance of every sweep (ZK_SANITIZE_ALL=1)"
    else
        echo "sanitizer build's sweeps walk the share of seed $sweep_seed" \
            "(ZK_SWEEP_SEED=$sweep_seed repeats it, ZK_SANITIZE_ALL=1 walks every instance)"
    fi
    cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZK_SANITIZE=ON \
        "${unity[@]}" >/dev/null &&
        timed build_time cmake --build build/asan -j "$jobs" &&
        timed tests_time run_tests build/asan env "ASAN_OPTIONS=$asan_options" \
            UBSAN_OPTIONS=print_stacktrace=1 ZK_SWEEP_SEED="$sweep_seed"
}

# Runs a build folder's tests with the environment given (an `env` command line). The tests
# labelled "waits" spend their time waiting (simulated radio time, the X server) and use little
# of a processor: they run beside the others, each group as many at once as there are cores, and
# their report follows the others'.
run_tests() {
    local dir=$1 status=0 waits
    shift
    (cd "$dir" && "$@" QT_QPA_PLATFORM=offscreen \
        ctest --output-on-failure -j "$jobs" -L waits >waiting-tests.log 2>&1) &
    waits=$!
    (cd "$dir" && "$@" QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" -LE waits) ||
        status=1
    wait "$waits" || status=1
    echo "the tests that mostly wait, run beside these:"
    cat "$dir/waiting-tests.log"
    return $status
}

# The layers include each other only downwards: a read of the include lines, done in a moment, so
# it runs first; its result is reported with the others.
layers_result=passed
scripts/check-layers.sh || layers_result=failed

# Every source and header compiles on its own, whatever the unity batches and precompiled headers
# lend it. That is a compiler run for every source, so it runs beside the builds and tests at the
# lowest priority and takes the processor time they leave, mostly while tests wait.
mkdir -p build
nice -n 19 scripts/check-includes.sh >build/check-includes.log 2>&1 &
includes_pid=$!

# The fuzz build (fuzz/README.md: clang, every library instrumented for libFuzzer and the
# sanitizers) builds whole, the layers' link checks with it: nothing else builds with those flags.
# It is built, not run, so it has neither optimisation nor debug information, and like the check
# above it takes the processor time the builds and tests leave.
fuzz_build() {
    CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE= \
        -DZK_BUILD_FUZZERS=ON -DZK_BUILD_GUI=OFF -DZK_BUILD_TESTS=OFF "${unity[@]}" >/dev/null &&
        cmake --build build/fuzz -j "$jobs" >build/fuzz-build.log 2>&1 ||
        { tail -n 40 build/fuzz-build.log; return 1; }
    if [ "${ZK_FREE_DISK:-0}" = 1 ]; then
        rm -rf build/fuzz
    fi
}
(renice -n 19 "$BASHPID" >/dev/null && fuzz_build) >build/fuzz-check.log 2>&1 &
fuzz_pid=$!

# A failing half is reported at the end, after the other half has run too.
normal_result=passed
normal_start=$SECONDS
normal || normal_result=failed
normal_time=$((SECONDS - normal_start))
normal_times="build $build_time s, tests $tests_time s"
build_time=0
tests_time=0
if [ "${ZK_FREE_DISK:-0}" = 1 ]; then
    rm -rf build/test   # room for the sanitizer build on a small disk
fi
sanitized_result=passed
sanitized_start=$SECONDS
sanitized || sanitized_result=failed
sanitized_time=$((SECONDS - sanitized_start))
sanitized_times="build $build_time s, tests $tests_time s"

includes_result=passed
wait "$includes_pid" || includes_result=failed
cat build/check-includes.log
fuzz_result=passed
wait "$fuzz_pid" || fuzz_result=failed
cat build/fuzz-check.log

echo "layer order of the includes: $layers_result"
echo "every source and header on its own: $includes_result"
echo "fuzz build (clang, fuzz/README.md): $fuzz_result"
echo "normal build and tests: $normal_result in $normal_time s ($normal_times;" \
    "tests in random order, seed $seed)"
echo "sanitizer build and tests: $sanitized_result in $sanitized_time s ($sanitized_times;" \
    "sweep share of seed $sweep_seed)"
[ "$layers_result" = passed ] && [ "$includes_result" = passed ] && [ "$fuzz_result" = passed ] &&
    [ "$normal_result" = passed ] && [ "$sanitized_result" = passed ]
