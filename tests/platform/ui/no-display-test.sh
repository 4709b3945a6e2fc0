#!/usr/bin/env bash
# Started without a usable display, a program of the window layer prints one line that says so
# and exits non-zero, instead of the toolkit's abort. Cases: no DISPLAY at all, and a DISPLAY
# where no X server listens.
set -uo pipefail
probe=$1
passed=0
failed=0
check() {
    local name=$1
    shift
    local out rc
    out=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$probe" 2>&1)
    rc=$?
    local lines
    lines=$(printf '%s\n' "$out" | grep -c .)
    if [[ $rc -ne 0 && $rc -lt 128 && $lines -eq 1 && "$out" == *"no usable display"* && "$out" != *"einstall"* ]]; then
        passed=$((passed + 1))
        echo "ok: $name: $out"
    else
        failed=$((failed + 1))
        echo "FAILED: $name: exit $rc, $lines lines:"
        printf '%s\n' "$out"
    fi
}
check "no DISPLAY" env -u DISPLAY
check "DISPLAY without a server" env DISPLAY=:987
check "xcb asked for, no server" env DISPLAY=:987 QT_QPA_PLATFORM=xcb
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
