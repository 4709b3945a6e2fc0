#!/usr/bin/env bash
# A pane's page printed to a PDF through the real print dialog under Xvfb, for each mode, with two
# builds of the program alternated in one run (old, new, old, new, ...): the peak memory of the
# program during each print (its resident set's high-water mark, reset just before the print), how
# much of it the print added to the resident set before it, the time from the dialog's OK to the
# whole file and the file's size, with the machine's load beside each line, then the medians. Resetting the high-water mark needs Linux 4.0 or later and the program's owner.
# Usage: print_memory.sh OLD_PROGRAM NEW_PROGRAM [ROUNDS (default 5)]
set -uo pipefail

old=$(realpath "${1:?old program}")
new=$(realpath "${2:?new program}")
rounds=${3:-5}
ratio=1
here=$(cd "$(dirname "$0")" && pwd)
tests="$here/../../tests/app"
program=$old
. "$tests/e2e_support.sh"
require_tools Xvfb xdotool python3

start_xvfb
. "$tests/print_support.sh"
. "$here/print_rounds.sh"
memory_mb() { awk -v f="$1:" '$1 == f { printf "%d", $2 / 1024 }' "/proc/$program_pid/status"; }

# The peak, what the print added to the resident set before it, the time to the whole file, the
# file's size and the load.
measure_memory() {
  local load before peak
  load=$(cut -d' ' -f1 /proc/loadavg)
  echo 5 >"/proc/$program_pid/clear_refs" || fail "cannot reset the program's peak memory"
  before=$(memory_mb VmRSS)
  measure_print "$1"
  peak=$(memory_mb VmHWM)
  line="$peak $((peak - before)) $file_ms $(stat -c %s "$pdf") $load"
}

run_alternated measure_memory
print_medians "peak MB during the print, MB it added, ms from OK to the whole file, file bytes, load"
