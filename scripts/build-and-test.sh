#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test ($KP_JOBS jobs, default every processor);
# run as root, it runs them once more as a normal user (scripts/test-as-user.sh).
# Under CI (CI=true), or with KP_SANITIZER_PASS=1, the tests then run once more in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, unless everything before it (installing,
# building, the tests, and the tests as a normal user) took more than 1500 s: the sanitizer pass
# takes about twice as long.
# Each pass of the tests has a budget (KP_PASS_BUDGET seconds, default 1800): a test still running
# when it is spent is stopped and named in ctest's summary as "(Timeout)", the tests not yet begun
# are left out, and the command fails there. So a hang is named, while three runs of this command
# at once beside 40 busy loops pass within 1800 s a pass.
# With the sanitizer pass (as under CI) there is also a deadline, 4800 s into the run, ten minutes
# before CI's own limit of 90 minutes: every build and every pass ends by it. A build is stopped
# there; a pass's budget reaches no further (the sanitizer pass's budget is what is left once its
# build is done, at most KP_SANITIZER_PASS_BUDGET when that is set), and a pass with less than a
# minute left (the sanitizer pass: 600 s) does not begin. What the deadline or the 1500 s rule left
# out is said in one WARNING line at the end: the passes that did not run, the builds stopped, and
# of a pass cut short its tests stopped at the deadline (named, "(Timeout)" in ctest's summary) and
# those never begun; a pass whose stop time came before its first test ended ran none, all never
# begun. Tests that did not run for want of time are no failures: the run ends green unless a test
# that ran failed (or ran out its own limit), a pass ran out its own budget, or the build itself did
# not end or the first pass ran no test (a run that tested nothing).
# Under CI, a warning in the project's own sources fails the build (KP_WERROR; the sanitizer build
# only shows its warnings).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KP_BUILD_DIR:-$root/build}
pass_budget=${KP_PASS_BUDGET:-1800}
sanitizer_pass=${KP_SANITIZER_PASS:-${CI:+1}}
jobs=${KP_JOBS:-$(nproc)}
werror=OFF
[ "${CI:-}" != true ] || werror=ON
# CI's 90 minutes, less the ten to spare: the time into the run by which every build and pass has
# ended, with the sanitizer pass.
deadline=$((5400 - 600))
has_deadline() { [ "${sanitizer_pass:-0}" = 1 ]; }

