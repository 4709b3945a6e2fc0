#!/usr/bin/env bash
# How many distinct chart images reach the screen each second while the horizontal mode animates
# at its fastest (">>", 5 ms): the chart's area of the virtual 60 Hz screen is taken 60 times a
# second with ffmpeg's x11grab for SECONDS seconds, and every frame that differs from the one
# before it counts. A screen refresh shows at most one image, so 60 is the most there can be. Taken
# at the refresh rate, a capture misses an image whenever two land between the same two frames it
# takes, which happens when the program's paints fall near the capture's own instants;
# KP_CAPTURE_RATE=120 takes the screen twice a refresh and so counts every image that reached it.
# Needs ffmpeg (for measuring only).
# Usage: bench/app/frames.sh [DISPLAY] [PROGRAM] [SECONDS]
#   DISPLAY  default auto: an Xvfb on a free display; else one is started there unless a server answers
#   PROGRAM  default build/app/kovraplanetarium (or $KP_BUILD_DIR/app/kovraplanetarium)
#   SECONDS  default 10
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
display=${1:-auto}
program=${2:-${KP_BUILD_DIR:-$root/build}/app/kovraplanetarium}
seconds=${3:-10}

[ -x "$program" ] || { echo "No program at $program: build it first" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg missing (apt-get install ffmpeg)" >&2; exit 1; }

source "$root/bench/app/xsession.sh"

DISPLAY="$display" KP_SCRATCH="$scratch" KP_PROGRAM="$program" KP_SECONDS="$seconds" KP_RATE="${KP_CAPTURE_RATE:-60}" \
  PYTHONPATH="$root/bench/app" python3 - <<'PY'
import collections, os, statistics, subprocess, time
from xprobe import CHART_AREA, PLAY_FORWARD, click, start_program, stop_program

RATE = int(os.environ["KP_RATE"])
seconds = int(os.environ["KP_SECONDS"])
proc, _, _, _ = start_program()
try:
    click(*PLAY_FORWARD)
    time.sleep(3)
    x, y, w, h = CHART_AREA
    # One line a frame taken: its time (microseconds) and a checksum of its pixels.
    grab = subprocess.run(
        ["ffmpeg", "-loglevel", "error", "-f", "x11grab", "-framerate", str(RATE), "-video_size", f"{w}x{h}",
         "-t", str(seconds), "-i", f"{os.environ['DISPLAY']}+{x},{y}", "-fps_mode", "passthrough",
         "-enc_time_base", "-1", "-copyts", "-f", "framemd5", "pipe:"], capture_output=True, text=True)
    frames = [line.split(",") for line in grab.stdout.splitlines() if not line.startswith("#")]
    if proc.poll() is not None:
        raise SystemExit("the program ended while animating")
    start = int(frames[0][2])
    per_second = collections.Counter()
    for before, frame in zip(frames, frames[1:]):
        if frame[5] != before[5]:
            per_second[(int(frame[2]) - start) // 1000000] += 1
    counts = [per_second[s] for s in range(seconds - 1)]  # whole seconds only
    print(f"frames taken:    {len(frames)} in {seconds} s ({RATE} a second asked)")
    print(f"distinct images: {statistics.mean(counts):5.1f} a second (lowest {min(counts)}, "
          f"highest {max(counts)}; target 59 or more)")
finally:
    stop_program(proc)
PY
