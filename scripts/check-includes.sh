#!/usr/bin/env bash
# Checks that every source and every header compiles on its own: the unity build compiles sources
# in batches, where one source can lean on an include of a batch mate, and the precompiled headers
# supply Qt, GoogleTest and standard headers to whoever forgot them. Each source is compiled alone
# (which checks the header it includes first), and every other header as the only include of an
# empty source, with the flags of its folder's target from a tree configured without either, for
# syntax only.
#
# Compiled alone, a source costs several seconds, all of them together far more than a build, so
# by default only what can have changed since the whole tree last passed is checked: the sources
# and headers changed since the commit in scripts/includes-base, and every source and header that
# includes a changed header, directly or through others. `--all` checks everything. Either,
# run without paths on a clean tree that passes, records the commit in scripts/includes-base
# (commit that file, so that the next check starts there).
# Usage: scripts/check-includes.sh [--all] [paths...]: only the sources and headers under the
# paths, when given.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=build/includes
base_file=scripts/includes-base
mode=changed
whole=no  # whether the check covers the whole tree: no paths given
if [ $# -eq 0 ] || { [ $# -eq 1 ] && [ "$1" = --all ]; }; then whole=yes; fi
if [ "${1:-}" = --all ]; then
    mode=all
    shift
fi
if [ "$mode" = changed ] && [ $# -eq 0 ]; then
    base=$(cat "$base_file")
    if ! git cat-file -e "$base^{commit}" 2>/dev/null; then
        echo "the commit in $base_file is not in this clone: run scripts/check-includes.sh --all" >&2
        exit 1
    fi
    mapfile -t changed < <(git diff --name-only "$base" -- src tests bench fuzz
        git ls-files --others --exclude-standard -- src tests bench fuzz)
    mapfile -t selected < <(python3 scripts/include-dependents.py "${changed[@]}")
    if [ ${#selected[@]} -eq 0 ]; then
        echo "no source or header changed since $base"
        exit 0
    fi
    set -- "${selected[@]}"
fi

jobs=${ZK_CHECK_JOBS:-$(nproc)}

# Configured only: no source includes what the moc writes, and the moc's own output is checked by
# every build.
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=OFF -DZK_PCH=OFF \
    -DZK_BUILD_BENCH=ON >/dev/null

python3 - "$tree" "$jobs" "$@" <<'EOF'
import concurrent.futures, json, os, shlex, subprocess, sys

tree, jobs, only = sys.argv[1], int(sys.argv[2]), tuple(sys.argv[3:])
source_root = os.getcwd()
entries = json.load(open(os.path.join(tree, "compile_commands.json")))

def syntax_only(command):
    """The entry's compiler and flags, without its output and input."""
    args, out, skip = shlex.split(command), [], False
    for arg in args:
        if skip:
            skip = False
        elif arg in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = True
        elif arg not in ("-MD", "-MMD"):
            out.append(arg)
    return out + ["-fsyntax-only"]

checks = []  # (what, argv, stdin text, directory)
flags_by_folder = {}
for e in entries:
    path = os.path.relpath(e["file"], source_root)
    if not path.startswith(("src/", "tests/", "bench/", "fuzz/")):
        continue  # generated in the build folder
    flags = syntax_only(e["command"])
    checks.append((path, flags + [e["file"]], None, e["directory"]))
    flags_by_folder.setdefault(os.path.dirname(path), (flags, e["directory"]))

def flags_for(header):
    folder = os.path.dirname(header)
    while folder not in flags_by_folder and folder:
        folder = os.path.dirname(folder)
    return flags_by_folder.get(folder)

headers = []
for top in ("src", "tests", "bench", "fuzz"):
    for folder, _, files in os.walk(top):
        headers += [os.path.join(folder, f) for f in files if f.endswith(".h")]
def first_include(source):
    with open(source, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("#include"):
                return line.split(None, 1)[1].strip()
    return ""

checked_sources = {c[0] for c in checks}

def checked_by_its_source(header):
    """A source that includes its own header first checks that header already."""
    source = header[:-2] + ".cpp"
    if source not in checked_sources:
        return False
    return header.endswith("/" + first_include(source).strip('"<>'))

for header in sorted(headers):
    if checked_by_its_source(header):
        continue
    found = flags_for(header)
    if found is None:
        print(f"{header}: no compiled source in its folder gives it flags", file=sys.stderr)
        sys.exit(1)
    flags, directory = found
    text = f'#include "{os.path.join(source_root, header)}"\n'
    checks.append((header, flags + ["-x", "c++", "-"], text, directory))

def run(check):
    what, argv, text, directory = check
    done = subprocess.run(argv, input=text, cwd=directory, capture_output=True, text=True)
    return what, done.returncode, done.stderr

if only:
    checks = [c for c in checks if c[0] in only or c[0].startswith(tuple(o.rstrip("/") + "/" for o in only))]
failed = 0
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    for what, code, err in pool.map(run, checks):
        if code != 0 or err.strip():
            failed += 1
            print(f"--- {what} does not compile on its own:\n{err}", file=sys.stderr)
print(f"{len(checks)} sources and headers checked, {failed} failed")
sys.exit(1 if failed else 0)
EOF

# What passed on top of a tree that passed is a tree that passes.
if [ "$whole" = yes ] && [ -z "$(git status --porcelain -- src tests bench fuzz)" ]; then
    git rev-parse HEAD >"$base_file"
    echo "the whole tree passed: $base_file now names $(cat "$base_file")"
fi
