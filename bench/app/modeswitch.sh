#!/usr/bin/env bash
# How long a mode switch takes as the user sees it: the toolbar's mode buttons are clicked in turn
# (geocentric, horizontal, ...) and the time runs from the click until the new mode's chart shows
# at most of a few points of the chart's area (the horizontal sky's blue, or its going). Reports the
# median, lowest and highest of SWITCHES switches; with --animating the horizontal mode animates at
# its fastest meanwhile.
# Usage: bench/app/modeswitch.sh [--animating] [DISPLAY] [PROGRAM] [SWITCHES]
#   DISPLAY   default auto: an Xvfb on a free display; else one is started there unless a server answers
#   PROGRAM   default build/app/kovraplanetarium (or $KP_BUILD_DIR/app/kovraplanetarium)
#   SWITCHES  default 40
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
animating=0
if [ "${1:-}" = "--animating" ]; then
  animating=1
  shift
fi
display=${1:-auto}
program=${2:-${KP_BUILD_DIR:-$root/build}/app/kovraplanetarium}
switches=${3:-40}

[ -x "$program" ] || { echo "No program at $program: build it first" >&2; exit 1; }

source "$root/bench/app/xsession.sh"

DISPLAY="$display" KP_SCRATCH="$scratch" KP_PROGRAM="$program" KP_SWITCHES="$switches" KP_ANIMATING="$animating" \
  PYTHONPATH="$root/bench/app" python3 - <<'PY'
import os, statistics, time
from xprobe import PLAY_FORWARD, SKY_POINTS, click, is_sky_blue, pixel, start_program, stop_program

# The toolbar's mode buttons (the frame at the screen's top left, no window manager).
GEOCENTRIC, HORIZONTAL = (52, 36), (19, 36)


def blue_points():
    return sum(1 for (x, y) in SKY_POINTS if is_sky_blue(pixel(x, y)))


def switch(button, shows):
    click(*button)
    t0 = time.monotonic()
    while not shows():
        if time.monotonic() - t0 > 10:
            raise SystemExit("the mode did not show within 10 s")
    return (time.monotonic() - t0) * 1000


proc, _, _, _ = start_program()
try:
    if os.environ["KP_ANIMATING"] == "1":
        click(*PLAY_FORWARD)
    time.sleep(1)
    times = []
    for i in range(int(os.environ["KP_SWITCHES"])):
        if i % 2 == 0:
            times.append(switch(GEOCENTRIC, lambda: blue_points() <= 2))
        else:
            times.append(switch(HORIZONTAL, lambda: blue_points() >= 5))
            if os.environ["KP_ANIMATING"] == "1":
                click(*PLAY_FORWARD)
        time.sleep(0.3)
    if proc.poll() is not None:
        raise SystemExit("the program ended while switching modes")
    print(f"mode switch:     {statistics.median(times):5.1f} ms median over {len(times)} switches "
          f"(lowest {min(times):.1f}, highest {max(times):.1f})")
finally:
    stop_program(proc)
PY
