#!/usr/bin/env bash
# Starts the program on a virtual X display, lets it settle, and reports what it costs while
# nothing happens: CPU time as a percentage of one core over a measuring window (the whole process's
# and its window thread's), with the load beside it, and resident memory.
# Usage: bench/idle_cpu.sh [DISPLAY] [PROGRAM]
#   DISPLAY  default auto: an Xvfb on a free display; else one is started there unless a server answers
#   PROGRAM  default build/app/kovraplanetarium (or $KP_BUILD_DIR/app/kovraplanetarium)
# KP_IDLE_SETTLE (seconds before measuring, default 5) and KP_IDLE_SECONDS (window, default 10).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
display=${1:-auto}
program=${2:-${KP_BUILD_DIR:-$root/build}/app/kovraplanetarium}
settle=${KP_IDLE_SETTLE:-5}
window=${KP_IDLE_SECONDS:-10}

[ -x "$program" ] || { echo "No program at $program: build it first (scripts/build.sh kovraplanetarium)" >&2; exit 1; }

# A settings and data folder of its own, so the run leaves the user's files alone.
source "$root/bench/app/xsession.sh"
env -u QT_QPA_PLATFORM DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$scratch/config" \
  XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/runtime" \
  "$program" >"$scratch/program.log" 2>&1 &
program_pid=$!

sleep "$settle"
if ! kill -0 "$program_pid" 2>/dev/null; then
  echo "The program ended during start-up:" >&2
  cat "$scratch/program.log" >&2
  exit 1
fi

# Processor time in nanoseconds, exact where clock ticks count in steps of 10 ms: of the window's
# thread (the first), and of the whole process (the threads it has; none comes or goes at idle).
thread_ns() { cut -d' ' -f1 "/proc/$program_pid/task/$program_pid/schedstat"; }
process_ns() { cat /proc/"$program_pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
t0=$(date +%s.%N)
p0=$(process_ns)
w0=$(thread_ns)
sleep "$window"
w1=$(thread_ns)
p1=$(process_ns)
t1=$(date +%s.%N)
rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$program_pid/status")

awk -v p0="$p0" -v p1="$p1" -v w0="$w0" -v w1="$w1" -v t0="$t0" -v t1="$t1" -v rss="$rss_kb" -v p="$program" \
  -v load="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN {
  printf "program:         %s\n", p
  printf "idle CPU:        %.2f %% of one core over %.1f s (the window'"'"'s thread %.2f %%), load %s\n",
    100 * (p1 - p0) / 1e9 / (t1 - t0), t1 - t0, 100 * (w1 - w0) / 1e9 / (t1 - t0), load
  printf "resident memory: %.1f MiB\n", rss / 1024
}'
