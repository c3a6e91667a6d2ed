#!/usr/bin/env python3
"""Prints the sources and headers an include check must compile after the given files changed:
those of them that still exist, and every source and header that includes a changed header,
directly or through other headers of the project."""
import os
import re
import sys

TOPS = ("src", "tests", "bench", "fuzz")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def project_files():
    for top in TOPS:
        for folder, _, files in os.walk(top):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    yield os.path.normpath(os.path.join(folder, name))


def resolve(includer, name):
    """The project files an include line can mean: beside the includer, or under a top folder."""
    candidates = [os.path.join(os.path.dirname(includer), name)] + [os.path.join(t, name) for t in TOPS]
    return {os.path.normpath(c) for c in candidates}


def main(changed):
    files = set(project_files())
    includers = {}  # header path -> files including it
    for path in files:
        with open(path, encoding="utf-8", errors="replace") as f:
            for name in INCLUDE.findall(f.read()):
                for target in resolve(path, name):
                    includers.setdefault(target, set()).add(path)
    selected = {os.path.normpath(c) for c in changed if c.endswith((".cpp", ".h"))}
    pending = [c for c in selected if c.endswith(".h")]
    while pending:
        for includer in includers.get(pending.pop(), ()):
            if includer not in selected:
                selected.add(includer)
                if includer.endswith(".h"):
                    pending.append(includer)
    for path in sorted(selected & files):
        print(path)


if __name__ == "__main__":
    main(sys.argv[1:])
