#!/usr/bin/env bash
# Runs a command on a desktop of its own: a fresh X server (Xvfb) of the given size on a free
# display, with openbox as its window manager. Waits until both are up, runs the command with
# DISPLAY and QT_QPA_PLATFORM=xcb set, stops both afterwards and ends with the command's status.
# With --no-window-manager the desktop is the bare X server (ZK_DESKTOP_WM=none tells the tests).
#   scripts/with-desktop.sh 1280x800 build/test/tests/desktop_tests --gtest_filter=...
#   scripts/with-desktop.sh --no-window-manager 1024x768 build/test/tests/desktop_tests ...
# When the desktop cannot be started, the run ends with status 77 (CTest's "skipped") and a
# message; in CI (CI=true) that is a failure (status 1) instead.
set -u

window_manager=openbox
if [ "${1:-}" = "--no-window-manager" ]; then
    window_manager=none
    shift
fi
if [ $# -lt 2 ] || ! [[ $1 =~ ^[0-9]+x[0-9]+$ ]]; then
    echo "usage: $0 [--no-window-manager] WIDTHxHEIGHT command [arguments...]" >&2
    exit 2
fi
size=$1
shift

cannot_start() {
    echo "with-desktop: $1" >&2
    if [ "${CI:-}" = "true" ]; then
        echo "with-desktop: in CI the desktop tests must run" >&2
        exit 1
    fi
    echo "with-desktop: skipped" >&2
    exit 77
}

for tool in Xvfb openbox xprop; do
    command -v "$tool" >/dev/null 2>&1 || cannot_start "$tool is not installed (scripts/install-deps.sh)"
done

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
stop_desktop() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap stop_desktop EXIT
trap 'exit 130' INT TERM

# Waits up to about ten seconds for the check to succeed.
wait_until() {
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# -displayfd lets the server take the first free display and tell its number.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! wait_until test -s "$work/display"; then
    cat "$work/xvfb.log" >&2
    cannot_start "the X server did not start"
fi
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
server_up() { xprop -root >/dev/null 2>&1; }
wait_until server_up || cannot_start "the X server on $DISPLAY does not answer"

export ZK_DESKTOP_WM=$window_manager
if [ "$window_manager" = openbox ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
    if ! wait_until wm_up; then
        cat "$work/openbox.log" >&2
        cannot_start "openbox did not start on $DISPLAY"
    fi
fi

export QT_QPA_PLATFORM=xcb
"$@"
status=$?
exit $status
