#!/usr/bin/env bash
# End-to-end runs of the real program under Xvfb ended by the session rather than by the user:
# 1. SIGTERM (what a logout or a shutdown sends) while the sky shows: the program ends within the
#    exit's bound of 5 s with status 143, and the usage record of the run reached the settings file
#    on the way out;
# 2. the X server killed while the sky shows: the same with status 1, and no crash.
# Exit code 77 (skipped) when Xvfb, xdotool or xwd is missing.
set -uo pipefail

program=$(realpath "${1:?program path}")
. "$(dirname "$0")/e2e_support.sh"
require_tools Xvfb xdotool xwd

# Starts the program, leaves the intro and lets the sky show for a few counted seconds; the usage
# record as the file holds it then goes to $before.
run_sky() {
  start_sky "$@"
  for _ in $(seq 100); do [ -n "$(usage_record)" ] && break; sleep 0.1; done
  # The record counts the seconds spent in each mode: these are the run's own.
  sleep 2
  before=$(usage_record)
  [ -n "$before" ] || fail "no usage record after start-up"
}
# After the session's end: the program ended within 5 s with the status given, having written
# the run's usage record.
expect_end() {
  wait_program_end "$sent" 10
  echo "ended $ended_ms ms after $2 with status $status"
  [ "$status" -eq "$1" ] || fail "status $status after $2, not $1"
  [ "$ended_ms" -le 5000 ] || fail "the program took $ended_ms ms to end after $2"
  after=$(usage_record)
  [ -n "$after" ] && [ "$after" != "$before" ] || fail "the usage record was not written after $2"
  grep -Eq 'Sanitizer|Segmentation|Aborted' "$scratch/program.log" && fail "crashed after $2"
  return 0
}

start_xvfb
run_sky "$setup"
sent=$(now_ms)
kill -TERM "$program_pid"
expect_end 143 SIGTERM

run_sky
sent=$(now_ms)
kill -9 "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
expect_end 1 "the X server's end"
echo "the session's end ended the program as File > Exit does"
