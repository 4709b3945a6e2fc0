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
results="$scratch/results"
: >"$results"

for round in $(seq "$rounds"); do
  for build in old new; do
    program=$([ "$build" = old ] && echo "$old" || echo "$new")
    rm -rf "$scratch/config" "$scratch/data" && mkdir -p "$scratch/config" "$scratch/data"
    start_sky "$setup"
    for mode in horizontal geocentric heliocentric; do
      load=$(cut -d' ' -f1 /proc/loadavg)
      measure_print "$mode"
      printf '%s %s %s %s %s %s\n' "$round" "$build" "$mode" "$file_ms" "$unanswered_ms" "$load" | tee -a "$results"
    done
    started=$(now_ms)
    close_window "$main"
    wait_program_end "$started" 60
  done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "medians over $rounds rounds at ratio $ratio: mode build, ms to the whole file, longest unanswered ms, load"
for mode in horizontal geocentric heliocentric; do
  for build in old new; do
    rows=$(awk -v m="$mode" -v b="$build" '$2 == b && $3 == m' "$results")
    echo "$mode $build $(echo "$rows" | cut -d' ' -f4 | median) $(echo "$rows" | cut -d' ' -f5 | median)" \
      "$(echo "$rows" | cut -d' ' -f6 | median)"
  done
done
