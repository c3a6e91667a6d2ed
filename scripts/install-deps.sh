#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need (asks for root through sudo).
set -euo pipefail
# clang builds the fuzz targets (fuzz/README.md), which scripts/test.sh keeps building.
packages=(build-essential clang cmake ninja-build lld ccache pkg-config qt6-base-dev libgl-dev
          libxcb1-dev libhidapi-dev libgtest-dev libgmock-dev libbenchmark-dev qt6-translations-l10n
          xvfb openbox xdotool x11-utils x11-xserver-utils)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
