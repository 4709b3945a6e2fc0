#!/usr/bin/env bash
# The test command's sanitizer pass under CI: it runs when the first pass left time for it; after a
# first pass of more than 1500 s it is left out. Each pass has a budget: a test that hangs is
# stopped when it is spent and named, and the command fails then, whatever the test's own limit.
# Under CI every build and every pass ends by 4800 s into the run, ten minutes before CI's 90: each
# build is stopped there, no pass's budget reaches past it (the sanitizer pass's budget is what is
# left after its build), a pass with less than a minute left does not begin, and one WARNING line
# says what was left out and why: of a pass cut short, its tests stopped and those never begun, and
# of one whose stop time came before its first test ended, all its tests. A run so cut ends green
# unless a test that ran failed; one whose build was stopped, or whose first pass ran no test, ends
# red. Under
# CI the build fails on a warning in the project's own sources (the sanitizer build only shows them).
# Run as root, it runs the tests once more as a normal user, who runs ctest in the build folder
# with a home of its own (or, when it cannot reach the build, a warning line says so).
# Installing, building, timeout and ctest are stand-ins that log their calls; in a build folder
# that holds tests, ctest's stand-in runs the real ctest with its stop time 10 s away (the
# deadline come early), or twice as long where the tests' steps did not come before it (a loaded
# machine), or says only that the stop time has passed (a pass that runs nothing). Every path it
# writes lies in a folder of its own, checked before anything is written.
# Usage: build-and-test-test.sh <source folder>
set -euo pipefail
# Every path written lies in a folder of the test's own, made here and checked: its stand-ins are
# named date, ctest and timeout, which an empty name would write over the system's own.
work=$(mktemp -d) || exit 1
if [ -z "$work" ] || [ ! -d "$work" ] || [ -L "$work" ]; then
  echo "FAIL: no work folder of the test's own (mktemp -d gave '$work'); nothing written" >&2
  exit 1
fi
trap 'kill "$(cat "${work:?}/build-pid" 2>/dev/null)" 2>/dev/null || true; rm -rf "${work:?}"' EXIT
mkdir -p "${work:?}/root/scripts" "${work:?}/bin" "${work:?}/build" "${work:?}/asan"
cp "$1/scripts/build-and-test.sh" "${work:?}/root/scripts/"
for name in install-deps.sh test-as-user.sh; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$name" "$work" >"${work:?}/root/scripts/$name"
done
# A build that goes on for good while $work/slow-build exists; its sleep's process id in
# $work/build-pid.
cat >"${work:?}/root/scripts/build.sh" <<BUILD
#!/bin/sh
echo "build.sh \$*" >>"${work:?}/calls"
[ -e "${work:?}/slow-build" ] || exit 0
sleep 3000 &
echo \$! >"${work:?}/build-pid"
wait
BUILD
real_date=$(command -v date)
real_ctest=$(command -v ctest)
real_timeout=$(command -v timeout)
cat >"${work:?}/bin/ctest" <<CTEST
#!/usr/bin/env bash
echo "ctest in \$(pwd) \$*" >>"${work:?}/calls"
[ -e CTestTestfile.cmake ] || exit 0
# A pass that runs nothing, in a folder named in runs-nothing: ctest's words when its stop time comes
# before its first test ends.
if [ -e "${work:?}/runs-nothing" ] && grep -qxF "\$(pwd)" "${work:?}/runs-nothing" && [[ " \$* " = *" --stop-time "* ]]; then
  echo "The stop time has been passed. Stopping all tests."
  echo "No tests were found!!!"
  exit 0
