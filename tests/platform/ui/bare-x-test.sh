#!/usr/bin/env bash
# Runs tests of the window layer on an X server with no window manager, where a window has the
# keyboard only when the program asks for it: neither opening nor a closing window above gives it.
# Arguments: the test program, then its arguments. Each test chosen must run, none be skipped.
# Exit code 77 (skipped) when Xvfb or xdotool is missing.
set -uo pipefail
program=${1:?test program}
shift
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
    echo "Xvfb or xdotool missing: skipped"
    exit 77
}
. "$(dirname "$0")/../../app/e2e_support.sh"
start_xvfb
env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR QT_QPA_PLATFORM=xcb KP_BARE_X=1 XDG_RUNTIME_DIR="$scratch/runtime" \
    "$program" "$@" >"$scratch/run.log" 2>&1
status=$?
cat "$scratch/run.log"
grep -q 'SKIPPED \]' "$scratch/run.log" && { echo "FAIL: skipped on the X server"; exit 1; }
exit "$status"
