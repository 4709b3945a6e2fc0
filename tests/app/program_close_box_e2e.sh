#!/usr/bin/env bash
# End-to-end runs of the real program under Xvfb that leave windows by their title bar's close box,
# asked as a window manager asks (WM_DELETE_WINDOW), with a maker's server that trickles a reply
# that never ends and 600 s allowed for each exchange:
# 1. The location editor and Preferences closed by their close box end as Cancel does; a main
#    window taller than the drawing layer's bound still paints; File > Exit then ends the program
#    with status 0. An exit that waited for the usage report to its end would wait 600 s.
# 2. The main window closed by its close box while the music plays (into a FIFO read at the pace
#    of a sound card) and "Update Data" waits on a server that hangs up just after the close: the
#    window goes while Update Data still waits (the server hangs up only once it is gone), and the
#    program ends with status 0, without a message box left behind (one would keep it waiting
#    without end). The trickle keeps Update Data waiting however long a busy machine takes to
#    deliver the close.
# Each exit takes about 3 s at most on a quiet machine (the usage report's time); a deadline of
# 60 s catches a program that waits on.
# Exit code 77 (skipped) when Xvfb, xdotool or python3 is missing.
set -uo pipefail

program=$(realpath "${1:?program path}")
. "$(dirname "$0")/e2e_support.sh"
require_tools Xvfb xdotool python3

mkfifo "$scratch/sound"
start_silent_server "$scratch/sound"
start_xvfb
sound_settings=$(printf '[Setup]\nServerHost=127.0.0.1\nServerPort=%s\nAudioDevice=file:FILE=%s,FORMAT=raw\nExchangeDeadline=600\n' \
  "$(cat "$scratch/port")" "$scratch/sound")

# A dialog closed by its close box is gone, and its modal run with it.
close_dialog() {
  local dialog
  dialog=$(wait_window "$1" 10)
  [ -n "$dialog" ] || fail "no window \"$1\""
  close_window "$dialog"
  wait_window_gone "$1" 30
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended when \"$1\" closed"
}

# Run 1: the dialogs, a very tall window, File > Exit.
touch "$scratch/trickle"
start_sky "$sound_settings"
xdotool mousemove 294 236 click 1 # the location list's "..." button
close_dialog '^Location edit$'
xdotool mousemove 92 8 click 1    # Config
xdotool mousemove 120 30 click 1  # Preferences
close_dialog '^Preferences$'
xdotool windowsize "$main" 1280 20000
for _ in $(seq 50); do
  [ "$(xdotool getwindowgeometry "$main" 2>/dev/null | grep -c 1280x20000)" -eq 1 ] && break
  sleep 0.1
done
xdotool getwindowgeometry "$main" | grep -q 1280x20000 || fail "the main window did not grow"
xdotool mousemove 19 36 click 1   # the horizontal mode's toolbar button: a paint of the whole mode
sleep 1
kill -0 "$program_pid" 2>/dev/null || fail "the program ended in a 1280 x 20000 window"
xdotool windowsize "$main" 1280 1024
touch "$scratch/unpaced"
started=$(now_ms)
# File > Exit Program by the keyboard, whose keys wait in order for the menu.
xdotool windowfocus --sync "$main" key alt+f x
wait_program_end "$started" 60
[ "$status" -eq 0 ] || fail "exit code $status after File > Exit"
echo "run 1: process ended $ended_ms ms after File > Exit"
grep -q 'Sanitizer\|terminate called' "$scratch/program.log" && fail "report in run 1"

# Run 2: the main window's close box while the music plays and Update Data waits.
rm -f "$scratch/unpaced"
heard_before=$(cat "$scratch/heard" 2>/dev/null || echo 0)
start_program
main=$(wait_window '^Kovra Razarevuzov V')
[ -n "$main" ] || fail "no main window after 30 s in run 2"
for _ in $(seq 150); do
  [ "$(cat "$scratch/heard" 2>/dev/null || echo 0)" -gt "$heard_before" ] && break
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended before the music started"
  sleep 0.2
done
[ "$(cat "$scratch/heard" 2>/dev/null || echo 0)" -gt "$heard_before" ] || fail "no music after 30 s"
connections=$(cat "$scratch/connections")
# Config > Update Data by the keyboard: keys wait in order for the menu, where a second click sent
# before a slow menu opened would land on the toolbar below it.
xdotool windowfocus --sync "$main" key alt+c Down Return
wait_connection_after "$connections" "Update Data did not ask the server"
touch "$scratch/unpaced"
close_window "$main" # sent as it returns
started=$(now_ms)
# Once the close is taken (the window gone; on a busy machine the server would otherwise hang up
# first), Update Data fails at once and says so to the window it came from, which must be gone: a
# box it opened now would keep the program waiting on it.
wait_window_gone '^Kovra Razarevuzov V' 30
window_ms=$(($(now_ms) - started))
touch "$scratch/hangup"
wait_program_end "$started" 60
[ "$status" -eq 0 ] || fail "exit code $status after the main window's close box"
echo "run 2: window gone after $window_ms ms, process ended after $ended_ms ms (load $(cut -d' ' -f1 /proc/loadavg))"
grep -q 'Sanitizer\|terminate called' "$scratch/program.log" && fail "report in run 2"
echo "dialogs and the main window left by their close box, a 1280 x 20000 window painted, both runs ended with 0"
