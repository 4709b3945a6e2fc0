#!/usr/bin/env bash
# End-to-end runs of the real program under Xvfb that ask the main window to close (as a window
# manager's close box asks, WM_DELETE_WINDOW) just after the print dialog's Print button: three
# times together with the button's release (the close then may reach the dialog's loop before
# it returns), once 0.1 s after it (while the page prints). The page prints whole, and the program
# ends afterwards with status 0 and without a sanitizer report. A close that came while the dialog
# still showed was refused with the window under the dialog, as its close box is; it is asked
# again once the page is out.
# Exit code 77 (skipped) when Xvfb, xdotool or python3 is missing.
set -uo pipefail

program=$(realpath "${1:?program path}")
. "$(dirname "$0")/e2e_support.sh"
require_tools Xvfb xdotool python3
. "$(dirname "$0")/print_support.sh"

start_xvfb
for delay in 0 0 0 0.1; do
  rm -f "$pdf"
  start_sky "$setup"
  open_print_dialog horizontal
  point_at_print
  xdotool mousedown 1
  sleep 0.3
  if [ "$delay" = 0 ]; then
    close_window "$main" release # the close comes with the button's release
  else
    xdotool mouseup 1
    sleep "$delay"
    close_window "$main"
  fi
  started=$(now_ms)
  # A page takes seconds in the sanitizer build on a loaded machine.
  for _ in $(seq 400); do
    pdf_whole || ! kill -0 "$program_pid" 2>/dev/null && break
    sleep 0.1
  done
  for _ in $(seq 30); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program_pid" 2>/dev/null && xdotool search --onlyvisible --name '^Kovra Razarevuzov V' >/dev/null; then
    (close_window "$main") 2>/dev/null
  fi
  wait_program_end "$started" 60
  [ "$status" -eq 0 ] || fail "exit code $status after a close $delay s after Print"
  grep -q 'Sanitizer\|terminate called' "$scratch/program.log" && fail "report after a close $delay s after Print"
  pdf_whole || fail "no whole PDF after a close $delay s after Print"
  [ "$(pdf_pages "$pdf")" -eq 1 ] || fail "not one page after a close $delay s after Print"
  echo "close $delay s after the release of Print: process ended after $ended_ms ms with 0"
done
echo "the main window closed just after the print dialog's Print each time after the page, with status 0"
