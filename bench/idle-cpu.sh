#!/usr/bin/env bash
# Reports the demo program's processor use while it sits idle under a virtual X server (Xvfb):
# the share of one core its process used over a measuring window, after it settled.
#   bench/idle-cpu.sh [program]          (default: build/app/kovraplanetarium)
# Environment: KP_IDLE_DISPLAY (X display number, default 99), KP_IDLE_SETTLE (seconds, 3),
# KP_IDLE_SECONDS (seconds measured, 5), KP_IDLE_GOAL (percent, 1): exits 1 above the goal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-${KP_BUILD_DIR:-$root/build}/app/kovraplanetarium}
display=${KP_IDLE_DISPLAY:-99}
settle=${KP_IDLE_SETTLE:-3}
seconds=${KP_IDLE_SECONDS:-5}
goal=${KP_IDLE_GOAL:-1}
[[ -x "$program" ]] || { echo "idle-cpu: no program at $program (build it first)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "idle-cpu: Xvfb is missing (apt-get install xvfb)" >&2; exit 2; }

home=$(mktemp -d)
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
    [[ -n "$app" ]] && kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT
for _ in $(seq 50); do
    [[ -e "/tmp/.X11-unix/X$display" ]] && break
    sleep 0.1
done

# A fresh home: the program starts as on a first run, without the user's settings.
HOME="$home" XDG_CONFIG_HOME="$home/.config" DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
app=$!
sleep "$settle"
kill -0 "$app" 2>/dev/null || { echo "idle-cpu: the program ended before it was measured" >&2; exit 2; }

ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
hz=$(getconf CLK_TCK)
start=$(ticks)
t0=$(date +%s.%N)
sleep "$seconds"
end=$(ticks)
t1=$(date +%s.%N)
percent=$(awk -v a="$start" -v b="$end" -v hz="$hz" -v t0="$t0" -v t1="$t1" \
    'BEGIN { printf "%.2f", 100 * (b - a) / hz / (t1 - t0) }')
echo "idle CPU of $(basename "$program"): ${percent}% of one core over ${seconds} s (goal: under ${goal}%)"
awk -v p="$percent" -v g="$goal" 'BEGIN { exit (p < g) ? 0 : 1 }'
