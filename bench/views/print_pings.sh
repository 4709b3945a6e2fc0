#!/usr/bin/env bash
# A pane's page printed to a PDF through the real print dialog under Xvfb, for each mode, with two
# builds of the program alternated in one run (old, new, old, new, ...), at device pixel ratios 1
# and 2: the time from the dialog's OK to the whole file, the longest time the window manager's ping
# (every 50 ms) waited for the main window's answer meanwhile (what a user feels as the window's
# freeze; a quarter of a second is the aim), the user interface thread's processor time during
# the print and its longest stall (its longest stretch outside the event loop's wait, less its
# waits for a processor; "-" for a build that does not log it), with the machine's load beside
# each line, then the medians of each ratio.
# Usage: print_pings.sh OLD_PROGRAM NEW_PROGRAM [ROUNDS (default 5)] [RATIOS (default "1 2")]
set -uo pipefail

old=$(realpath "${1:?old program}")
new=$(realpath "${2:?new program}")
rounds=${3:-5}
ratios=${4:-1 2}
here=$(cd "$(dirname "$0")" && pwd)
tests="$here/../../tests/app"
program=$old
. "$tests/e2e_support.sh"
require_tools Xvfb xdotool python3
. "$tests/print_support.sh"
. "$here/print_rounds.sh"
log_stalls

# The time to the whole file, the longest unanswered ping, the interface thread's processor time
# and longest stall, and the load.
measure_pings() {
  local load
  load=$(cut -d' ' -f1 /proc/loadavg)
  measure_print "$1"
  line="$file_ms $unanswered_ms $cpu_ms $stall_ms $load"
}

for ratio in $ratios; do
  if [ "$ratio" = 2 ]; then
    xvfb_screen=2560x2048x24
    export QT_SCALE_FACTOR=2
    unset QT_SCREEN_SCALE_FACTORS
  else
    xvfb_screen=1280x1024x24
    unset QT_SCALE_FACTOR
  fi
  start_xvfb
  : >"$results"
  run_alternated measure_pings
  print_medians "at ratio $ratio, ms to the whole file, longest unanswered ms, interface thread's processor ms, its longest stall ms, load"
  kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
done
