#!/usr/bin/env bash
# End-to-end run of the real program under Xvfb with a settings "file" that is a FIFO: the program
# must not block on it, must say at start why it runs on defaults, and must leave it as it is.
# Exit code 77 (skipped) when Xvfb or xdotool is missing.
set -uo pipefail

program=$(realpath "${1:?program path}")
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
  echo "Xvfb or xdotool missing: skipped"
  exit 77
}

. "$(dirname "$0")/e2e_support.sh"
start_xvfb

mkfifo "$scratch/config/KovraPlanetarium.ini"
start_program

# The message box comes before any other window.
wait_start_boxes "the start" "no message box about the settings file"
grep -q 'cannot read settings file' "$scratch/program.log" || fail "nothing said on stderr"
[ "$(grep -c 'cannot read settings file' "$scratch/program.log")" -eq 1 ] || fail "said more than once"
# The program goes on with its defaults (the start-up writes are refused) and the FIFO stays.
answer_start_box "the start" "$(head -n1 <<<"$boxes")"
[ -p "$scratch/config/KovraPlanetarium.ini" ] || fail "the settings FIFO was replaced"
[ ! -e "$scratch/config/KovraPlanetarium.ini.damaged" ] || fail "a .damaged copy was made"
echo "a FIFO settings file was reported at start and left as it was"
