#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test ($KP_JOBS jobs, default every processor);
# run as root, it runs them once more as a normal user (scripts/test-as-user.sh).
# Under CI (CI=true), or with KP_SANITIZER_PASS=1, the tests then run once more in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, unless everything before it (installing,
# building, the tests, and the tests as a normal user) took more than 1500 s: then a warning line
# says that the pass was skipped, and the run still ends green.
# Each pass of the tests has a budget (KP_PASS_BUDGET seconds, the sanitizer pass's
# KP_SANITIZER_PASS_BUDGET): a test still running when it is spent is stopped and named in ctest's
# summary as "(Timeout)", the tests not yet begun are left out, and the command fails there. So a
# hang is named in the log well within CI's 90 minutes (the worst, a hang in the sanitizer pass,
# begun at most 1500 s in: its build, then 2400 s), while three runs of this command at once beside
# 40 busy loops pass within 1800 s a pass.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KP_BUILD_DIR:-$root/build}
pass_budget=${KP_PASS_BUDGET:-1800}
# The time of day the budget ends, as ctest's --stop-time takes it (one past already is tomorrow's).
stop_time() { date -d "@$(($(date +%s) + $1))" +%H:%M:%S; }
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
(cd "$build" && ctest --output-on-failure -j "${KP_JOBS:-$(nproc)}" --timeout 300 --stop-time "$(stop_time "$pass_budget")")
# Run as root, the tests run once more as a normal user: some depend on who runs them.
if [ "$(id -u)" = 0 ]; then
  "$root/scripts/test-as-user.sh" "$root" "$build" --output-on-failure -j "${KP_JOBS:-$(nproc)}" --timeout 300 \
    --stop-time "$(stop_time "$pass_budget")"
fi

sanitizer_pass=${KP_SANITIZER_PASS:-${CI:+1}}
[ "${sanitizer_pass:-0}" = 1 ] || exit 0
# The time so far counts everything before the sanitizer pass, the tests as a normal user included:
# CI's 90 minutes hold all of it, and the sanitizer build and its tests take about twice as long.
limit=1500
if [ "$SECONDS" -gt "$limit" ]; then
  echo "WARNING: sanitizer pass skipped: installing, building and the tests (as root and as a normal" \
    "user) took ${SECONDS} s, more than the ${limit} s rule (the sanitizer pass takes about twice as" \
    "long, and CI allows 90 minutes in all)"
  exit 0
fi
asan=${KP_ASAN_BUILD_DIR:-$root/build-asan}
KP_BUILD_DIR=$asan "$root/scripts/build.sh" -DKP_SANITIZE=ON -DKP_BUILD_BENCH=OFF
(cd "$asan" && ctest --output-on-failure -j "${KP_JOBS:-$(nproc)}" --timeout 600 \
  --stop-time "$(stop_time "${KP_SANITIZER_PASS_BUDGET:-2400}")")
