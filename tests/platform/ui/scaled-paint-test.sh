#!/usr/bin/env bash
# The kept-image paint tests and the text size tests on an X server at device ratios other than 1:
# set by the toolkit's scale factors and by the screen's resolution (Xft.dpi 192, where xrdb is
# installed). Each run must pass, none may be skipped.
# Exit code 77 (skipped) when Xvfb is missing.
set -uo pipefail
tests=${1:?test program path}
command -v Xvfb >/dev/null || { echo "Xvfb missing: skipped"; exit 77; }
. "$(dirname "$0")/../../app/e2e_support.sh"
# The X server never resets (start_xvfb), so the resources xrdb sets stay once it disconnects.
start_xvfb

failed=0
run() {
    local name=$1
    shift
    echo "== $name"
    env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS QT_QPA_PLATFORM=xcb \
        XDG_RUNTIME_DIR="$scratch/runtime" "$@" "$tests" --gtest_filter='CWndPaintKeptTest.*:ScaledTextTest.*' >"$scratch/run.log" 2>&1
    local status=$?
    cat "$scratch/run.log"
    if [ "$status" -ne 0 ] || grep -q 'SKIPPED \]' "$scratch/run.log"; then
        echo "FAIL: $name"
        failed=1
    fi
}
for factor in 1.25 1.5 2; do
    run "QT_SCALE_FACTOR=$factor" QT_SCALE_FACTOR=$factor
done
run "QT_SCREEN_SCALE_FACTORS=2" QT_SCREEN_SCALE_FACTORS=2
if command -v xrdb >/dev/null; then
    echo 'Xft.dpi: 192' | xrdb -merge
    run "Xft.dpi: 192"
else
    echo "xrdb missing: the screen resolution's ratio not tried"
fi
exit "$failed"
