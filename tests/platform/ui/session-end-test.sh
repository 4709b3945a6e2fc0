#!/usr/bin/env bash
# The end of the session under a program of the window layer (SessionEndProbe.cxx):
# 1. SIGTERM, SIGHUP and SIGINT while the message loop runs end it as File > Exit does: the frame's
#    destruction (which writes a setting) and the exit run, no box shows, and the program then ends
#    by that signal (status 128 + its number, no return from the run), within the exit's bound of 5 s.
# 2. SIGTERM while a message box stands and another program holds the settings file's lock: the box
#    ends, no other box shows (not even the exit's notice), and the lost setting is named on stderr.
# 3. SIGTERM and SIGHUP however often (a logout sends both, a closed terminal SIGHUP twice) end the
#    program once, as Exit does, its exit's wait for the locked settings file included; only SIGINT
#    again during the exit ends it at once, naming on stderr the setting it loses.
# 4. The X server killed while the loop runs, while a box stands, and just before a work behind the
#    window starts (its busy cursor is the first call to reach the display): the destruction and the
#    exit run, without a crash, the exit stops the work, and the status is 1 (skipped without Xvfb).
# 5. SIGTERM while the window waits for a work that its stop does not end (a thread held in a
#    request to a share that stopped answering): the work is left, the destruction and the exit run
#    from within the wait, and the program ends by SIGTERM within the exit's bound of 5 s.
set -uo pipefail
probe=${1:?probe path}
scratch=$(mktemp -d)
pids=()
cleanup() {
  set +e
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
# Background programs keep SIGINT as a terminal's Ctrl+C gives it only under job control.
set -m
mkdir -m 700 "$scratch/runtime"
failed=0
fail() {
  echo "FAILED: $case: $*"
  case_failed=1
  sed 's/^/  | /' "$out" "$err"
  failed=1
}

now_ms() { date +%s%3N; }
# Starts the probe with a settings folder of its own: start <case name> <mode> [environment ...]
start() {
  case=$1
  case_failed=0
  mode=$2
  shift 2
  config="$scratch/$case"
  out="$config.out"
  err="$config.err"
  mkdir -p "$config"
  env -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$scratch/runtime" KP_CONFIG_HOME="$config" "$@" "$probe" "$mode" \
    >"$out" 2>"$err" &
  pid=$!
  pids+=("$pid")
}
# Waits up to 30 s for a line of the probe.
wait_line() {
  for _ in $(seq 300); do
    grep -qx "$1" "$out" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -qx "$1" "$out"
}
# Waits for the probe's end, at most 5 s after $sent (milliseconds); its status in $status, and
# in $hung whether it had to be killed.
wait_end() {
  while kill -0 "$pid" 2>/dev/null && [ $(($(now_ms) - sent)) -lt 5000 ]; do sleep 0.05; done
  took=$(($(now_ms) - sent))
  hung=0
  if kill -0 "$pid" 2>/dev/null; then
    fail "still running 5 s after the end of the session"
    kill -9 "$pid"
    hung=1
  fi
  wait "$pid" 2>/dev/null
  status=$?
}
saved() { grep -qx 'Destroyed=1' "$config/KovraPlanetarium.ini" 2>/dev/null; }
has() { grep -qx "$1" "$out"; }
no_box() { ! grep -q '^box shown' "$out"; }
no_crash() { ! grep -Eq 'Sanitizer|Segmentation|Aborted|core dumped' "$err"; }
lock() {
  (exec 9>>"$config/KovraPlanetarium.ini.lock" && flock -x 9 && : >"$config/held" && exec sleep 60) &
  pids+=($!)
  for _ in $(seq 50); do [ -e "$config/held" ] && return 0; sleep 0.1; done
  fail "the lock could not be taken"
}

# 1. Each signal while the loop runs.
for signal in TERM HUP INT; do
  start "$signal" idle QT_QPA_PLATFORM=offscreen
  wait_line running || fail "the probe did not start"
  sent=$(now_ms)
  kill -s "$signal" "$pid"
  wait_end
  expected=$((128 + $(kill -l "$signal")))
  [ "$status" -eq "$expected" ] || fail "status $status, not $expected"
  has destroyed && has "exit done" || fail "the destruction or the exit did not run"
  has "status $expected" && fail "the run returned instead of ending by SIG$signal"
  saved || fail "the frame's setting did not reach the file"
  no_box || fail "a box was shown"
  no_crash || fail "crashed"
  [ "$case_failed" = 1 ] || echo "ok: SIG$signal ended the program in $took ms with status $status"
done

# 2. A box standing and the settings file locked.
start box-locked box QT_QPA_PLATFORM=offscreen
mkdir -p "$config" && lock
wait_line running || fail "the probe did not start"
sent=$(now_ms)
kill -s TERM "$pid"
wait_end
[ "$status" -eq 143 ] || fail "status $status, not 143"
has "box ended" && has destroyed && has exit || fail "the box, the destruction or the exit did not end"
no_box || fail "a box was shown at the session's end"
saved && fail "the setting was written through another program's lock"
grep -q "$config/KovraPlanetarium.ini" "$err" || fail "the lost setting was not named on stderr"
no_crash || fail "crashed"
[ "$case_failed" = 1 ] || echo "ok: SIGTERM with a box standing and the settings locked ended in $took ms"

# 3. Signals coming again during the exit's wait for the lock. Each row: the first signal, then
#    those sent once the exit waits, and whether the exit runs to its end. The probe's wait lasts
#    until the test lets it end, which it does only once the signals sent again have all been
#    taken, and only in the rows where the exit is to run to its end.
lost_named() { grep -c "lost: Probe/Destroyed" "$err"; }
# Whether no signal waits to be taken by any thread of the probe.
none_pending() { ! grep -hE '^(SigPnd|ShdPnd):' /proc/"$pid"/task/*/status 2>/dev/null | grep -qv ':\s*0*$'; }
while read -r name first again completes; do
  start "$name" held-exit QT_QPA_PLATFORM=offscreen
  mkdir -p "$config" && lock
  wait_line running || fail "the probe did not start"
  kill -s "$first" "$pid"
  wait_line "exit waits" || fail "the exit did not wait for the lock"
  for signal in ${again//,/ }; do kill -s "$signal" "$pid"; done
  if [ "$completes" = yes ]; then
    for _ in $(seq 300); do none_pending && break; sleep 0.1; done
    none_pending || fail "the signals sent again were not taken"
    : >"${config:?}/exit-go"
  fi
  sent=$(now_ms)
  wait_end
  expected=$((128 + $(kill -l "$first")))
  [ "$completes" = no ] && expected=$((128 + $(kill -l INT)))
  [ "$status" -eq "$expected" ] || fail "status $status, not $expected"
  has "status $expected" && fail "the run returned instead of ending by a signal"
  if [ "$completes" = yes ]; then
    has "exit done" || fail "SIGTERM or SIGHUP again cut the exit short"
  else
    [ "$hung" = 0 ] && ! has "exit done" || fail "SIGINT again did not end the program at once"
  fi
  [ "$(lost_named)" = 1 ] || fail "the lost setting was not named once on stderr"
  no_crash || fail "crashed"
  [ "$case_failed" = 1 ] || echo "ok: SIG$first, then $again: ended in $took ms with status $status"
done <<'ROWS'
logout TERM HUP,TERM,HUP,TERM,TERM yes
hangup HUP HUP,HUP yes
interrupt INT INT no
terminated-then-interrupted TERM TERM,INT no
ROWS

# 4. The display's loss.
if command -v Xvfb >/dev/null; then
  for mode in idle box work; do
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
    xvfb=$!
    pids+=("$xvfb")
    for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
    start "display-$mode" "$mode" QT_QPA_PLATFORM=xcb DISPLAY=":$(head -n1 "$scratch/display")"
    # The box, if any, stands from the next event processing on, which is where the loss is seen.
    wait_line running || fail "the probe did not start"
    sent=$(now_ms)
    kill -9 "$xvfb"
    wait "$xvfb" 2>/dev/null
    : >"$scratch/display"
    : >"$config/display-gone"
    wait_end
    [ "$status" -eq 1 ] || fail "status $status, not 1"
    [ "$mode" != work ] || has "work stopped" || fail "the exit did not stop the work begun as the display went"
    has destroyed && has exit || fail "the destruction or the exit did not run"
    saved || fail "the frame's setting did not reach the file"
    no_box || fail "a box was shown"
    no_crash || fail "crashed"
    [ "$case_failed" = 1 ] || echo "ok: the display's loss ($mode) ended the program in $took ms with status $status"
  done
else
  echo "Xvfb missing: the display's loss not tried"
fi

# 5. A wait for a work that no stop ends.
start stuck stuck-wait QT_QPA_PLATFORM=offscreen
wait_line stuck || fail "the probe did not start its work"
sent=$(now_ms)
kill -s TERM "$pid"
wait_end
[ "$status" -eq 143 ] || fail "status $status, not 143"
has "work stopped" || fail "the session's end did not stop the work"
has destroyed && has "exit done" || fail "the destruction or the exit did not run"
has "wait returned" && fail "the wait returned while its work went on"
saved || fail "the frame's setting did not reach the file"
no_crash || fail "crashed"
[ "$case_failed" = 1 ] || echo "ok: SIGTERM during a wait for a stuck work ended the program in $took ms"
exit "$failed"
