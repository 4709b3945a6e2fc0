#!/usr/bin/env bash
# End-to-end run of the real program under Xvfb: a fresh settings and data folder, wait for the
# sky, switch modes through the toolbar, print the horizontal view to a PDF, leave through
# File > Exit Program, expect exit code 0.
# Exit code 77 (skipped) when Xvfb, xdotool or xwd is missing.
set -uo pipefail

program=$(realpath "${1:?program path}")
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xwd >/dev/null || {
  echo "Xvfb, xdotool or xwd missing: skipped"
  exit 77
}

. "$(dirname "$0")/e2e_support.sh"
start_xvfb
# The online services talk to a closed loopback port; web pages are refused by the opener's absence.
# The print dialog offers a PDF file in the home folder, where the program also starts.
start_program "$setup"

wait_for_sky
leave_intro

shot() { xwd -root -silent >"$scratch/$1.xwd"; }
differs() { ! cmp -s "$scratch/$1.xwd" "$scratch/$2.xwd"; }
# Toolbar buttons of the three modes (the frame sits at the screen's top left without a window manager).
# click <button> <shot before> <shot after>: the screen once it has changed, within 60 s.
click() {
  xdotool mousemove "$1" 36 click 1
  for _ in $(seq 600); do
    shot "$3"
    differs "$2" "$3" && return 0
    sleep 0.1
  done
  return 1
}
HORI=19 GEO=52 HELIO=88

shot sky
differs intro sky || fail "the intro did not give way to the sky"
click $HELIO sky helio || fail "the heliocentric mode did not appear"
click $GEO helio geo || fail "the geocentric mode did not appear"
click $HORI geo hori || fail "the horizontal mode did not appear"
click $HELIO hori helio2 || fail "the heliocentric mode did not come back"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended while switching modes"

# Horizontal mode again, its pane's "Print", and the print dialog's own "Print" button: one page
# of PDF in the home folder.
click $HORI helio2 hori2 || fail "the horizontal mode did not come back"
xdotool mousemove 273 171 click 1
dialog=""
for _ in $(seq 50); do
  dialog=$(xdotool search --name '^Print$' 2>/dev/null | head -n1) && [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || fail "no print dialog"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$dialog")"
# The dialog's "Print" button sits 138 and 24 pixels in from its right and bottom edges.
xdotool mousemove $((X + WIDTH - 138)) $((Y + HEIGHT - 24)) click 1
pdf="$scratch/home/print.pdf"
for _ in $(seq 100); do
  [ -s "$pdf" ] && grep -aq '%%EOF' "$pdf" && break
  sleep 0.2
done
[ -s "$pdf" ] || fail "no PDF printed"
head -c 5 "$pdf" | grep -q '%PDF-' || fail "the printed file is no PDF"
[ "$(grep -a -c '/Type /Page$\|/Type /Page[^s]' "$pdf")" -ge 1 ] || fail "the PDF holds no page"

# File > Exit Program.
xdotool mousemove 19 8 click 1
sleep 0.5
xdotool mousemove 73 30 click 1
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not exit"
wait "$program_pid"
status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "exit code $status"
grep -q 'Sanitizer' "$scratch/program.log" && fail "sanitizer report"
grep -q '^Data=' "$scratch/config/KovraPlanetarium.ini" || fail "no usage record saved"
echo "program started, showed the sky, switched modes, printed a page and exited with 0"
