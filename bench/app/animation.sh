#!/usr/bin/env bash
# What the real program costs while it animates: on a virtual 1280 x 1024 X display, with a fresh
# settings and data folder, the horizontal mode's ">>" animation at its shortest period (5 ms).
# Reports the CPU time over 20 s of animation as a percentage of one core (target below 40 %), and
# the program's own memory (Private_Dirty of /proc/PID/smaps_rollup) and resident memory after a
# minute of animation (target 24 MiB or less private).
# Usage: bench/app/animation.sh [DISPLAY] [PROGRAM]
#   DISPLAY  default auto: an Xvfb on a free display; else one is started there unless a server answers
#   PROGRAM  default build/app/kovraplanetarium (or $KP_BUILD_DIR/app/kovraplanetarium)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
display=${1:-auto}
program=${2:-${KP_BUILD_DIR:-$root/build}/app/kovraplanetarium}

[ -x "$program" ] || { echo "No program at $program: build it first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb missing" >&2; exit 1; }

source "$root/bench/app/xsession.sh"

DISPLAY="$display" KP_SCRATCH="$scratch" KP_PROGRAM="$program" PYTHONPATH="$root/bench/app" python3 - <<'PY'
import sys, time
from xprobe import PLAY_FORWARD, click, cpu_seconds, private_dirty_kb, rss_kb, start_program, stop_program

SETTLE_S = 5
WINDOW_S = 20
proc, _, _, _ = start_program()
try:
    click(*PLAY_FORWARD)
    t_start = time.monotonic()
    time.sleep(SETTLE_S)
    c0, t0 = cpu_seconds(proc.pid), time.monotonic()
    time.sleep(WINDOW_S)
    c1, t1 = cpu_seconds(proc.pid), time.monotonic()
    time.sleep(max(0.0, t_start + 60 - time.monotonic()))
    if proc.poll() is not None:
        sys.exit("the program ended while animating")
    private = private_dirty_kb(proc.pid)
    resident = rss_kb(proc.pid)
    print(f"animation CPU:   {100 * (c1 - c0) / (t1 - t0):5.1f} % of one core over {t1 - t0:.1f} s (target below 40 %)")
    print(f"private memory:  {private / 1024:5.1f} MiB after 1 minute of animation (target 24 MiB or less)")
    print(f"resident memory: {resident / 1024:5.1f} MiB")
finally:
    stop_program(proc)
PY
