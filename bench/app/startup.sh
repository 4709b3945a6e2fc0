#!/usr/bin/env bash
# Start-up and memory of the real program on a virtual X display, with a fresh settings and data
# folder (the online services pointed at a closed loopback port, audio on ALSA's null device).
# Reports the time from the process start to the first painted sky, less the intro's own 3 s
# (target 300 ms), and the resident memory after a minute of horizontal animation (target 80 MB).
# The intro is skipped by a key as soon as it takes one.
# Usage: bench/app/startup.sh [--long] [DISPLAY] [PROGRAM]
#   --long   animate ten minutes and report the memory growth from the first minute on
#   DISPLAY  default auto: an Xvfb on a free display; else one is started there unless a server answers
#   PROGRAM  default build/app/kovraplanetarium (or $KP_BUILD_DIR/app/kovraplanetarium)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
minutes=1
if [ "${1:-}" = "--long" ]; then
  minutes=10
  shift
fi
display=${1:-auto}
program=${2:-${KP_BUILD_DIR:-$root/build}/app/kovraplanetarium}

[ -x "$program" ] || { echo "No program at $program: build it first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb missing" >&2; exit 1; }

source "$root/bench/app/xsession.sh"

DISPLAY="$display" KP_SCRATCH="$scratch" KP_PROGRAM="$program" KP_MINUTES="$minutes" \
  PYTHONPATH="$root/bench/app" python3 - <<'PY'
import os, sys, time
from xprobe import INTRO_MS, PLAY_FORWARD, click, rss_kb, start_program, stop_program

proc, t0, t_window, t_sky = start_program()
try:
    ms_window = (t_window - t0) * 1000
    ms_sky = (t_sky - t0) * 1000
    print(f"window shown:        {ms_window:7.0f} ms after the process start")
    print(f"first painted sky:   {ms_sky:7.0f} ms after the process start")
    print(f"start-up cost:       {ms_sky - INTRO_MS:7.0f} ms beyond the intro's own {INTRO_MS} ms (target 300 ms)")
    # The intro's timer starts about when the window shows: what the key's mode switch costs.
    print(f"sky after the intro: {ms_sky - ms_window - INTRO_MS:7.0f} ms after the window's first 3 s")

    click(*PLAY_FORWARD)
    minutes = int(os.environ["KP_MINUTES"])
    time.sleep(60)
    if proc.poll() is not None:
        sys.exit("the program ended while animating")
    first = rss_kb(proc.pid)
    print(f"resident memory:     {first / 1024:7.1f} MiB after 1 minute of animation (target 80 MB)")
    if minutes > 1:
        time.sleep(60 * (minutes - 1))
        if proc.poll() is not None:
            sys.exit("the program ended while animating")
        last = rss_kb(proc.pid)
        print(f"resident memory:     {last / 1024:7.1f} MiB after {minutes} minutes "
              f"(growth {(last - first) / 1024:+.1f} MiB since the first minute)")
finally:
    stop_program(proc)
PY
