#!/usr/bin/env bash
# The test command's sanitizer pass under CI: it runs when the first pass left time for it; after a
# first pass of more than 1500 s a warning line names the rule and the run still ends green.
# Each pass has a budget: a test that hangs is stopped when it is spent and named, and the command
# fails then, whatever the test's own limit. Under CI no budget reaches past 4800 s into the run,
# ten minutes before CI's 90: the sanitizer pass's budget is what is left after its build. Under CI
# the build fails on a warning in the project's own sources (the sanitizer build only shows them).
# Run as root, it runs the tests once more as a normal user, who runs ctest in the build folder
# with a home of its own (or, when it cannot reach the build, a warning line says so).
# Installing, building and ctest are stand-ins that log their calls.
# Usage: build-and-test-test.sh <source folder>
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/scripts" "$work/bin" "$work/build" "$work/asan"
cp "$1/scripts/build-and-test.sh" "$work/root/scripts/"
for name in install-deps.sh build.sh test-as-user.sh; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$name" "$work" >"$work/root/scripts/$name"
done
printf '#!/bin/sh\necho "ctest in $(pwd) $*" >>"%s/calls"\n' "$work" >"$work/bin/ctest"
# A date that gives a budget's end as seconds since the epoch, so that its length can be read back.
real_date=$(command -v date)
printf '#!/bin/sh\n[ "$1" = -d ] && { echo "${2#@}"; exit 0; }\nexec %s "$@"\n' "$real_date" >"$work/bin/date"
chmod +x "$work/root/scripts/"*.sh "$work/bin/ctest" "$work/bin/date"

fail() { echo "FAIL: $*" >&2; cat "$work/out" "$work/calls" >&2; exit 1; }
# Runs the command as CI does, as if the first pass had already taken $1 seconds.
run() {
  rm -f "$work/calls"
  env -u KP_SANITIZER_PASS CI="${ci-true}" SECONDS="$1" PATH="$work/bin:$PATH" KP_BUILD_DIR="$work/build" \
    KP_ASAN_BUILD_DIR="$work/asan" bash "$work/root/scripts/build-and-test.sh" >"$work/out" 2>&1 ||
    fail "the command failed after $1 s"
}

# The budget, in seconds from now, of the call that starts with $1; its end has to lie within the
# seconds that the command took.
budget_of() {
  local end
  end=$(grep -m1 "^$1.* --stop-time " "$work/calls" | sed 's/.* --stop-time //') || fail "no budget for $1"
  echo $((end - $(date +%s)))
}
expect_budget() {
  local budget
  budget=$(budget_of "$1")
  [ "$budget" -le "$2" ] && [ "$budget" -ge $(($2 - 60)) ] || fail "a budget of $budget s for $1, not $2 s"
}

run 0
grep -qx "build.sh -DKP_WERROR=ON" "$work/calls" || fail "no build that fails on a warning"
grep -qx "build.sh -DKP_SANITIZE=ON -DKP_BUILD_BENCH=OFF -DKP_WERROR=OFF" "$work/calls" || fail "no sanitizer build"
grep -qx "ctest in $work/asan .* --stop-time [0-9]*" "$work/calls" || fail "no sanitizer tests with a budget"
grep -qx "ctest in $work/build .* --stop-time [0-9]*" "$work/calls" || fail "no first pass with a budget"
if grep -q WARNING "$work/out"; then fail "a warning without a skip"; fi
expect_budget "ctest in $work/build" 1800
expect_budget "ctest in $work/asan" 4800

# The sanitizer pass begun late: its budget is what is left of the 4800 s, so that its hang is named
# with ten minutes to spare.
run 1400
expect_budget "ctest in $work/asan" 3400
KP_SANITIZER_PASS_BUDGET=1000 run 1400
expect_budget "ctest in $work/asan" 1000
# The first passes begun late (a slow build): neither reaches past the 4800 s either.
run 3500
expect_budget "ctest in $work/build" 1300
if [ "$(id -u)" = 0 ]; then expect_budget "test-as-user.sh" 1300; fi

run 1600
if grep -q "KP_SANITIZE" "$work/calls"; then fail "the sanitizer pass ran after 1600 s"; fi
expect_budget "ctest in $work/build" 1800
grep -qE '^WARNING: sanitizer pass skipped: installing, building and the tests \(as root and as a normal user\) took 16[0-9][0-9] s, more than the 1500 s rule' \
  "$work/out" || fail "no warning line naming the rule"

