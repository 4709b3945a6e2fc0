#!/usr/bin/env bash
# End-to-end run of the real program under Xvfb against a maker's server on the loopback interface
# that accepts every connection and never finishes a reply, each exchange allowed 600 s: on the
# first start the toolbar answers each click 3 s after the window appeared, and File > Exit removes
# the window and ends the process with status 0. A window or an exit that waited for the server (the
# start's update check, the usage report at exit) would wait 600 s; the deadlines (30 s for a click
# to show its mode and for the window to go, 60 s for the process, which takes about 3 s on a quiet
# machine: the usage report's time) catch that at any load.
# Exit code 77 (skipped) when Xvfb, xdotool, xwd or python3 is missing.
set -uo pipefail

program=$(realpath "${1:?program path}")
for tool in Xvfb xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done

. "$(dirname "$0")/e2e_support.sh"

start_silent_server
touch "$scratch/trickle"
start_xvfb
start_program "$(quiet_settings "$(cat "$scratch/port")")"$'\nExchangeDeadline=600\n'

window=""
for _ in $(seq 150); do
  window=$(xdotool search --onlyvisible --name 'Kovra Razarevuzov' 2>/dev/null | head -n1) && [ -n "$window" ] && break
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended during start-up"
  sleep 0.2
done
[ -n "$window" ] || fail "no window after 30 s"
sleep 3

# Toolbar buttons of the three modes (the frame sits at the screen's top left without a window
# manager); each click must show its mode, a fraction of a second on a quiet machine.
shot() { xwd -root -silent >"$scratch/$1.xwd"; }
differs() { ! cmp -s "$scratch/$1.xwd" "$scratch/$2.xwd"; }
HORI=19 GEO=52 HELIO=88
shot before
previous=before
for button in $HELIO $GEO $HORI; do
  xdotool mousemove "$button" 36 click 1
  clicked=$(now_ms)
  until sleep 0.2 && shot "mode$button" && differs "$previous" "mode$button"; do
    [ $(($(now_ms) - clicked)) -lt 30000 ] || fail "the toolbar button at x=$button showed nothing within 30 s"
  done
  echo "the toolbar button at x=$button showed its mode within $(($(now_ms) - clicked)) ms"
  previous="mode$button"
done

# File > Exit Program.
xdotool mousemove 19 8 click 1
sleep 0.5
started=$(now_ms)
xdotool mousemove 73 30 click 1
wait_window_gone '^Kovra Razarevuzov V' 30
window_ms=$(($(now_ms) - started))
wait_program_end "$started" 60
[ "$status" -eq 0 ] || fail "exit code $status"
echo "window gone after $window_ms ms, process ended after $ended_ms ms (load $(cut -d' ' -f1 /proc/loadavg))"
grep -q 'Sanitizer' "$scratch/program.log" && fail "sanitizer report"
echo "the program answered its toolbar and left with a server that never finishes a reply"