fi
[[ " \$* " = *" --stop-time "* ]] || exec "$real_ctest" "\$@"
# The deadline come early: the real ctest with its stop time a while away, once the tests' own steps
# have come before it (the test that sleeps begun, and stopped by it); on a machine too loaded for
# them, with twice as long, and so on (the last is for a hang).
for wait in 10 20 40 80 160; do
  args=()
  for ((i = 1; i <= \$#; i++)); do
    if [ "\${!i}" = --stop-time ]; then
      args+=(--stop-time "\$("$real_date" -d "@\$((\$("$real_date" +%s) + wait))" +%H:%M:%S)")
      i=\$((i + 1))
    else
      args+=("\${!i}")
    fi
  done
  status=0
  out=\$("$real_ctest" "\${args[@]}" 2>&1) || status=\$?
  grep -q "^add_test(sleeps " CTestTestfile.cmake || break
  grep -q "Test *#[0-9]*: sleeps .*Timeout" <<<"\$out" && break
done
printf '%s\n' "\$out"
exit "\$status"
CTEST
# timeout reports a stop (124) without running the command when the command holds what
# $work/stop-build holds.
cat >"${work:?}/bin/timeout" <<TIMEOUT
#!/bin/sh
echo "timeout \$*" >>"${work:?}/calls"
[ -s "${work:?}/stop-build" ] && case " \$* " in *"\$(cat "${work:?}/stop-build")"*) exit 124 ;; esac
exec "$real_timeout" "\$@"
TIMEOUT
# A date that gives a budget's end as seconds since the epoch, so that its length can be read back.
printf '#!/bin/sh\n[ "$1" = -d ] && { echo "${2#@}"; exit 0; }\nexec %s "$@"\n' "$real_date" >"${work:?}/bin/date"
chmod +x "${work:?}/root/scripts/"*.sh "${work:?}/bin/"*

fail() { echo "FAIL: $*" >&2; cat "${work:?}/out" "${work:?}/calls" >&2; exit 1; }
# Runs the command as CI does, as if the seconds given had passed, and no more: its count of
# seconds is held there (bash's SECONDS, once unset, is a plain variable), so that what it reads of
# the run's time is the same on a loaded machine. Its status in $status, and the times (seconds
# since the epoch) it began and ended in $began and $ended. The limit is for a hang (a build that
# is not stopped), which it kills (status 137).
run_as() {
  rm -f "${work:?}/calls"
  status=0
  began=$(date +%s)
  "$real_timeout" -s KILL 600 env -u KP_SANITIZER_PASS CI="${ci-true}" PATH="${work:?}/bin:$PATH" \
    KP_BUILD_DIR="${work:?}/build" KP_ASAN_BUILD_DIR="${work:?}/asan" \
    bash -c 'unset SECONDS; SECONDS=$1; shift; source "$0"' "${work:?}/root/scripts/build-and-test.sh" "$1" \
    >"${work:?}/out" 2>&1 || status=$?
  ended=$(date +%s)
}
run() {
  run_as "$1"
  [ "$status" = 0 ] || fail "the command failed (status $status) after $1 s"
}

# The budget of the call that starts with $1 has to be the seconds given from some time within the
# run: its end (a time of day, which the stand-in date gives as seconds since the epoch) lies that
# far after the run began, or after it ended, or between.
expect_budget() {
  local end
  end=$(grep -m1 "^$1.* --stop-time " "${work:?}/calls" | sed 's/.* --stop-time //') || fail "no budget for $1"
  [ "$end" -ge $((began + $2 - 1)) ] && [ "$end" -le $((ended + $2)) ] ||
    fail "a budget for $1 that ends $((end - began)) s after the run began, not $2 s within its $((ended - began)) s"
}
# The same for the time timeout gives the build whose arguments end as given.
expect_build_bound() {
  local bound
  bound=$(grep -m1 "^timeout .*-k 30 [0-9]* .*$1\$" "${work:?}/calls" | sed 's/.*-k 30 \([0-9]*\) .*/\1/') ||
    fail "no bound for the build $1"
  [ "$bound" -le "$2" ] && [ "$bound" -ge $(($2 - (ended - began) - 1)) ] ||
    fail "a bound of $bound s for the build $1, not $2 s less some of the run's $((ended - began)) s"
}
# The one warning line, which has to say the deadline and match each pattern given.
expect_warning() {
  [ "$(grep -c '^WARNING' "${work:?}/out")" = 1 ] || fail "not one warning line"
  local line
  line=$(grep "^WARNING: left out for want of time (every build and pass ends by 4800 s into the run, ten minutes before CI's 90 minutes): " "${work:?}/out") ||
    fail "no warning line that gives the deadline"
  line=${line#*"90 minutes):"}
  for pattern in "$@"; do
    grep -qE -- "$pattern" <<<"$line" || fail "the warning line does not say: $pattern"
  done
}
me=$(id -un)

run 0
grep -qx "build.sh -DKP_WERROR=ON" "${work:?}/calls" || fail "no build that fails on a warning"
grep -qx "build.sh -DKP_SANITIZE=ON -DKP_BUILD_BENCH=OFF -DKP_WERROR=OFF" "${work:?}/calls" || fail "no sanitizer build"
grep -qx "ctest in ${work:?}/asan .* --stop-time [0-9]*" "${work:?}/calls" || fail "no sanitizer tests with a budget"
grep -qx "ctest in ${work:?}/build .* --stop-time [0-9]*" "${work:?}/calls" || fail "no first pass with a budget"
if grep -q WARNING "${work:?}/out"; then fail "a warning without a skip"; fi
expect_budget "ctest in ${work:?}/build" 1800
expect_budget "ctest in ${work:?}/asan" 4800
expect_build_bound "-DKP_WERROR=ON" 4800

# The sanitizer pass begun late: its build and its budget end by the 4800 s, so that its hang is
# named with ten minutes to spare.
run 1400
expect_build_bound "-DKP_SANITIZE=ON -DKP_BUILD_BENCH=OFF -DKP_WERROR=OFF" 3400
expect_budget "ctest in ${work:?}/asan" 3400
KP_SANITIZER_PASS_BUDGET=1000 run 1400
expect_budget "ctest in ${work:?}/asan" 1000
# The first passes begun late (a slow build): neither reaches past the 4800 s either.
run 3500
expect_budget "ctest in ${work:?}/build" 1300
if [ "$(id -u)" = 0 ]; then expect_budget "test-as-user.sh" 1300; fi

run 1600
if grep -q "KP_SANITIZE" "${work:?}/calls"; then fail "the sanitizer pass ran after 1600 s"; fi
expect_budget "ctest in ${work:?}/build" 1800
expect_warning '^ the sanitizer pass \(everything before it took 1600 s, more than the 1500 s after which it is left out'

# Outside CI: no sanitizer pass, a warning does not fail the build, no build is stopped, and each
# pass keeps its budget.
ci="" run 3500
grep -qx "build.sh -DKP_WERROR=OFF" "${work:?}/calls" || fail "a build outside CI that fails on a warning"
if grep -q "KP_SANITIZE" "${work:?}/calls"; then fail "the sanitizer pass ran outside CI"; fi
if grep -q "^timeout" "${work:?}/calls"; then fail "a build bounded outside CI"; fi
expect_budget "ctest in ${work:?}/build" 1800

# A build still going at the deadline is stopped there with every process it started, and the run
# fails: it tested nothing.
: >"${work:?}/slow-build"
run_as 4797
rm "${work:?}/slow-build"
[ "$status" = 124 ] || fail "the run ended with status $status after its build was stopped"
# (Ended, it may stay a zombie of a parent that reaps nothing.)
case $(cut -d' ' -f3 "/proc/$(cat "${work:?}/build-pid")/stat" 2>/dev/null) in "" | Z) ;; *) fail "the build's own process outlived it" ;; esac
if grep -q "^ctest\|test-as-user" "${work:?}/calls"; then fail "tests ran after the build was stopped"; fi
expect_warning '^ the build \(stopped at the deadline; the run fails, as it tested nothing\) and every pass after it$'
# Interrupted during a build, which runs in a process group of its own (timeout's) that a
# terminal's Ctrl-C does not reach: the run passes it on, and it ends there with the build.
: >"${work:?}/slow-build"
rm -f "${work:?}/build-pid"
# (A job started with & ignores SIGINT unless told otherwise.)
env --default-signal=INT -u KP_SANITIZER_PASS CI=true PATH="${work:?}/bin:$PATH" KP_BUILD_DIR="${work:?}/build" \
  bash "${work:?}/root/scripts/build-and-test.sh" >"${work:?}/out" 2>&1 &
