#!/usr/bin/env bash
# How often the program paints while the horizontal mode animates at its fastest: the toolkit's
# own painting log (qt.widgets.painting) over SECONDS seconds gives the flushes to the screen a
# second and, for the windows and controls painted most, their paints a second. On a 60 Hz screen
# none should exceed 60. The log itself slows the program; the counts are what matters.
# Usage: bench/app/paints.sh [DISPLAY] [PROGRAM] [SECONDS]
#   DISPLAY  default auto: an Xvfb on a free display; else one is started there unless a server answers
#   PROGRAM  default build/app/kovraplanetarium (or $KP_BUILD_DIR/app/kovraplanetarium)
#   SECONDS  default 10
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
display=${1:-auto}
program=${2:-${KP_BUILD_DIR:-$root/build}/app/kovraplanetarium}
seconds=${3:-10}

[ -x "$program" ] || { echo "No program at $program: build it first" >&2; exit 1; }

source "$root/bench/app/xsession.sh"

DISPLAY="$display" KP_SCRATCH="$scratch" KP_PROGRAM="$program" KP_SECONDS="$seconds" \
  QT_LOGGING_RULES="qt.widgets.painting.info=true" QT_MESSAGE_PATTERN="%{time process} %{message}" \
  PYTHONPATH="$root/bench/app" python3 - <<'PY'
import collections, os, re, time
from xprobe import PLAY_FORWARD, click, start_program, stop_program

seconds = int(os.environ["KP_SECONDS"])
log = os.path.join(os.environ["KP_SCRATCH"], "program.log")
proc, _, _, _ = start_program()
try:
    click(*PLAY_FORWARD)
    time.sleep(2)
    start = time.monotonic()
    with open(log) as f:
        f.seek(0, os.SEEK_END)
        time.sleep(seconds)
        lines = f.read().splitlines()
    elapsed = time.monotonic() - start
finally:
    stop_program(proc)
# A window or control painted: the toolkit marks what it painted for the flush.
drawn = re.compile(r"Marking QRegion\(.*?\) of (\w+)\((0x[0-9a-f]+).* as needing flush")
flushes = 0
paints = collections.Counter()
names = {}
for line in lines:
    if "Flushing top level" in line:
        flushes += 1
    elif (m := drawn.search(line)) is not None:
        paints[m.group(2)] += 1
        names[m.group(2)] = m.group(1)
print(f"flushes:         {flushes / elapsed:5.1f} a second")
for address, count in paints.most_common(6):
    print(f"painted most:    {count / elapsed:5.1f} a second  {names[address]} {address}")
PY
