#!/usr/bin/env bash
# Checks that the folders of src/ include each other only downwards, in the order of the layers.
#
# The order is written once, in CMakeLists.txt: each folder is a library made by
# `zk_layer(<name> src/<name> ... LINKS <the layers right below it>)`, and a layer's place is one
# above the highest layer it links (zk_core stands for the core's top layer). Layers in the same
# place are siblings and include nothing of each other. Every folder of src/ must be a layer
# there; the descriptions of the layers and why they stand in this order are written beside
# those lines.
#
# The check reads the #include "..." lines only (no compiler): a name is looked for beside the
# including file first, then under src/. An include against the order fails naming the file, the
# line and the two folders.
#
# Usage: scripts/check-layers.sh [source root, default src]
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-src}

python3 - "$root" CMakeLists.txt <<'EOF'
import os
import re
import sys

root = sys.argv[1]
cmake_lists = sys.argv[2]

# The layers as CMakeLists.txt makes them: zk_layer(name dir ... LINKS targets...), and the
# interface libraries that stand for a layer (target_link_libraries(zk_x INTERFACE zk_y)).
with open(cmake_lists, encoding="utf-8") as lists:
    text = re.sub(r"#[^\n]*", "", lists.read())
links = {}
for match in re.finditer(r"\bzk_layer\(([^)]*)\)", text):
    words = match.group(1).split()
    name = words[0]
    below = words[words.index("LINKS") + 1:] if "LINKS" in words else []
    links[name] = [w[3:] for w in below if w.startswith("zk_")]
aliases = {m.group(1): m.group(2) for m in
           re.finditer(r"target_link_libraries\(zk_(\w+)\s+INTERFACE\s+zk_(\w+)\s*\)", text)}

rank = {}
def place(name, seen=()):
    name = aliases.get(name, name)
    if name in seen or name not in links:
        sys.exit(f"{cmake_lists}: the layer zk_{name} is linked but not made by zk_layer, "
                 "or the layers link in a circle")
    if name not in rank:
        rank[name] = 1 + max((place(n, seen + (name,)) for n in links[name]), default=0)
    return rank[name]
for name in links:
    place(name)
if not rank:
    sys.exit(f"{cmake_lists}: no zk_layer() found")

folders = sorted(d for d in os.listdir(root) if os.path.isdir(os.path.join(root, d)))
problems = [f"{root}/{d}: the folder is no zk_layer() of {cmake_lists}" for d in folders
            if d not in rank]

include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
sources = 0
for folder in folders:
    for here, _, names in os.walk(os.path.join(root, folder)):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(here, name)
            sources += 1
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, text in enumerate(source, 1):
                    match = include.match(text)
                    if not match:
                        continue
                    target = match.group(1)
                    beside = os.path.normpath(os.path.join(here, target))
                    if os.path.exists(beside):
                        resolved = os.path.relpath(beside, root)
                    else:
                        resolved = os.path.normpath(target)
                    parts = resolved.split(os.sep)
                    if len(parts) < 2 or parts[0] not in rank or parts[0] == folder:
                        continue
                    other = parts[0]
                    if folder not in rank or rank[other] < rank[folder]:
                        continue
                    how = "a sibling of" if rank[other] == rank[folder] else "above"
                    problems.append(f"{path}:{number}: {folder} includes {other} "
                                    f'("{target}"): {other} is {how} {folder}')

for problem in problems:
    print(problem)
if problems:
    print(f"layer order: {len(problems)} fault(s) in {sources} sources")
    sys.exit(1)
print(f"layer order: {sources} sources include only their own and lower layers")
EOF