# What the run left out for want of time, each with its reason, for the one line at the end.
left_out=()
logs=()
ran_none=0 # whether the last pass run ran no test
report() {
  rm -f "${logs[@]}"
  [ ${#left_out[@]} -eq 0 ] && return
  local IFS=';'
  echo "WARNING: left out for want of time (every build and pass ends by $deadline s into the run," \
    "ten minutes before CI's 90 minutes):${left_out[*]}"
}
trap report EXIT

# The time of day a budget ends, as ctest's --stop-time takes it. A time already past is read as
# tomorrow's, which is why no pass begins with less than a minute left.
stop_time() { date -d "@$(($(date +%s) + $1))" +%H:%M:%S; }

# Runs a build with what is left before the deadline (none: as long as it takes). timeout stops it
# and every process it started, which live in timeout's own process group out of a terminal's
# reach: a signal that ends the run ends them too, as TERM (which no background job ignores).
# Fails with 124 when the deadline stopped it.
bounded_build() {
  has_deadline || { "$@"; return; }
  local left=$((deadline - SECONDS)) status=0
  [ "$left" -gt 0 ] || return 124
  build_pid=""
  for signal in INT TERM HUP; do
    # shellcheck disable=SC2064
    trap "if [ -n \"\$build_pid\" ]; then kill -TERM \$build_pid 2>/dev/null; wait \$build_pid || :; fi
      exit $((128 + $(kill -l "$signal")))" "$signal"
  done
  timeout -k 30 "$left" "$@" &
  build_pid=$!
  wait "$build_pid" || status=$?
  trap - INT TERM HUP
  # 124: timeout stopped it; 137: it had to be killed (the build's own status 137 comes before then).
  if [ "$status" = 124 ] || { [ "$status" = 137 ] && [ "$SECONDS" -ge $((deadline - 1)) ]; }; then return 124; fi
  return "$status"
}

# The tests a pass of ctest (its log given) stopped before their own limit ran out, those it never
# began, and the tests that failed otherwise, each as a line "<what> <count> <names>". A test's own
# limit is its TIMEOUT, else the pass's (given), read from ctest in the build folder given. A pass
# whose stop time came before its first test ended prints no test's line, only that the stop time
# has passed: all its tests, as ctest lists them, were never begun ("none" says so).
read_pass() {
  python3 - "$@" <<'PY'
import json, math, re, subprocess, sys
log, folder, default = sys.argv[1], sys.argv[2], float(sys.argv[3])
text = open(log, errors="replace").read()
ended = re.findall(r"^ *\d+/(\d+) Test +#(\d+): .* (\d+(?:\.\d+)?) sec$", text, re.M)
elapsed = {int(number): float(seconds) for _, number, seconds in ended}
summary = text.split("The following tests FAILED:", 1)
failed = re.findall(r"^[ \t]+(\d+) - (.+) \(([^()]+)\)$", summary[1], re.M) if len(summary) > 1 else []
none = not ended and re.search(r"^The stop time has been passed", text, re.M) is not None
listed = []
if none or any(reason == "Timeout" for _, _, reason in failed):
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=folder, capture_output=True, text=True)
    listed = json.loads(listing.stdout or '{"tests": []}')["tests"]
limits = {}
for test in listed:
    for prop in test.get("properties", []):
        if prop["name"] == "TIMEOUT":
            limits[test["name"]] = float(prop["value"])
def stopped(number, name, reason):
    # ctest gives a test the time to the stop time when that is less than its own limit.
    return reason == "Timeout" and elapsed.get(int(number), math.inf) < limits.get(name, default) - 1
cut = [name for number, name, reason in failed if stopped(number, name, reason)]
other = [f"{name} ({reason})" for number, name, reason in failed if not stopped(number, name, reason)]
print("stopped", len(cut), ", ".join(cut))
print("planned", ended[0][0] if ended else len(listed) if none else "?")
print("unbegun", (int(ended[0][0]) - len(elapsed)) if ended else len(listed) if none else 0)
print("none", int(none))
print("failed", len(other), ", ".join(other))
PY
}

# Runs a pass of the tests: its name, its build folder, its budget, each test's limit unless its own,
# then the command (ctest or the pass as a normal user), which gets the limit and the stop time.
# A pass cut short by the deadline is told in the line at the end; the command fails when a test
# failed, when the pass ran out its own budget, or when ctest failed for another cause.
run_pass() {
  local name=$1 folder=$2 budget=$3 limit=$4 by_deadline=0 status=0 log
  shift 4
  ran_none=0
  if has_deadline; then
    local left=$((deadline - SECONDS))
    if [ "$left" -lt 60 ]; then
      left_out+=(" $name (${left#-} s $([ "$left" -ge 0 ] && echo left || echo past) when it was due)")
      return 0
    fi
    [ "$left" -gt "$budget" ] || { budget=$left; by_deadline=1; }
  fi
  log=$(mktemp)
  logs+=("$log")
  "$@" --timeout "$limit" --stop-time "$(stop_time "$budget")" 2>&1 | tee "$log" || status=$?
  local what count names planned="?" stopped=0 stopped_names="" unbegun=0 none=0 failed=0 failed_names=""
  while read -r what count names; do
    case $what in
      stopped) stopped=$count stopped_names=$names ;;
      planned) planned=$count ;;
      unbegun) unbegun=$count ;;
      none) none=$count ;;
      failed) failed=$count failed_names=$names ;;
    esac
  done < <(read_pass "$log" "$folder" "$limit")
  ran_none=$none
  local cut="" why=", not failures"
  [ "$by_deadline" = 1 ] || why=""
  [ "$stopped" = 0 ] || cut="$stopped stopped (${stopped_names}; \"(Timeout)\" above$why)"
  [ "$unbegun" = 0 ] || cut="${cut:+$cut and }$unbegun never begun"
  # The stop time came before the first test ended: the pass ran nothing.
  [ "$none" = 0 ] || cut="all $unbegun never begun"
  if [ -n "$cut" ] && [ "$by_deadline" = 1 ]; then
    left_out+=(" of $name ($planned in all), $cut at the deadline")
  elif [ -n "$cut" ]; then
    echo "FAILED: $name ran out their budget of $budget s: of $planned, $cut"
    return "$((status == 0 ? 1 : status))"
  fi
  [ "$status" != 0 ] || return 0
  if [ "$failed" != 0 ]; then
    echo "FAILED: $name: $failed_names"
  elif [ -z "$cut" ]; then
    echo "FAILED: $name ended with status $status"
  else
    return 0
  fi
  return "$status"
}

