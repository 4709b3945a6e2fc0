#!/usr/bin/env bash
# How long a mode switch takes as the user sees it: the toolbar's mode buttons are clicked in turn
# (geocentric, horizontal, ...) and the time runs from the click until the new mode's chart shows
# at a few points: the horizontal chart's white rim, found once at the start, or its going. The rim
# shows by night as by day, so the animation may run through both. Reports the median, lowest and
# highest of SWITCHES switches; with --animating the horizontal mode animates at its fastest meanwhile.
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
import math
from xprobe import CHART_AREA, PLAY_FORWARD, SKY_CENTRE, SKY_RADIUS, click, pixel, start_program, stop_program

# The toolbar's mode buttons (the frame at the screen's top left, no window manager).
GEOCENTRIC, HORIZONTAL = (52, 36), (19, 36)
RAYS = 12


def is_rim(p):
    return all(((p >> shift) & 255) > 0xB0 for shift in (16, 8, 0))


def inside_chart(x, y):
    left, top, width, height = CHART_AREA
    return left <= x < left + width and top <= y < top + height


def find_rim():
    """A point of the horizontal chart's rim on each of RAYS rays from its centre (None: none found)."""
    points = []
    for i in range(RAYS):
        a = 2 * math.pi * (i + 0.5) / RAYS
        for r in range(SKY_RADIUS * 11 // 10, SKY_RADIUS * 9 // 10, -1):  # from outside: no star first
            x, y = SKY_CENTRE[0] + round(r * math.cos(a)), SKY_CENTRE[1] + round(r * math.sin(a))
            if inside_chart(x, y) and is_rim(pixel(x, y)):
                points.append((x, y))
                break
    return points


def rim_points():
    return sum(1 for (x, y) in RIM if is_rim(pixel(x, y)))


def switch(button, shows):
    click(*button)
    t0 = time.monotonic()
    while not shows():
        if time.monotonic() - t0 > 10:
            raise SystemExit("the mode did not show within 10 s")
    return (time.monotonic() - t0) * 1000


proc, _, _, _ = start_program()
try:
    RIM = find_rim()
    if len(RIM) < RAYS * 3 // 4:
        raise SystemExit("the horizontal chart's rim was not found")
    if os.environ["KP_ANIMATING"] == "1":
        click(*PLAY_FORWARD)
    time.sleep(1)
    times = []
    for i in range(int(os.environ["KP_SWITCHES"])):
        if i % 2 == 0:
            times.append(switch(GEOCENTRIC, lambda: rim_points() <= 1))
        else:
            times.append(switch(HORIZONTAL, lambda: rim_points() >= len(RIM) - 1))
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