run=$!
for _ in $(seq 600); do [ -s "${work:?}/build-pid" ] && break; sleep 0.1; done
kill -INT "$run"
for _ in $(seq 600); do kill -0 "$run" 2>/dev/null || break; sleep 0.1; done
rm "${work:?}/slow-build"
status=0
wait "$run" || status=$?
[ "$status" = 130 ] || fail "the run ended with status $status after an interrupt during its build"
case $(cut -d' ' -f3 "/proc/$(cat "${work:?}/build-pid")/stat" 2>/dev/null) in "" | Z) ;; *) fail "the build outlived the interrupt" ;; esac
# The sanitizer build stopped at the deadline: the run ends green and says so.
echo "-DKP_SANITIZE=ON" >"${work:?}/stop-build"
run 0
rm "${work:?}/stop-build"
if grep -q "^ctest in ${work:?}/asan" "${work:?}/calls"; then fail "the sanitizer tests ran after their build was stopped"; fi
expect_warning '^ the sanitizer pass \(its build stopped at the deadline\)$'

# Less than a minute left: no pass begins, and the run ends green.
run 4750
if grep -q "^ctest\|^test-as-user" "${work:?}/calls"; then fail "a pass began with less than a minute left"; fi
expect_warning "^ the tests as $me \([0-9]+ s left when it was due\);" "; the sanitizer pass \("
if [ "$(id -u)" = 0 ]; then expect_warning "; the tests as nobody \([0-9]+ s left when it was due\);"; fi

