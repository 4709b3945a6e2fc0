#!/usr/bin/env bash
# End-to-end run of the real program at a device pixel ratio of 2 (QT_SCALE_FACTOR=2) on a
# 2560x2048 screen, so that its windows have the sizes they have at 1 on a 1280x1024 one: it
# starts, shows the intro and the sky, switches modes, animates, opens and closes a dialog, prints
# the horizontal view to a PDF and leaves through File > Exit with status 0. The charts the program
# draws itself must show as their own pixels enlarged: 2x2 blocks of screen pixels of one colour
# (a picture cut, offset or scaled otherwise breaks the blocks; only text, drawn at the screen's
# resolution, breaks them where they lie, no more than those one pixel further), and a new picture
# after each change. The menu bar's and the status bar's letters are twice their height at 1.
# Every step waits for what it expects, with a generous deadline, never for a fixed time.
# Exit code 77 (skipped) when Xvfb, xdotool, xwd or python3 is missing.
set -uo pipefail

program=$(realpath "${1:?program path}")
. "$(dirname "$0")/e2e_support.sh"
require_tools Xvfb xdotool xwd python3

xvfb_screen=2560x2048x24
start_xvfb
export QT_SCALE_FACTOR=2
unset QT_SCREEN_SCALE_FACTORS
# Logical coordinates, as at a ratio of 1, to screen pixels.
dev() { echo $(($1 * 2)) $(($2 * 2)); }
at() { xdotool mousemove $(dev "$1" "$2") click 1; }

# Reads a screen shot taken with xwd: for each rectangle (x y w h, screen pixels) a line with a
# checksum of its pixels, the number of their colours, the number of 2x2 blocks (from its top left
# corner) that are not one colour, and that number for the blocks one pixel right and down. With
# "ink" first: the height and width of the box of the black pixels in the rectangle instead.
cat >"$scratch/region.py" <<'PY'
import array, struct, sys, zlib
data = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", data[:100])
header, bits, stride, order, colours = h[0], h[11], h[12], h[7], h[19]
if bits != 32 or array.array("I").itemsize != 4:
    sys.exit("a screen of %d bits a pixel" % bits)
start = header + colours * 12
ink = sys.argv[2] == "ink"
args = list(map(int, sys.argv[3 if ink else 2:]))
def broken(rows, hgt, off):
    n = 0
    for r in range(off, hgt - 1, 2):
        top, bot = array.array("I", rows[r])[off:], array.array("I", rows[r + 1])[off:]
        m = len(top) // 2 * 2
        a, b, c, d = top[0:m:2], top[1:m:2], bot[0:m:2], bot[1:m:2]
        if not (a == b == c == d):
            n += sum(1 for p, q, s, t in zip(a, b, c, d) if not p == q == s == t)
    return n
for i in range(0, len(args), 4):
    x, y, w, hgt = args[i:i + 4]
    rows = [data[start + (y + r) * stride + x * 4:start + (y + r) * stride + (x + w) * 4] for r in range(hgt)]
    if ink:
        black = [[c for c, p in enumerate(array.array("I", row)) if p & 0xFFFFFF == 0] for row in rows]
        ys = [r for r, cols in enumerate(black) if cols]
        xs = [c for cols in black for c in cols]
        print(ys[-1] - ys[0] + 1 if ys else 0, max(xs) - min(xs) + 1 if xs else 0)
        continue
    seen = set()
    for r in range(0, hgt - 1, 2):
        seen.update(array.array("I", rows[r])[0::2])  # the colours of whole blocks, one pixel of each
    print(zlib.crc32(b"".join(rows)), len(seen), broken(rows, hgt, 0), broken(rows, hgt, 1))
PY

# Takes the screen and sets sum, colours, broken and shifted for the rectangle given (screen pixels).
look() {
  xwd -root -silent >"$scratch/screen.xwd" || fail "no screen shot"
  read -r sum colours broken shifted < <(python3 "$scratch/region.py" "$scratch/screen.xwd" "$@") ||
    fail "could not read the screen shot"
}

# Waits up to 60 s by the clock until the condition given holds for the rectangle (after look);
# fails with the text given otherwise. A look takes seconds on a loaded machine, so the deadline is
# a time, not a number of looks.
wait_until() {
  local what=$1 cond=$2 deadline=$((SECONDS + 60))
  shift 2
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended while waiting: $what"
    look "$@"
    eval "$cond" && return 0
    sleep 0.25
  done
  fail "$what (checksum $sum, $colours colours, $broken broken blocks, $shifted one pixel further)"
}
# Says which step runs, so that a run cut short by its time limit shows where it stood.
step() { echo "$(date +%T) $*"; }

# The charts in screen pixels: beside the left panes (horizontal and heliocentric modes), and
# above the bottom panes (geocentric mode).
SIDE="660 120 1840 1800"
TOP="20 120 2400 1400"
# Pixels enlarged: text breaks blocks, but a picture cut, offset or scaled otherwise breaks far
# more of them than those one pixel further.
enlarged='[ $((broken * 4)) -le "$shifted" ]'
# A chart that shows: painted (some colours), its own pixels enlarged, and not the picture before.
shows_anew='[ "$colours" -ge 3 ] && '"$enlarged"' && [ "$sum" != "$before" ]'

