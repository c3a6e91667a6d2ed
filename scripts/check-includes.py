#!/usr/bin/env python3
"""Compiles sources and headers on their own, for syntax only, with the flags their targets have in a
tree configured without unity batches and precompiled headers (scripts/check-includes.sh).

Usage: check-includes.py <tree> <jobs> all [paths...]
       check-includes.py <tree> <jobs> changed <base commit>

`all` checks everything, or what lies under the paths; each path must hold something to check.
`changed` checks what can compile differently since the base commit: the sources and headers that
changed, every file that includes a changed header (resolved as the compiler resolves it: beside
the includer, then in the include folders of the targets), directly or through other headers, and
every source and header whose flags come from a changed build file."""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

TOPS = ("src", "tests", "bench", "fuzz")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
# The check itself: when it changes, what it found before no longer counts.
CHECKER = ("scripts/check-includes.sh", "scripts/check-includes.py")


def project_files():
    found = set()
    for top in TOPS:
        for folder, _, files in os.walk(top):
            found.update(os.path.join(folder, f) for f in files if f.endswith((".cpp", ".h")))
    return found


def syntax_only(command):
    """The entry's compiler and flags without its output, input and forced includes: a source is
    checked with what it includes itself and nothing else."""
    args, out, skip = shlex.split(command), [], False
    for arg in args:
        if skip:
            skip = False
        elif arg in ("-o", "-c", "-MF", "-MT", "-MQ", "-include", "-imacros"):
            skip = True
        elif arg not in ("-MD", "-MMD"):
            out.append(arg)
    return out + ["-fsyntax-only"]


def defining_folder(command):
    """The folder of the build file that defines the entry's target ("" for the top): its objects
    go to <folder>/CMakeFiles/<target>.dir/."""
    args = shlex.split(command)
    output = args[args.index("-o") + 1]
    return output.split("CMakeFiles/")[0].rstrip("/")


def include_folders(flags, directory):
    """The folders of the -I, -iquote and -isystem flags that lie inside the source tree."""
    folders = []
    for i, arg in enumerate(flags):
        for option in ("-iquote", "-isystem", "-I"):
            if arg == option and i + 1 < len(flags):
                folders.append(flags[i + 1])
            elif arg.startswith(option) and arg != option:
                folders.append(arg[len(option):])
            else:
                continue
            break
    inside = []
    for folder in folders:
        rel = os.path.normpath(os.path.relpath(os.path.join(directory, folder), os.getcwd()))
        if not rel.startswith("..") and rel not in inside:
            inside.append(rel)
    return inside


class Tree:
    """The configured tree's compile entries: what is checked with which flags."""

    def __init__(self, tree):
        self.tree = tree
        self.sources = {}  # path -> [(flags, directory)], one per target that compiles it
        self.cmake_folders = {}  # path -> the folders of the build files of those targets
        for e in json.load(open(os.path.join(tree, "compile_commands.json"))):
            path = os.path.relpath(e["file"], os.getcwd())
            if not path.startswith(tuple(t + "/" for t in TOPS)):
                continue  # generated in the build folder
            self.sources.setdefault(path, []).append((syntax_only(e["command"]), e["directory"]))
            self.cmake_folders.setdefault(path, set()).add(defining_folder(e["command"]))
        self.flags_source = {}  # folder -> the source whose flags its headers are checked with
        for path in sorted(self.sources):
            self.flags_source.setdefault(os.path.dirname(path), path)

    def header_flags_source(self, header):
        """A header is checked with the flags of a source in its folder or the nearest above."""
        folder = os.path.dirname(header)
        while folder not in self.flags_source and folder:
            folder = os.path.dirname(folder)
        return self.flags_source.get(folder)

    def folders_of(self, path):
        """The include folders the compiler searches when it reads `path`: a source's targets'
        own; a header can be read by any target."""
        if path in self.sources:
            entries = self.sources[path]
        else:
            entries = [e for entries in self.sources.values() for e in entries]
        folders = []
        for flags, directory in entries:
            for folder in include_folders(flags, directory):
                if folder not in folders:
                    folders.append(folder)
        return folders


def includers_by_meaning(tree, files):
    """Every project path an include line may mean (existing or not, so that a removed header
    still finds its includers) -> the files with that line."""
    includers = {}
    all_header_folders = tree.folders_of("")
    for path in files:
        folders = tree.folders_of(path) if path in tree.sources else all_header_folders
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for quote, name in INCLUDE.findall(text):
            candidates = [os.path.join(folder, name) for folder in folders]
            if quote == '"':
                candidates.insert(0, os.path.join(os.path.dirname(path), name))
            for candidate in candidates:
                includers.setdefault(os.path.normpath(candidate), set()).add(path)
    return includers