# A pass whose stop time comes before its first test ends runs nothing, and ctest says only that
# the stop time has passed: the pass is named in the warning line, all its tests never begun. The
# sanitizer pass so cut leaves the run green; the first pass so cut fails it, as it tested nothing.
printf 'add_test(a "true")\nadd_test(b "true")\nadd_test(c "true")\n' >"${work:?}/asan/CTestTestfile.cmake"
echo "${work:?}/asan" >"${work:?}/runs-nothing"
run 0
expect_warning "^ of the sanitizer pass's tests \(3 in all\), all 3 never begun at the deadline$"
mv "${work:?}/asan/CTestTestfile.cmake" "${work:?}/build/"
echo "${work:?}/build" >"${work:?}/runs-nothing"
run_as 4000
rm "${work:?}/runs-nothing" "${work:?}/build/CTestTestfile.cmake"
[ "$status" != 0 ] || fail "a run whose first pass ran no test ended green"
grep -qx "FAILED: the tests as $me ran no test: the run tested nothing" "${work:?}/out" ||
  fail "no line that the first pass ran no test"
expect_warning "^ of the tests as $me \(3 in all\), all 3 never begun at the deadline$"

# Writes the tests of a pass for the deadline to cut (the file given): the lines given, then a test
# that sleeps under a limit of its own far beyond the pass's budget and two that wait for it.
cut_tests() {
  {
    printf '%s\n' "${@:2}"
    cat <<'CT'
add_test(sleeps "sleep" "3000")
set_tests_properties(sleeps PROPERTIES TIMEOUT 3000)
add_test(after_a "true")
add_test(after_b "true")
set_tests_properties(after_a after_b PROPERTIES DEPENDS sleeps)
CT
  } >"$1"
}
# A pass cut short by the deadline (the real ctest): of its tests, one started long before is
# stopped and named, the two that wait for it are never begun, and no test failed: the run ends
# green, and its one warning line says so.
cut_tests "${work:?}/build/CTestTestfile.cmake" 'add_test(quick "true")'
KP_JOBS=4 run 4000
rm "${work:?}/build/CTestTestfile.cmake"
expect_budget "ctest in ${work:?}/build" 800
expect_warning "^ of the tests as $me \(4 in all\), 1 stopped \(sleeps; \"\(Timeout\)\" above, not failures\) and 2 never begun at the deadline;" \
  "; the sanitizer pass \(everything before it"
# The sanitizer pass so cut where tests that ran failed, one of them at its own limit: they fail
# the run and are named; the test stopped at the deadline is not among them.
cut_tests "${work:?}/asan/CTestTestfile.cmake" 'add_test(fails "false")' 'add_test(own_limit "sleep" "3000")' \
  'set_tests_properties(own_limit PROPERTIES TIMEOUT 1)'
