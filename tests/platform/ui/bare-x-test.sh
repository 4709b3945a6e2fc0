#!/usr/bin/env bash
# Runs tests of the window layer on an X server with no window manager, where a window has the
# keyboard only when the program asks for it: neither opening nor a closing window above gives it.
# Arguments: the test program, then its arguments. Exit code 77 (skipped) when Xvfb or xdotool is
# missing.
set -uo pipefail
program=${1:?test program}
shift
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
    echo "Xvfb or xdotool missing: skipped"
    exit 77
}
scratch=$(mktemp -d)
xvfb_pid=""
cleanup() {
    set +e
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# -noreset: a server that resets once its last client leaves (xdotool) turns the next one away.
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 600); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "FAIL: Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"
mkdir -m 700 "$scratch/runtime"
env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR QT_QPA_PLATFORM=xcb KP_BARE_X=1 XDG_RUNTIME_DIR="$scratch/runtime" \
    "$program" "$@" >"$scratch/run.log" 2>&1
status=$?
cat "$scratch/run.log"
grep -q 'SKIPPED \]' "$scratch/run.log" && { echo "FAIL: skipped on the X server"; exit 1; }
exit "$status"