# Outside CI: no sanitizer pass, a warning does not fail the build, and each pass keeps its budget.
ci="" run 3500
grep -qx "build.sh -DKP_WERROR=OFF" "$work/calls" || fail "a build outside CI that fails on a warning"
if grep -q "KP_SANITIZE" "$work/calls"; then fail "the sanitizer pass ran outside CI"; fi
expect_budget "ctest in $work/build" 1800

# A user to run the tests as who does not exist, named or the default one on a machine without it
# (an id that knows no nobody): the pass says what is wrong and what to set.
for setting in KP_TEST_USER=kp-no-such-user KP_TEST_USER=; do
  status=0
  env "$setting" bash -c '
    id() { case " $* " in *" nobody "*) return 1 ;; esac; command id "$@"; }
    export -f id
    exec bash "$0" /nonexistent /nonexistent' "$1/scripts/test-as-user.sh" >"$work/out" 2>&1 || status=$?
  [ "$status" = 2 ] || fail "test-as-user.sh ended with $status with $setting"
  grep -q 'set KP_TEST_USER to an existing unprivileged user' "$work/out" || fail "no word of KP_TEST_USER with $setting"
done

# A test that hangs under a limit of its own far beyond the pass's budget of 3 s: the real ctest
# stops it once the budget is spent and names it, and the command fails. The deadline is for a
# budget that holds nothing.
hang=$work/hang
mkdir -p "$hang"
cat >"$hang/CTestTestfile.cmake" <<'CT'
add_test(quick "true")
add_test(hangs_for_good "sleep" "3000")
set_tests_properties(hangs_for_good PROPERTIES TIMEOUT 3000)
CT
status=0
timeout 300 env -u KP_SANITIZER_PASS KP_PASS_BUDGET=3 KP_BUILD_DIR="$hang" \
  bash "$work/root/scripts/build-and-test.sh" >"$work/out" 2>&1 || status=$?
[ "$status" != 124 ] || fail "the budget did not stop the hanging test"
[ "$status" != 0 ] || fail "a hanging test passed"
grep -q 'hangs_for_good (Timeout)' "$work/out" || fail "the hanging test was not named"

if [ "$(id -u)" = 0 ]; then
  grep -qx "test-as-user.sh $work/root $work/build --output-on-failure -j [0-9]* --timeout 300 --stop-time [0-9:]*" \
    "$work/calls" || fail "no pass as a normal user with a budget"
else
  if grep -q "test-as-user.sh" "$work/calls"; then fail "a pass as another user without root"; fi
  exit 0
fi

# The pass as a normal user itself, with a ctest that says who runs it, where, and with what home.
user=$work/user
mkdir -p "$user/bin" "$user/build"
chmod 755 "$work"
: >"$user/CMakeLists.txt"
: >"$user/build/CTestTestfile.cmake"
: >"$user/ran"
chmod 666 "$user/ran"
printf '#!/bin/sh\n[ "$1" = --show-only=json-v1 ] && { echo "{\\"tests\\": []}"; exit 0; }\necho "$(id -u) $(pwd) $HOME $*" >>"%s"\n' "$user/ran" >"$user/bin/ctest"
chmod 755 "$user/bin/ctest"
as_user_pass() {
  PATH="$user/bin:$PATH" bash "$1/scripts/test-as-user.sh" "$user" "$user/build" -j 2 >"$work/out" 2>&1 ||
    fail "the pass as a normal user failed"
}
as_user_pass "$1"
read -r uid folder home args <"$user/ran" || fail "ctest did not run as a normal user"
[ "$uid" = "$(id -u nobody)" ] || fail "ctest ran as user $uid"
[ "$folder" = "$user/build" ] && [ "$args" = "-j 2" ] || fail "ctest ran in $folder with $args"
[ ! -e "$home" ] || fail "the user's home $home was left behind"
# A build folder the user cannot reach: a warning line, and the run ends green.
chmod 700 "$user/build"
: >"$user/ran"
as_user_pass "$1"
[ ! -s "$user/ran" ] || fail "ctest ran where the user cannot reach"
grep -q '^WARNING: tests as nobody skipped' "$work/out" || fail "no warning that the pass was skipped"