step "the start"
start_program "$setup"
main=$(wait_window '^Kovra Razarevuzov V' 60)
[ -n "$main" ] || fail "no main window after 60 s"
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" -ge 2400 ] || fail "the main window is ${WIDTH}x$HEIGHT screen pixels, not twice its size"

# The menu bar's first title and the status bar's text: letters twice as high as at a ratio of 1
# (about 10 pixels with the mnemonic's line, 11 with a descender), read from the screen.
step "the menu bar and the status bar"
letters() {
  local what=$1 deadline=$((SECONDS + 60)) high=0 wide=0
  shift
  while [ "$SECONDS" -lt "$deadline" ]; do
    xwd -root -silent >"$scratch/screen.xwd" || fail "no screen shot"
    read -r high wide < <(python3 "$scratch/region.py" "$scratch/screen.xwd" ink "$@") ||
      fail "could not read the screen shot"
    [ "$high" -ge 17 ] && [ "$high" -le 26 ] && return 0
    sleep 0.25
  done
  fail "$what: letters $high pixels high and $wide wide, not twice their size"
}
letters "the menu bar's File" "$X" "$Y" 90 40
letters "the status bar's Ready" "$X" $((Y + HEIGHT - 34)) 200 34

# The intro: a picture over the whole client area, enlarged.
before=none
wait_until "no intro shown" '[ "$colours" -ge 64 ] && '"$enlarged" $SIDE
intro=$sum
wait_for_sky
# Once its 3 seconds are over a click gives way to the sky: clicked until it did (for up to 60 s),
# below the left panes' buttons, where the sky takes no click.
step "the intro"
deadline=$((SECONDS + 60))
while [ "$SECONDS" -lt "$deadline" ]; do
  at 150 920
  look $SIDE
  [ "$sum" != "$intro" ] && [ "$colours" -lt 64 ] && break
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended in the intro"
  sleep 0.5
done
before=$intro
wait_until "the intro did not give way to the horizontal chart" "$shows_anew" $SIDE
hori=$sum

# The three views through the toolbar.
step "the three views"
before=$hori
at 88 36
wait_until "the heliocentric chart did not show" "$shows_anew" $SIDE
before=none
at 52 36
wait_until "the geocentric chart did not show" '[ "$colours" -ge 3 ] && '"$enlarged" $TOP
look $SIDE
before=$sum # the geocentric mode's picture there
at 19 36
wait_until "the horizontal chart did not come back" "$shows_anew" $SIDE

# Animation: the chart moves, each picture whole and enlarged.
step "the animation"
at 221 107 # Now Animation
at 181 204 # Faster
for frame in 1 2 3; do
  before=$sum
  wait_until "frame $frame of the animation did not show" "$shows_anew" $SIDE
done
at 181 171 # Stop

# A dialog: Config > Preferences shows, painted, and its close box closes it.
step "a dialog"
look 20 20 400 80
menu_before=$sum
at 92 8
wait_until "the Config menu did not open" '[ "$sum" != "$menu_before" ]' 20 20 400 80
at 120 30
dialog=$(wait_window '^Preferences$' 60)
[ -n "$dialog" ] || fail "no Preferences dialog"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
before=none
wait_until "the Preferences dialog was not painted" '[ "$colours" -ge 8 ]' "$X" "$Y" "$WIDTH" "$HEIGHT"
close_window "$dialog"
wait_window_gone '^Preferences$' 30

# Printing: the horizontal pane's Print, then the print dialog's own Print button, retried until
# the dialog took the click; one page of PDF in the home folder.
step "printing"
at 273 171
dialog=$(wait_window '^Print$' 60)
[ -n "$dialog" ] || fail "no print dialog"
pdf="$scratch/home/print.pdf"
for _ in $(seq 60); do
  [ -s "$pdf" ] && break
  if xdotool search --onlyvisible --name '^Print$' >/dev/null 2>&1; then
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    # The dialog's Print button sits 138 and 24 pixels in from its right and bottom edges.
    xdotool mousemove $((X + WIDTH - 276)) $((Y + HEIGHT - 48)) click 1
  fi
  sleep 1
done
for _ in $(seq 300); do
  [ -s "$pdf" ] && grep -aq '%%EOF' "$pdf" && break
  sleep 0.2
done
[ -s "$pdf" ] && grep -aq '%%EOF' "$pdf" || fail "no PDF printed"
head -c 5 "$pdf" | grep -q '%PDF-' || fail "the printed file is no PDF"
[ "$(grep -a -c '/Type /Page$\|/Type /Page[^s]' "$pdf")" -ge 1 ] || fail "the PDF holds no page"
wait_window_gone '^Print$' 30

# The chart still shows whole after the print; then File > Exit Program.
step "the end"
wait_until "the horizontal chart was not whole after printing" '[ "$colours" -ge 3 ] && '"$enlarged" $SIDE
look 20 20 400 80
menu_before=$sum
at 19 8
wait_until "the File menu did not open" '[ "$sum" != "$menu_before" ]' 20 20 400 80
started=$(now_ms)
at 73 30
wait_program_end "$started" 60
[ "$status" -eq 0 ] || fail "exit code $status"
grep -q 'Sanitizer\|terminate called' "$scratch/program.log" && fail "sanitizer report"
grep -q '^Data=' "$scratch/config/KovraPlanetarium.ini" || fail "no usage record saved"
echo "at a device ratio of 2 the program showed the intro and the sky enlarged, switched views, animated," \
  "opened and closed a dialog, printed a page and exited with 0"
