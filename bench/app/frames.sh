#!/usr/bin/env bash
# How many distinct chart images reach the screen each second while the horizontal mode animates
# at its fastest (">>", 5 ms): the chart's area of the virtual 60 Hz screen is taken 60 times a
# second with ffmpeg's x11grab for SECONDS seconds, and every frame that differs from the one
# before it counts. A screen refresh shows at most one image, so 60 is the most there can be.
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

DISPLAY="$display" KP_SCRATCH="$scratch" KP_PROGRAM="$program" KP_SECONDS="$seconds" \
  PYTHONPATH="$root/bench/app" python3 - <<'PY'
import hashlib, os, statistics, subprocess, time
from xprobe import CHART_AREA, PLAY_FORWARD, click, start_program, stop_program

RATE = 60
seconds = int(os.environ["KP_SECONDS"])
proc, _, _, _ = start_program()
try:
    click(*PLAY_FORWARD)
    time.sleep(3)
    x, y, w, h = CHART_AREA
    grab = subprocess.Popen(
        ["ffmpeg", "-loglevel", "error", "-f", "x11grab", "-framerate", str(RATE), "-video_size", f"{w}x{h}",
         "-i", f"{os.environ['DISPLAY']}+{x},{y}", "-t", str(seconds), "-fps_mode", "passthrough", "-enc_time_base", "-1",
         "-f", "rawvideo", "-pix_fmt", "rgb24", "pipe:"], stdout=subprocess.PIPE)
    size = w * h * 3
    last, changes, frames, per_second = None, 0, 0, []
    while True:
        frame = grab.stdout.read(size)
        if len(frame) < size:
            break
        digest = hashlib.blake2b(frame, digest_size=16).digest()
        changes += digest != last
        last = digest
        frames += 1
        if frames % RATE == 0:
            per_second.append(changes)
            changes = 0
    grab.wait()
    if proc.poll() is not None:
        raise SystemExit("the program ended while animating")
    print(f"frames taken:    {frames} in {seconds} s")
    print(f"distinct images: {statistics.mean(per_second):5.1f} a second (lowest {min(per_second)}, "
          f"highest {max(per_second)}; target 59 or more)")
finally:
    stop_program(proc)
PY