def is_build_file(path):
    return os.path.basename(path) == "CMakeLists.txt" or path.endswith(".cmake")


def flags_changed_by(tree, files, build_file):
    """The sources and headers whose flags a changed build file can set: those of the targets its
    folder defines; the top file and the shared cmake/ files reach every target."""
    folder = os.path.dirname(build_file)
    if build_file.startswith("cmake/") or folder == "":
        return set(files)
    reached = {s for s in tree.sources if any(under(f, [folder]) for f in tree.cmake_folders[s])}
    return reached | {h for h in files if h.endswith(".h") and tree.header_flags_source(h) in reached}


def changed_since(base):
    """The files changed between the base commit and the work tree, new ones included."""
    diff = subprocess.run(["git", "diff", "--no-renames", "--name-only", base, "--"],
                          check=True, capture_output=True, text=True).stdout.splitlines()
    return diff + subprocess.run(["git", "ls-files", "--others", "--exclude-standard"],
                                 check=True, capture_output=True, text=True).stdout.splitlines()


def affected_by(tree, files, changed):
    """The sources and headers that can compile differently after the changed files changed."""
    if any(path in CHECKER for path in changed):
        return set(files)
    selected = {os.path.normpath(p) for p in changed if p.endswith((".cpp", ".h"))}
    for path in changed:
        if is_build_file(path):
            selected |= flags_changed_by(tree, files, path)
    includers = includers_by_meaning(tree, files)
    pending = [p for p in selected if p.endswith(".h")]
    while pending:
        for includer in includers.get(pending.pop(), ()):
            if includer not in selected:
                selected.add(includer)
                if includer.endswith(".h"):
                    pending.append(includer)
    return selected & files


def first_include(source):
    with open(source, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("#include"):
                return line.split(None, 1)[1].strip()
    return ""


def own_header(source):
    """The header named like the source, when the source includes it first (and so checks it)."""
    header = source[:-4] + ".h"
    if os.path.exists(header) and header.endswith("/" + first_include(source).strip('"<>')):
        return header
    return None


def all_checks(tree, files):
    """(covered paths, argv, stdin text, directory) for every source, which checks its own header
    with it, and for every other header; and (path, problem) for what cannot be checked."""
    checks, problems, covered = [], [], set()
    for path, entries in sorted(tree.sources.items()):
        flags, directory = entries[0]
        paths = (path,) + ((own_header(path),) if own_header(path) else ())
        covered.update(paths)
        checks.append((paths, flags + [os.path.abspath(path)], None, directory))
    for path in sorted(f for f in files if f.endswith(".cpp") and f not in tree.sources):
        problems.append((path, "no target compiles it"))
    for header in sorted(f for f in files if f.endswith(".h") and f not in covered):
        flags_source = tree.header_flags_source(header)
        if flags_source is None:
            problems.append((header, "no compiled source in its folder gives it flags"))
            continue
        flags, directory = tree.sources[flags_source][0]
        text = f'#include "{os.path.abspath(header)}"\n'
        checks.append(((header,), flags + ["-x", "c++", "-"], text, directory))
    return checks, problems


def under(path, prefixes):
    return any(path == p or path.startswith(p + "/") for p in prefixes)


def run(check):
    paths, argv, text, directory = check
    done = subprocess.run(argv, input=text, cwd=directory, capture_output=True, text=True)
    return " with ".join(paths), done.returncode, done.stderr


def main(tree_dir, jobs, mode, rest):
    tree = Tree(tree_dir)
    files = project_files()
    checks, problems = all_checks(tree, files)
    if mode == "changed":
        changed = changed_since(rest[0])
        selected = affected_by(tree, files, changed)
        if not selected:
            print(f"nothing that compiles changed since {rest[0]} ({len(changed)} other files changed)")
            return 0
        checks = [c for c in checks if selected.intersection(c[0])]
        problems = [p for p in problems if p[0] in selected]
    elif rest:
        wanted = [os.path.normpath(p) for p in rest]
        problems = [p for p in problems if under(p[0], wanted)]
        problems += [(p, "no source or header to check there") for p in wanted
                     if not any(under(path, [p]) for c in checks for path in c[0])]
        checks = [c for c in checks if any(under(path, wanted) for path in c[0])]
    for path, problem in problems:
        print(f"--- {path}: {problem}", file=sys.stderr)
    failed = len(problems)
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for what, code, err in pool.map(run, checks):
            if code != 0 or err.strip():
                failed += 1
                print(f"--- {what} does not compile on its own:\n{err}", file=sys.stderr)
    print(f"{len(checks)} sources and headers checked, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]))
