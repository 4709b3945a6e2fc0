#!/usr/bin/env bash
# A pane's page printed to a PDF through the real print dialog under Xvfb, for each mode, with two
# builds of the program alternated in one run (old, new, old, new, ...): the time from the dialog's
# OK to the whole file and the longest time the window manager's ping (every 50 ms) waited for the
# main window's answer meanwhile, with the machine's load beside each line, then the medians.
# Usage: print_pings.sh OLD_PROGRAM NEW_PROGRAM [ROUNDS (default 5)] [RATIO (1 or 2, default 1)]
set -uo pipefail

old=$(realpath "${1:?old program}")
new=$(realpath "${2:?new program}")
rounds=${3:-5}
ratio=${4:-1}
here=$(cd "$(dirname "$0")" && pwd)
tests="$here/../../tests/app"
program=$old
. "$tests/e2e_support.sh"
require_tools Xvfb xdotool python3

if [ "$ratio" = 2 ]; then
  xvfb_screen=2560x2048x24
  export QT_SCALE_FACTOR=2
  unset QT_SCREEN_SCALE_FACTORS
fi
start_xvfb
. "$tests/print_support.sh"
. "$here/print_rounds.sh"

# The time to the whole file, the longest unanswered ping and the load.
measure_pings() {
  local load
  load=$(cut -d' ' -f1 /proc/loadavg)
  measure_print "$1"
  line="$file_ms $unanswered_ms $load"
}

run_alternated measure_pings
print_medians "at ratio $ratio, ms to the whole file, longest unanswered ms, load"
