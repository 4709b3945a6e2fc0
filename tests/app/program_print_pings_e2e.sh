#!/usr/bin/env bash
# End-to-end runs of the real program under Xvfb that print each mode's page through the print
# dialog and watch the main window meanwhile:
# 1. at device pixel ratios 1 and 2, into a named pipe whose reader holds the page's writing: the
#    window answers the window manager's pings while the writing is held, every ping of the print
#    has its answer, and nothing blocks the user interface thread for long during the print (of
#    the stalls the program logs when asked, none spends long off a processor);
# 2. SIGTERM, and the X server killed, once the print has begun its file: the program ends within
#    the exit's bound of 5 s with its status, leaves no broken page, and writes its usage record;
# 3. the main window's close box pressed while the failure box of a page stands (the PDF on a full
#    disk): once the box is answered, the program ends with status 0.
# How long a ping waits is the benchmark's (bench/views/print_pings.sh), not a test's.
# Exit code 77 (skipped) when Xvfb, xdotool or python3 is missing.
set -uo pipefail

program=$(realpath "${1:?program path}")
. "$(dirname "$0")/e2e_support.sh"
require_tools Xvfb xdotool python3
. "$(dirname "$0")/print_support.sh"

# The longest the user interface thread may be blocked outside its event loop during a print: a
# second's freeze of a sleep, a blocking read or a lock another thread holds goes over it. Its work
# (the page's drawing) is left out: how long that takes depends on the machine, and is the
# benchmark's (bench/views/print_pings.sh reports the longest stall).
block_bound_ms=500
log_stalls
# The thread's waits for the X server's answers count as stalls, and on a busy machine the server
# itself waits long for a processor, which the program cannot help: where it may, the server is
# given a higher priority than the machine's other work, so that what is measured is the program's.
xvfb_nice=-10
for ratio in 1 2; do
  if [ "$ratio" = 2 ]; then
    xvfb_screen=2560x2048x24
    export QT_SCALE_FACTOR=2
    unset QT_SCREEN_SCALE_FACTORS
  fi
  start_xvfb
  start_sky "$setup"
  for mode in horizontal geocentric heliocentric; do
    print_held "$mode"
    echo "ratio $ratio, $mode: every one of $pings_sent pings answered, 20 of them while the page's writing was" \
      "held; the interface thread's longest stall $stall_ms ms, longest time blocked $block_ms ms" \
      "(load $(cut -d' ' -f1 /proc/loadavg))"
    [ "$block_ms" -lt "$block_bound_ms" ] ||
      fail "the interface thread was blocked $block_ms ms outside its event loop during the print in the" \
        "$mode mode at ratio $ratio: $block_line"
  done
  close_window "$main"
  # Timed from the close's sending: the helper that sends it (python3, perhaps behind a version
  # manager's shim, and the X library) takes seconds to start on a loaded machine, none of them the
  # program's.
  sent=$(now_ms)
  wait_program_end "$sent" 30
  [ "$status" -eq 0 ] || fail "exit code $status after the prints at ratio $ratio"
  kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
done
unset QT_SCALE_FACTOR
xvfb_screen=1280x1024x24
ratio=1

# The session ends once the print has begun its file; a file left behind must not look whole.
for end in SIGTERM xkill; do
  start_xvfb
  rm -f "$pdf"
  start_sky
  open_print_dialog horizontal
  press_print
  for _ in $(seq 3000); do [ -e "$pdf" ] && break; sleep 0.01; done
  [ -e "$pdf" ] || fail "the print made no file"
  before=$(settings_stamp)
  sent=$(now_ms)
  if [ "$end" = SIGTERM ]; then
    kill -TERM "$program_pid"
    expected=143
  else
    kill -9 "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
    expected=1
  fi
  wait_program_end "$sent" 20
  echo "$end as the print began: ended $ended_ms ms after it with status $status"
  [ "$status" -eq "$expected" ] || fail "status $status after $end, not $expected"
  [ "$ended_ms" -le 5000 ] || fail "the program took $ended_ms ms to end after $end"
  ! pdf_whole || [ "$(pdf_pages "$pdf")" -eq 1 ] || fail "a broken page after $end"
  [ -n "$(usage_record)" ] && [ "$(settings_stamp)" != "$before" ] || fail "the usage record was not written after $end"
  grep -Eq 'Sanitizer|Segmentation|Aborted|terminate called' "$scratch/program.log" && fail "crashed after $end"
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
done

# A page on a full disk, and the close box pressed while its failure box stands; the toolkit drops
# that close at the blocked window, and the program must keep it. The full disk is a device, which
# the dialog asks about (its default is No): the question, a second window named as the dialog, is
# answered Yes.
start_xvfb
rm -f "$pdf"
ln -s /dev/full "$pdf"
start_sky "$setup"
open_print_dialog horizontal
press_print
question=$(wait_other_window '^Print$' "$dialog" 30)
[ -n "$question" ] || fail "no question before printing to a device"
xdotool windowfocus --sync "$question" key alt+y
box=$(wait_window '^KovraPlanetarium$' 60)
[ -n "$box" ] || fail "no failure box after a page on a full disk"
close_window "$main"
# A ping sent after the close and answered: the program has taken the close (its events come in order).
start_pinger "$main" ping "the main window answered no ping under the failure box"
stop_pinger ping
kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its failure box was answered"
[ -L "$pdf" ] || fail "the failed print removed the link it printed to"
press_enter_in "$box"
answered=$(now_ms)
wait_program_end "$answered" 10
echo "close box during a failing page: the failure box came, and the program ended $ended_ms ms after its answer" \
  "with status $status"
[ "$status" -eq 0 ] || fail "status $status after the close during a failing page"
echo "the window answered during every print, the session's end kept its bound during a print, and a close" \
  "during a failing page closed after the failure box"
