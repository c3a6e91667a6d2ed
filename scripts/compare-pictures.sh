#!/usr/bin/env bash
# Draws every picture the rendering tests save (the Divo-Zovavez's pages, the property sheets, the
# device dialogs) with two builds, on an offscreen screen of 1280x800 and one of 1024x768, and
# compares them byte by byte. The first build draws twice: a picture that differs between its own
# two runs (a grab of the whole screen holds whatever the screen's memory held) is counted apart.
#
#   scripts/compare-pictures.sh <build dir before> <build dir after> <output dir>
#
# Each build dir needs rmpages_tests, ui_tests and dialogs_tests (a missing one is left out).
set -uo pipefail
before=$1 after=$2 out=$3
filters=(
    "rmpages:EnergyGeneralPage.*:LogikPage*:SicherheitAllgPage.*:SicherheitPage.*:SzenePage.*:RmPagesRendering.*"
    "ui:PropertySheet*:*Rendering*"
    "dialogs:*Rendering*"
)
mkdir -p "$out"
# Draws with the build in $1 into $2.
draw() {
    local build=$1 into=$2 size entry program filter config
    for size in 1280x800 1024x768; do
        config=$out/screen-$size.json
        printf '{"screens": [{"name": "notebook", "x": 0, "y": 0, "width": %s, "height": %s, "logicalDpi": 96, "dpr": 1}]}' \
            "${size%x*}" "${size#*x}" >"$config"
        for entry in "${filters[@]}"; do
            program=${entry%%:*}
            filter=${entry#*:}
            [ -x "$build/tests/${program}_tests" ] || continue
            mkdir -p "$into/$size/$program"
            ZK_SNAPSHOT_DIR="$into/$size/$program" QT_QPA_PLATFORM="offscreen:configfile=$config" \
                "$build/tests/${program}_tests" --gtest_filter="$filter" >"$into/$size/$program.log" 2>&1
        done
    done
}
rm -rf "$out/before" "$out/before-again" "$out/after"
draw "$before" "$out/before"
draw "$before" "$out/before-again"
draw "$after" "$out/after"
compared=0 different=0 unstable=0
while IFS= read -r picture; do
    if ! cmp -s "$out/before/$picture" "$out/before-again/$picture"; then
        unstable=$((unstable + 1))
        echo "unstable before: $picture"
        continue
    fi
    compared=$((compared + 1))
    if ! cmp -s "$out/before/$picture" "$out/after/$picture"; then
        different=$((different + 1))
        echo "different: $picture"
    fi
done < <(cd "$out/before" && find . -name '*.png' | sort)
while IFS= read -r picture; do
    [ -f "$out/before/$picture" ] || { different=$((different + 1)); echo "only after: $picture"; }
done < <(cd "$out/after" && find . -name '*.png' | sort)
echo "compared $compared, different $different, unstable before $unstable"
[ "$different" = 0 ]