"$root/scripts/install-deps.sh"
status=0
bounded_build "$root/scripts/build.sh" "-DKP_WERROR=$werror" || status=$?
if [ "$status" = 124 ]; then
  left_out+=(" the build (stopped at the deadline; the run fails, as it tested nothing) and every pass after it")
fi
[ "$status" = 0 ] || exit "$status"
run_pass "the tests as $(id -un)" "$build" "$pass_budget" 300 env -C "$build" ctest --output-on-failure -j "$jobs"
# A first pass that ran nothing tested nothing, as a build stopped at the deadline.
if [ "$ran_none" = 1 ]; then
  echo "FAILED: the tests as $(id -un) ran no test: the run tested nothing"
  exit 1
fi
# Run as root, the tests run once more as a normal user: some depend on who runs them.
if [ "$(id -u)" = 0 ]; then
  run_pass "the tests as ${KP_TEST_USER:-nobody}" "$build" "$pass_budget" 300 \
    "$root/scripts/test-as-user.sh" "$root" "$build" --output-on-failure -j "$jobs"
fi

[ "${sanitizer_pass:-0}" = 1 ] || exit 0
# The time so far counts everything before the sanitizer pass, the tests as a normal user included:
# CI's 90 minutes hold all of it, and the sanitizer build and its tests take about twice as long.
limit=1500
if [ "$SECONDS" -gt "$limit" ]; then
  left_out+=(" the sanitizer pass (everything before it took ${SECONDS} s, more than the ${limit} s after\
 which it is left out: it takes about twice as long)")
  exit 0
fi
asan=${KP_ASAN_BUILD_DIR:-$root/build-asan}
# Its warnings do not fail it: with the sanitizers GCC 12 warns of values "maybe used uninitialized"
# inside the standard library's own code (std::regex), which the build above checks without them.
bounded_build env KP_BUILD_DIR="$asan" "$root/scripts/build.sh" -DKP_SANITIZE=ON -DKP_BUILD_BENCH=OFF -DKP_WERROR=OFF ||
  status=$?
if [ "$status" = 124 ]; then
  left_out+=(" the sanitizer pass (its build stopped at the deadline)")
  exit 0
fi
[ "$status" = 0 ] || exit "$status"
left=$((deadline - SECONDS))
if [ "$left" -lt 600 ]; then
  left_out+=(" the sanitizer pass's tests (its build ended ${SECONDS} s into the run, which leaves ${left} s,\
 less than their 600 s)")
  exit 0
fi
run_pass "the sanitizer pass's tests" "$asan" "${KP_SANITIZER_PASS_BUDGET:-$left}" 600 \
  env -C "$asan" ctest --output-on-failure -j "$jobs"
