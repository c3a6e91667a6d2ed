#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets: generated projects, records, telegrams, frames and
# HID descriptors, plus the project fixtures and the reproducers kept under tests/data.
# Usage: scripts/make-fuzz-corpus.sh [fuzz build folder] [corpus folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
corpus=${2:-$build/corpus}
if ! log=$(cmake --build "$build" --target make_fuzz_corpus 2>&1); then
    printf '%s\n' "$log" >&2
    echo "the corpus generator does not build in $build: no seeds written" >&2
    exit 1
fi
mkdir -p "$corpus"
# The shared fixtures lie beside the repository (the same place the tests take them from), also
# for a clone in another folder; ZK_FIXTURES names another place.
fixtures=${ZK_FIXTURES:-$PWD/../shared/fixtures}
if [ -d "$fixtures" ]; then
    "$build/fuzz/make_fuzz_corpus" "$corpus" "$fixtures"
    cp "$fixtures"/projects/*.vyr "$fixtures"/bad/*.vyr "$corpus/ProjectOpenFuzz/"
else
    "$build/fuzz/make_fuzz_corpus" "$corpus"
    echo "no shared fixtures at $fixtures: ProjectOpenFuzz and DeviceMemoryFuzz start from the generated inputs only" >&2
fi
# Reproducers of faults found earlier: tests/data/fuzz-<target>-<name>.
for file in tests/data/fuzz-*; do
    [ -e "$file" ] || continue
    target=$(basename "$file" | cut -d- -f2)
    mkdir -p "$corpus/$target"
    cp "$file" "$corpus/$target/"
done
echo "corpus in $corpus"
