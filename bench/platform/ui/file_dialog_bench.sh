#!/usr/bin/env bash
# How long the print dialog's file dialog holds the window on a folder of many files, throughout the
# list's coming (its rows, their details and a sort they bring), and how long the whole list takes
# to show and to settle, for one or more builds alternated: opened on the folder, and the folder's
# path typed into its name field. One line a run (programs/FileDialogLargeFolder.cpp says what it
# gives), the load beside it. For a build whose program measures less, copy this folder's program
# into its clone and build it there.
# Usage: bench/platform/ui/file_dialog_bench.sh [-r ROUNDS] [-b BUSY] [-n "10000 100000"] LABEL=PROGRAM...
#   PROGRAM  a build's file_dialog_large_folder (build-rel/bench/platform/ui/file_dialog_large_folder)
#   -b BUSY  that many busy loops beside the runs (stopped at the end)
# The folders are made once under $KP_BENCH_FOLDERS (default /tmp/kp-file-dialog-bench), names of
# mixed words and numbers in no order. $DISPLAY is used where set (an Xvfb with a window manager
# reads as a user sees it), else the toolkit's offscreen platform.
set -euo pipefail
rounds=3
busy=0
sizes="10000 100000"
while getopts r:b:n: opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    b) busy=$OPTARG ;;
    n) sizes=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { sed -n '2,10p' "$0" >&2; exit 2; }

folders=${KP_BENCH_FOLDERS:-/tmp/kp-file-dialog-bench}
for n in $sizes; do
  [ -f "$folders/$n/.made" ] && continue
  rm -rf "${folders:?}/$n"
  mkdir -p "$folders/$n"
  python3 - "$n" "$folders/$n" <<'PY'
import os, random, sys
random.seed(7)
n, folder = int(sys.argv[1]), sys.argv[2]
words = ["page", "Sky", "chart", "Moon", "orbit", "star", "Plan", "night"]
made = set()
while len(made) < n:
    name = "%s %d-%x.pdf" % (random.choice(words), random.randrange(10**6), random.getrandbits(24))
    if name not in made:
        made.add(name)
        open(os.path.join(folder, name), "w").close()
PY
  touch "$folders/$n/.made" # hidden: not listed
done

scratch=$(mktemp -d)
busy_pids=()
cleanup() {
  for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
for _ in $(seq "$busy"); do
  (while :; do :; done) &
  busy_pids+=($!)
done
[ "$busy" -eq 0 ] || sleep 60 # the one-minute load average to show the loops

platform=()
[ -n "${DISPLAY:-}" ] || platform=(env QT_QPA_PLATFORM=offscreen)
for round in $(seq "$rounds"); do
  for n in $sizes; do
    for way in opened typed; do
      for build in "$@"; do
        label=${build%%=*}
        program=${build#*=}
        # Settings of its own: the dialog keeps its last folder and columns.
        rm -rf "$scratch/config"
        result=$(XDG_CONFIG_HOME="$scratch/config" timeout 660 "${platform[@]}" "$program" "$way" "$folders/$n" "$n" \
          2>/dev/null) || true
        echo "round=$round build=$label busy=$busy ${result:-"$way files=$n failed"} load=$(cut -d' ' -f1-3 /proc/loadavg)"
      done
    done
  done
done
