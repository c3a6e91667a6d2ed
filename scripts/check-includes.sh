#!/usr/bin/env bash
# Checks that every source and every header compiles on its own: the unity build compiles sources
# in batches, where one source can lean on an include of a batch mate, and the precompiled headers
# supply Qt, GoogleTest and standard headers to whoever forgot them. Each source is compiled alone
# (which checks the header it includes first), and every other header as the only include of an
# empty source, with the flags of its folder's target from a tree configured without either, for
# syntax only. No header is forced into a source.
#
# Compiled alone, a source costs several seconds, all of them together far more than a build, so
# by default only what can compile differently since the whole tree last passed is checked: the
# sources and headers changed since the commit in scripts/includes-base, every source and header
# that includes a changed header (directly or through others, found in the include folders of
# each target as the compiler finds it), and what a changed build file gives its flags to.
# A normal run changes nothing in the work tree.
#
# Usage: scripts/check-includes.sh            what changed since scripts/includes-base
#        scripts/check-includes.sh --all      everything; on a clean work tree that passes, the
#                                             commit in scripts/includes-base moves to HEAD in a
#                                             commit of its own
#        scripts/check-includes.sh paths...   the sources and headers under the paths; a path
#                                             that holds none fails
set -euo pipefail
cd "$(dirname "$0")/.."
tree=build/includes
base_file=scripts/includes-base
mode=changed
if [ "${1:-}" = --all ]; then
    mode=all
    shift
elif [ $# -gt 0 ]; then
    mode=paths
fi
if [ "$mode" = changed ]; then
    base=$(cat "$base_file")
    if ! git cat-file -e "$base^{commit}" 2>/dev/null; then
        echo "the commit in $base_file is not in this clone: run scripts/check-includes.sh --all" >&2
        exit 1
    fi
fi
jobs=${ZK_CHECK_JOBS:-$(nproc)}

# Configured only: no source includes what the moc writes, and the moc's own output is checked by
# every build.
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=OFF -DZK_PCH=OFF \
    -DZK_BUILD_BENCH=ON >/dev/null

if [ "$mode" = changed ]; then
    python3 scripts/check-includes.py "$tree" "$jobs" changed "$base"
    exit
fi
head=$(git rev-parse HEAD)
python3 scripts/check-includes.py "$tree" "$jobs" all "$@"

# The base names a commit whose whole tree passed, and moves in a commit of its own, so that no
# other change carries it along.
if [ "$mode" = all ] && [ $# -eq 0 ]; then
    if [ -n "$(git status --porcelain)" ] || [ "$(git rev-parse HEAD)" != "$head" ]; then
        echo "the work tree has changes: $base_file stays at $(cat "$base_file")"
    elif [ "$(cat "$base_file")" != "$head" ]; then
        echo "$head" >"$base_file"
        git commit --quiet --only -m "Include check: the whole tree passes at ${head:0:10}" \
            -- "$base_file"
        echo "the whole tree passed: $base_file now names $head (committed)"
    fi
fi
