#!/usr/bin/env bash
# End-to-end run of the real program under Xvfb against a maker's server on the loopback interface
# that accepts every connection and never finishes a reply: the location editor's "Download / Sync.
# locations" is waiting when the editor is closed by its close box (asked as a window manager asks,
# WM_DELETE_WINDOW); File > Exit then removes the window and the process ends with status 0: the
# download was stopped with its dialog and nothing of it outlives the window. The server trickles a
# reply that never ends and each exchange may take 600 s, so that a window or an exit that waited
# for an exchange (the download, the usage report) would wait 600 s: the deadlines of 30 s for the
# window and 60 s for the process (about 3 s on a quiet machine, the usage report's time) catch it.
# Exit code 77 (skipped) when Xvfb, xdotool or python3 is missing.
set -uo pipefail

program=$(realpath "${1:?program path}")
. "$(dirname "$0")/e2e_support.sh"
require_tools Xvfb xdotool python3

start_silent_server
touch "$scratch/trickle"
start_xvfb
start_sky "$(quiet_settings "$(cat "$scratch/port")")"$'\nExchangeDeadline=600\n'

xdotool mousemove 294 236 click 1 # the location list's "..." button
editor=$(wait_window '^Location edit$' 10)
[ -n "$editor" ] || fail "no location editor"
connections=$(cat "$scratch/connections")
xdotool mousemove 752 357 click 1 # Download / Sync. locations
# No login is stored: the login dialog asks (the pointer gives the keyboard to what it is over).
login=$(wait_window '^Password required$' 10)
[ -n "$login" ] || fail "no login dialog"
eval "$(xdotool getwindowgeometry --shell "$login")"
xdotool mousemove $((X + 100)) $((Y + 44)) click 1
xdotool type --delay 10 "me@example.org"
xdotool mousemove $((X + 100)) $((Y + 89)) click 1
xdotool type --delay 10 "password"
xdotool key Return
# Without a keyring the login is not kept, and a box says so; the download goes on after it. With
# one the download asks the server at once: whichever comes first is waited for, 30 s at most.
box=""
for _ in $(seq 300); do
  box=$(xdotool search --onlyvisible --name '^KovraPlanetarium$' 2>/dev/null | head -n1)
  [ -n "$box" ] || [ "$(cat "$scratch/connections")" -gt "$connections" ] && break
  sleep 0.1
done
if [ -n "$box" ]; then
  eval "$(xdotool getwindowgeometry --shell "$box")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 10))
  xdotool key Return
fi
wait_connection_after "$connections" "the download did not ask the server"

close_window "$editor"
wait_window_gone '^Location edit$' 30
kill -0 "$program_pid" 2>/dev/null || fail "the program ended when the editor closed"

# File > Exit Program.
xdotool mousemove 19 8 click 1
sleep 0.5
xdotool mousemove 73 30 click 1
started=$(now_ms)
wait_window_gone '^Kovra Razarevuzov V' 30
window_ms=$(($(now_ms) - started))
wait_program_end "$started" 60
echo "window gone after $window_ms ms, process ended after $ended_ms ms (load $(cut -d' ' -f1 /proc/loadavg))"
[ "$status" -eq 0 ] || fail "exit code $status"
grep -q 'Sanitizer\|terminate called' "$scratch/program.log" && fail "report"
echo "a download stopped with its editor, and the program left after it"