KP_JOBS=4 run_as 0
rm "${work:?}/asan/CTestTestfile.cmake"
[ "$status" != 0 ] || fail "a run whose tests failed ended green"
grep -qx "FAILED: the sanitizer pass's tests: fails (Failed), own_limit (Timeout)" "${work:?}/out" ||
  fail "the failed tests were not named as such"
expect_warning "^ of the sanitizer pass's tests \(5 in all\), 1 stopped \(sleeps; \"\(Timeout\)\" above, not failures\) and 2 never begun at the deadline$"

# A user to run the tests as who does not exist, named or the default one on a machine without it
# (an id that knows no nobody): the pass says what is wrong and what to set.
for setting in KP_TEST_USER=kp-no-such-user KP_TEST_USER=; do
  status=0
  env "$setting" bash -c '
    id() { case " $* " in *" nobody "*) return 1 ;; esac; command id "$@"; }
    export -f id
    exec bash "$0" /nonexistent /nonexistent' "$1/scripts/test-as-user.sh" >"${work:?}/out" 2>&1 || status=$?
  [ "$status" = 2 ] || fail "test-as-user.sh ended with $status with $setting"
  grep -q 'set KP_TEST_USER to an existing unprivileged user' "${work:?}/out" || fail "no word of KP_TEST_USER with $setting"
done

# A test that hangs under a limit of its own far beyond the pass's budget of 10 s: the real ctest
# stops it once the budget is spent and names it, and the command fails. A machine too loaded to
# begin the hanging test within the budget gets twice as long, and so on; the deadline is for a
# budget that holds nothing.
hang=${work:?}/hang
mkdir -p "$hang"
cat >"$hang/CTestTestfile.cmake" <<'CT'
add_test(quick "true")
add_test(hangs_for_good "sleep" "3000")
set_tests_properties(hangs_for_good PROPERTIES TIMEOUT 3000)
CT
for budget in 10 20 40 80 160; do
  status=0
  timeout $((budget + 290)) env -u KP_SANITIZER_PASS KP_PASS_BUDGET="$budget" KP_BUILD_DIR="$hang" \
    bash "${work:?}/root/scripts/build-and-test.sh" >"${work:?}/out" 2>&1 || status=$?
  grep -q 'hangs_for_good (Timeout)' "${work:?}/out" && break
done
[ "$status" != 124 ] || fail "the budget did not stop the hanging test"
[ "$status" != 0 ] || fail "a hanging test passed"
grep -q 'hangs_for_good (Timeout)' "${work:?}/out" || fail "the hanging test was not named"
grep -q "^FAILED: the tests as $me ran out their budget of $budget s: of 2, .*stopped (.*hangs_for_good; \"(Timeout)\" above)$" "${work:?}/out" ||
  fail "no line that the pass ran out its budget"

if [ "$(id -u)" = 0 ]; then
  grep -qx "test-as-user.sh ${work:?}/root ${work:?}/build --output-on-failure -j [0-9]* --timeout 300 --stop-time [0-9:]*" \
    "${work:?}/calls" || fail "no pass as a normal user with a budget"
else
  if grep -q "test-as-user.sh" "${work:?}/calls"; then fail "a pass as another user without root"; fi
  exit 0
fi

# The pass as a normal user itself, with a ctest that says who runs it, where, and with what home.
user=${work:?}/user
mkdir -p "$user/bin" "$user/build"
chmod 755 "${work:?}"
: >"$user/CMakeLists.txt"
: >"$user/build/CTestTestfile.cmake"
: >"$user/ran"
chmod 666 "$user/ran"
printf '#!/bin/sh\n[ "$1" = --show-only=json-v1 ] && { echo "{\\"tests\\": []}"; exit 0; }\necho "$(id -u) $(pwd) $HOME $*" >>"%s"\n' "$user/ran" >"$user/bin/ctest"
chmod 755 "$user/bin/ctest"
as_user_pass() {
  PATH="$user/bin:$PATH" bash "$1/scripts/test-as-user.sh" "$user" "$user/build" -j 2 >"${work:?}/out" 2>&1 ||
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
grep -q '^WARNING: tests as nobody skipped' "${work:?}/out" || fail "no warning that the pass was skipped"
