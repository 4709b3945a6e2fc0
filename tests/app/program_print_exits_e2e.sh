#!/usr/bin/env bash
# End-to-end runs of the real program under Xvfb: every way out of a print, whatever its target.
# Each print goes through the real print dialog to $HOME/print.pdf, which each run makes a named
# pipe, a file or nothing.
# 1. A named pipe that nobody reads: the dialog returns and the main window goes on answering the
#    window manager's pings; then SIGTERM, the close box or File > Exit by the keyboard ends the
#    program within the exit's bound of 5 s (after the box that says what the close waits for, then
#    the failure box, for the two that can be answered), its usage record written and the pipe left in place.
# 2. A named pipe whose reader waits already (as `cat pipe | lpr` would): the reader gets the whole
#    PDF, once.
# 3. File > Exit by the keyboard once the print has begun its file: the page is printed whole, then
#    the program ends with status 0.
# 4. The X server killed once the print has begun its file: no file the print made is left
#    unfinished.
# Exit code 77 (skipped) when Xvfb, xdotool or python3 is missing.
set -uo pipefail

program=$(realpath "${1:?program path}")
. "$(dirname "$0")/e2e_support.sh"
require_tools Xvfb xdotool python3
ratio=1
. "$(dirname "$0")/print_support.sh"

# Waits until the print's file is there: StartDoc has run, the page is being made.
wait_print_begun() {
  for _ in $(seq 3000); do
    [ -e "$pdf" ] && return 0
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its print began"
    sleep 0.01
  done
  fail "the print made no file"
}

# Pings the main window from the dialog's OK on; waits until it has answered 20 more pings after the
# dialog went away.
check_window_answers() {
  start_pinger "$main" ping "the main window answered no ping with the print dialog open"
  press_print
  wait_window_gone '^Print$' 30
  local from
  from=$(pings_answered_now ping)
  for _ in $(seq 300); do
    [ "$(pings_answered_now ping)" -ge $((from + 20)) ] && break
    sleep 0.1
  done
  stop_pinger ping
  [ "$pings_answered" -ge $((from + 20)) ] || fail "the window answered $pings_answered of $pings_sent pings while its page waited for a reader"
}

# File > Exit by the keyboard. Without a window manager nobody gives the main window back the focus
# the print dialog had.
exit_by_keyboard() {
  xdotool windowfocus --sync "$main" key alt+f x
}

# Answers the failure box, which must come after the way out; $answered is when. The box that says
# what the close waits for shows first, at once, and goes when the page is given up. A close while
# the page still starts shows the start's box, then the writing's: Enter on that one only hides it
# (its default lets the page go on), so each box that comes is answered until the program ends.
answer_failure_box() {
  local notice seen box
  notice=$(wait_window '^KovraPlanetarium$' 60)
  [ -n "$notice" ] || fail "no box said what $1 waits for during a page nobody reads"
  seen=$notice
  box=$(wait_other_window '^KovraPlanetarium$' "$seen" 60)
  [ -n "$box" ] || fail "no failure box after $1 during a page nobody reads"
  while [ -n "$box" ]; do
    press_enter_in "$box" && answered=$(now_ms)
    seen+=$'\n'$box
    box=$(wait_other_window '^KovraPlanetarium$' "$seen" 60)
  done
}

# 1. A pipe nobody reads, and each way out.
for way in SIGTERM close Exit; do
  start_xvfb
  rm -f "$pdf"
  mkfifo "$pdf"
  start_sky "$setup"
  open_print_dialog horizontal
  check_window_answers
  before=$(settings_stamp)
  sent=$(now_ms)
  case $way in
    SIGTERM) kill -TERM "$program_pid"; answered=$(now_ms); expected=143 ;;
    close) close_window "$main"; answer_failure_box "the close box"; expected=0 ;;
    Exit) exit_by_keyboard; answer_failure_box "File > Exit"; expected=0 ;;
  esac
  wait_program_end "$answered" 10
  after_box=""
  [ "$way" = SIGTERM ] || after_box=" ($ended_ms ms after the failure box's answer)"
  echo "a pipe nobody reads, $way: ended $((answered - sent + ended_ms)) ms after it$after_box with status" \
    "$status; the longest unanswered ping $unanswered_ms ms (load $(cut -d' ' -f1 /proc/loadavg))"
  [ "$status" -eq "$expected" ] || fail "status $status after $way, not $expected"
  [ "$ended_ms" -le 5000 ] || fail "the program took $ended_ms ms to end after $way"
  [ -n "$(settings_stamp)" ] && [ "$(settings_stamp)" != "$before" ] && grep -q '^Data=' "$settings" ||
    fail "the usage record was not written after $way"
  [ -p "$pdf" ] || fail "the pipe went with the print after $way"
  kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
done

# 2. A pipe whose reader waits already: it gets the whole document, once. 3. Then File > Exit by
# the keyboard while the next page is made: the page is whole, then the program ends.
start_xvfb
rm -f "$pdf"
mkfifo "$pdf"
cat "$pdf" >"$scratch/copy.pdf" &
reader=$!
start_sky "$setup"
open_print_dialog horizontal
press_print
for _ in $(seq 600); do kill -0 "$reader" 2>/dev/null || break; sleep 0.1; done
kill -0 "$reader" 2>/dev/null && fail "the pipe's reader got no end of the document in 60 s"
wait "$reader"
[ "$(grep -ac '^%PDF' "$scratch/copy.pdf")" -eq 1 ] && [ "$(grep -ac '%%EOF' "$scratch/copy.pdf")" -eq 1 ] ||
  fail "the pipe's reader did not get the whole document once ($(stat -c %s "$scratch/copy.pdf") bytes)"
echo "a pipe with a reader waiting: it got the whole document, $(stat -c %s "$scratch/copy.pdf") bytes"

rm -f "$pdf"
open_print_dialog horizontal
press_print
wait_print_begun
sent=$(now_ms)
exit_by_keyboard
wait_program_end "$sent" 60
echo "File > Exit by the keyboard as the page began: ended $ended_ms ms after it with status $status"
[ "$status" -eq 0 ] || fail "status $status after File > Exit during a print"
pdf_whole || fail "File > Exit during a print left no whole page"
kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""

# 4. The display lost as the page begins.
start_xvfb
rm -f "$pdf"
start_sky "$setup"
open_print_dialog horizontal
press_print
wait_print_begun
sent=$(now_ms)
kill -9 "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
wait_program_end "$sent" 20
echo "the display lost as the page began: ended $ended_ms ms after it with status $status"
[ "$status" -eq 1 ] || fail "status $status after the display was lost, not 1"
[ ! -e "$pdf" ] || pdf_whole || fail "the display's loss left an unfinished file ($(stat -c %s "$pdf") bytes)"
grep -Eq 'Sanitizer|Segmentation|Aborted|terminate called' "$scratch/program.log" && fail "crashed after the display's loss"
echo "every way out of a print ended the program, the pipe's reader got its document, and no print left an" \
  "unfinished file"
