#!/usr/bin/env bash
# Starts the program on a virtual X display, lets it settle, and reports what it costs while
# nothing happens: CPU time as a percentage of one core over a measuring window, and resident memory.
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

# utime + stime in clock ticks: fields 14 and 15 of /proc/PID/stat, counted after the command name.
ticks() { sed 's/^.*) //' "/proc/$program_pid/stat" | awk '{ print $12 + $13 }'; }
hz=$(getconf CLK_TCK)
t0=$(date +%s.%N)
c0=$(ticks)
sleep "$window"
c1=$(ticks)
t1=$(date +%s.%N)
rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$program_pid/status")

awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$hz" -v rss="$rss_kb" -v p="$program" 'BEGIN {
  printf "program:         %s\n", p
  printf "idle CPU:        %.1f %% of one core over %.1f s\n", 100 * (c1 - c0) / hz / (t1 - t0), t1 - t0
  printf "resident memory: %.1f MiB\n", rss / 1024
}'
