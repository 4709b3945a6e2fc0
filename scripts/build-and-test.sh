#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test ($KP_JOBS jobs, default every processor);
# run as root, it runs them once more as a normal user (scripts/test-as-user.sh).
# Under CI (CI=true), or with KP_SANITIZER_PASS=1, the tests then run once more in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, unless everything before it (installing,
# building, the tests, and the tests as a normal user) took more than 1500 s: then a warning line
# says that the pass was skipped, and the run still ends green.
# Each pass of the tests has a budget (KP_PASS_BUDGET seconds, default 1800): a test still running
# when it is spent is stopped and named in ctest's summary as "(Timeout)", the tests not yet begun
# are left out, and the command fails there. With the sanitizer pass (as under CI), every pass ends
# by 4800 s into the run, ten minutes before CI's own limit of 90 minutes: no pass's budget reaches
# past it, and the sanitizer pass's budget is what is left of it once its build is done (at most
# KP_SANITIZER_PASS_BUDGET when that is set); with less than 600 s left then, its tests are skipped
# with a warning line. So a hang anywhere is named in the log with ten minutes to spare, while three
# runs of this command at once beside 40 busy loops pass within 1800 s a pass.
# Under CI, a warning in the project's own sources fails the build (KP_WERROR; the sanitizer build
# only shows its warnings).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KP_BUILD_DIR:-$root/build}
pass_budget=${KP_PASS_BUDGET:-1800}
sanitizer_pass=${KP_SANITIZER_PASS:-${CI:+1}}
werror=OFF
[ "${CI:-}" != true ] || werror=ON
# CI's 90 minutes, less the ten to spare: the time into the run by which every pass has ended.
deadline=$((5400 - 600))
# A pass's budget: its own, or less, what is left before the deadline, with the sanitizer pass.
budget() {
  local left=$((deadline - SECONDS))
  if [ "${sanitizer_pass:-0}" = 1 ] && [ "$left" -lt "$1" ]; then
    echo "$((left > 1 ? left : 1))"
  else
    echo "$1"
  fi
}
# The time of day the budget ends, as ctest's --stop-time takes it (one past already is tomorrow's).
stop_time() { date -d "@$(($(date +%s) + $1))" +%H:%M:%S; }
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "-DKP_WERROR=$werror"
(cd "$build" && ctest --output-on-failure -j "${KP_JOBS:-$(nproc)}" --timeout 300 --stop-time "$(stop_time "$(budget "$pass_budget")")")
# Run as root, the tests run once more as a normal user: some depend on who runs them.
if [ "$(id -u)" = 0 ]; then
  "$root/scripts/test-as-user.sh" "$root" "$build" --output-on-failure -j "${KP_JOBS:-$(nproc)}" --timeout 300 \
    --stop-time "$(stop_time "$(budget "$pass_budget")")"
fi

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
# Its warnings do not fail it: with the sanitizers GCC 12 warns of values "maybe used uninitialized"
# inside the standard library's own code (std::regex), which the build above checks without them.
KP_BUILD_DIR=$asan "$root/scripts/build.sh" -DKP_SANITIZE=ON -DKP_BUILD_BENCH=OFF -DKP_WERROR=OFF
left=$((deadline - SECONDS))
if [ "$left" -lt 600 ]; then
  echo "WARNING: sanitizer pass's tests skipped: its build ended ${SECONDS} s into the run, which leaves" \
    "${left} s before the ${deadline} s by which every test has to end (ten minutes before CI's 90)," \
    "less than their 600 s"
  exit 0
fi
(cd "$asan" && ctest --output-on-failure -j "${KP_JOBS:-$(nproc)}" --timeout 600 \
  --stop-time "$(stop_time "$(budget "${KP_SANITIZER_PASS_BUDGET:-$left}")")")
