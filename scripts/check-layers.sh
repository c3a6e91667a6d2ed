#!/usr/bin/env bash
# Checks that the folders of src/ include each other only downwards, in the order below. This is
# the one place that writes the order down.
#
# The layers, lowest first. A source may include from its own folder and from folders on lower
# lines; folders that share a line (a / b) are siblings and include nothing of each other. Every
# folder of src/ has its line; its description follows after at least two blanks.
layers='
platform     our stand-ins for the Windows platform pieces: objects and archive, time, text
             encoding, formatting, the string table, settings and the Ui interface
roommanager  the Divo-Zovavez configuration and its parts, and the week time programmes they
             embed as the devices with a weekly timer do
model        the project document and what it holds: components with their device-type data,
             routing tables and plan decorations, areas, received telegrams, undo, the project file
images       parameter memory images of the components, built and read back, and what a window
             commit leaves to load
routing      connections and route calculation, and the document operations that rewrite the
             routing tables (pasting, replacing and importing devices, the commands of the area
             menu, the diagnosis commands)
comm         the gateway: ports, frames, the receive poll, telegram exchange, read-in, load and
             firmware, and the document members that drive them
ui           our thin Qt layer: idle driver, command states, dialog data exchange, property
             sheets, message boxes, file dialogs, the device icons
dialogs      the device dialogs and their registry
rmpages / tools
             the Divo-Zovavez property pages; the tool windows (monitor, telegram test, diagnosis)
app          the application object, main frame, plan view and the commands of the program
'
# Why this order: the component embeds the Divo-Zovavez configuration and its routing tables, and
# the document keeps the received telegrams, so that data sits at or below the model; the image
# builders read the model, the route calculation reads images of it, and the gateway loads images
# and routes. The Qt layers stand above the core in the order they use each other: the windows
# and pages use the ui layer and the dialogs, and the application uses everything.
#
# The check reads the #include "..." lines only (no compiler): a name is looked for beside the
# including file first, then under src/. An include against the order fails naming the file, the
# line and the two folders.
#
# Usage: scripts/check-layers.sh [source root, default src]
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-src}

LAYERS="$layers" python3 - "$root" <<'EOF'
import os
import re
import sys

root = sys.argv[1]

# Folder names start a line; a line that starts with blanks goes on with the description.
rank = {}
level = 0
for line in os.environ["LAYERS"].splitlines():
    if not line.strip() or line[0].isspace():
        continue
    level += 1
    for name in re.split(r"\s{2,}", line.strip(), maxsplit=1)[0].split("/"):
        rank[name.strip()] = level

folders = sorted(d for d in os.listdir(root) if os.path.isdir(os.path.join(root, d)))
problems = [f"{root}/{d}: the folder has no place in the order of the layers" for d in folders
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
