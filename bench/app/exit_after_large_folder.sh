#!/usr/bin/env bash
# File > Exit after the print dialog's "..." listed a large folder, with builds alternated under
# Xvfb without a window manager (old, new, old, new, ...): for each, the program is started to its
# sky, the horizontal pane's print dialog opened, its "..." pressed, the folder's path typed with
# Enter, the list waited for (the program idle for a second), the file dialog and the print dialog
# closed with Escape, and File > Exit chosen once the program is idle again; reported is the time
# from the Exit to the process's end, with the memory it held before the Exit and the load beside
# it. An empty folder gives the time of an Exit that lets go of no large list.
# Usage: bench/app/exit_after_large_folder.sh FOLDER OLD_PROGRAM NEW_PROGRAM [ROUNDS (default 4)]
set -uo pipefail

folder=$(realpath "${1:?folder}")
old=$(realpath "${2:?old program}")
new=$(realpath "${3:?new program}")
rounds=${4:-4}
here=$(cd "$(dirname "$0")" && pwd)
tests="$here/../../tests/app"
program=$old
. "$tests/e2e_support.sh"
require_tools Xvfb xdotool python3
ratio=1
. "$tests/print_support.sh"

# Waits until the program has taken less than a fiftieth of a second of processor time (two clock
# ticks at least) in a second, at most the seconds given.
wait_idle() {
  local hz before after
  hz=$(getconf CLK_TCK)
  for _ in $(seq "$1"); do
    before=$(sed 's/^.*) //' "/proc/$program_pid/stat" | awk '{ print $12 + $13 }')
    sleep 1
    after=$(sed 's/^.*) //' "/proc/$program_pid/stat" | awk '{ print $12 + $13 }')
    [ $((after - before)) -lt $((hz / 50 > 1 ? hz / 50 : 2)) ] && return 0
  done
  fail "the program did not come to rest within $1 s"
}

# Clicks at the position given in the window given (its own pixels, from its top left corner).
click_in() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}

start_xvfb
for round in $(seq "$rounds"); do
  for build in old new; do
    program=$([ "$build" = old ] && echo "$old" || echo "$new")
    rm -rf "${scratch:?}/config" "${scratch:?}/data" && mkdir -p "$scratch/config" "$scratch/data"
    start_sky "$setup"
    open_print_dialog horizontal
    click_in "$dialog" 303 113 # "..."
    [ -n "$(wait_window '^Print To File' 10)" ] || fail "no file dialog"
    sleep 1
    xdotool type --delay 5 "$folder"
    xdotool key Return
    sleep 3
    wait_idle 300
    xdotool key Escape
    wait_window_gone '^Print To File' 10
    xdotool key Escape
    wait_window_gone '^Print$' 10
    wait_idle 60
    load=$(cut -d' ' -f1 /proc/loadavg)
    rss_mib=$(awk '/^VmRSS:/ { printf "%d", $2 / 1024 }' "/proc/$program_pid/status")
    xdotool windowfocus --sync "$main" key alt+f
    sleep 0.5
    started=$(now_ms)
    xdotool key Return # File's first item, Exit Program
    wait_program_end "$started" 60
    echo "$round $build exit_ms=$ended_ms resident_before_MiB=$rss_mib load=$load"
  done
done
