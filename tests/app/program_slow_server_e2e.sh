#!/usr/bin/env bash
# End-to-end run of the real program under Xvfb against a maker's server on the loopback interface
# that accepts every connection and never answers: on the first start the toolbar answers a click
# within a second from 3 s after the window appeared, File > Exit removes the window within about a
# second and the process ends within about 5 s (both with slack for loaded machines).
# Exit code 77 (skipped) when Xvfb, xdotool, xwd or python3 is missing.
set -uo pipefail

program=$(realpath "${1:?program path}")
for tool in Xvfb xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done

. "$(dirname "$0")/e2e_support.sh"

# The silent server: takes connections on an ephemeral loopback port, holds them, never answers.
python3 -c '
import socket, sys
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(64)
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
held = []
while True:
    held.append(s.accept()[0])
' "$scratch/port" &
server_pid=$!
for _ in $(seq 100); do [ -s "$scratch/port" ] && break; sleep 0.1; done
[ -s "$scratch/port" ] || fail "the silent server did not start"

start_xvfb
start_program "$(quiet_settings "$(cat "$scratch/port")")"

window=""
for _ in $(seq 150); do
  window=$(xdotool search --onlyvisible --name 'Kovra Razarevuzov' 2>/dev/null | head -n1) && [ -n "$window" ] && break
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended during start-up"
  sleep 0.2
done
[ -n "$window" ] || fail "no window after 30 s"
sleep 3

# Toolbar buttons of the three modes (the frame sits at the screen's top left without a window
# manager); each click must show its mode within about a second.
shot() { xwd -root -silent >"$scratch/$1.xwd"; }
differs() { ! cmp -s "$scratch/$1.xwd" "$scratch/$2.xwd"; }
HORI=19 GEO=52 HELIO=88
shot before
previous=before
for button in $HELIO $GEO $HORI; do
  xdotool mousemove "$button" 36 click 1
  sleep 1.2
  shot "mode$button"
  differs "$previous" "mode$button" || fail "the toolbar button at x=$button showed nothing within a second"
  previous="mode$button"
done

# File > Exit Program.
xdotool mousemove 19 8 click 1
sleep 0.5
started=$(now_ms)
xdotool mousemove 73 30 click 1
gone=""
while [ $(($(now_ms) - started)) -lt 15000 ]; do
  [ -z "$gone" ] && ! xdotool search --onlyvisible --name 'Kovra Razarevuzov' >/dev/null 2>&1 && gone=$(now_ms)
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.05
done
ended=$(now_ms)
kill -0 "$program_pid" 2>/dev/null && fail "the program did not exit within 15 s"
wait "$program_pid"
status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "exit code $status"
[ -n "$gone" ] || gone=$ended
echo "window gone after $((gone - started)) ms, process ended after $((ended - started)) ms"
[ $((gone - started)) -le 2000 ] || fail "the window stayed $((gone - started)) ms after Exit"
[ $((ended - started)) -le 7000 ] || fail "the process ended $((ended - started)) ms after Exit"
grep -q 'Sanitizer' "$scratch/program.log" && fail "sanitizer report"
echo "the program answered its toolbar and left at once with a server that never answers"
