#!/usr/bin/env bash
# A frame shown maximised on a bare X server (no window manager) fills the screen's work area and
# has the input focus.
# Exit code 77 (skipped) when Xvfb or xdotool is missing.
set -uo pipefail
probe=${1:?probe path}
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
    echo "Xvfb or xdotool missing: skipped"
    exit 77
}
scratch=$(mktemp -d)
xvfb_pid=""
probe_pid=""
cleanup() {
    set +e
    [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null && wait "$probe_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# -noreset: a server that resets once its last client leaves (a window search) turns a program
# connecting just then away.
Xvfb -displayfd 3 -screen 0 1024x600x24 -noreset -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"
mkdir -m 700 "$scratch/runtime"

env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$scratch/runtime" "$probe" >"$scratch/probe.log" 2>&1 &
probe_pid=$!
geometry=""
for _ in $(seq 30); do
    sleep 0.1
    window=$(xdotool search --name '^Maximise probe$' 2>/dev/null | head -n1)
    [ -n "$window" ] || continue
    sleep 0.5
    geometry=$(xdotool getwindowgeometry "$window" | tr -d ' ' | tr '\n' ';')
    break
done
echo "window: $geometry"
[[ "$geometry" == *"Position:0,0"* && "$geometry" == *"Geometry:1024x600"* ]] || {
    echo "FAIL: the maximised frame does not fill the 1024x600 screen"
    cat "$scratch/probe.log"
    exit 1
}
# Nobody else gives the window the keyboard either.
focus=$(xdotool getwindowfocus 2>/dev/null)
echo "focus: $focus (window $window)"
[ "$focus" = "$window" ] || {
    echo "FAIL: the maximised frame does not have the input focus"
    exit 1
}
echo "ok"
