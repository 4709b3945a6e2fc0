#!/usr/bin/env bash
# End-to-end run of the real program under Xvfb while another program (flock from util-linux)
# holds the settings file's lock:
# 1. held for a whole first start: the program says once that the settings could not be saved yet,
#    its sky comes up, File > Exit says they could not be saved and ends the process, and the file
#    stays as the other program keeps it;
# 2. held for a first start again, and freed while the notice stands unanswered: the settings reach
#    the file all the same;
# 3. taken while Preferences is open, the other program changing values the user leaves alone:
#    Preferences OK closes the dialog, the program says once that the settings wait, and once the
#    lock is free (the notice still unanswered) what the user changed reaches the file and what the
#    user left alone keeps the other program's value; File > Exit then ends the process.
# The other program holds the lock until the step lets it go, so that a program that waited for
# the lock, or for the notice to be answered, would wait without end. The waits here are deadlines
# for such a hang only, ten times and more what a quiet machine takes (about a second to the notice,
# to the end after Exit and to the write after the lock is freed, 3 s to the sky past the intro, a
# fraction of a second for Preferences OK). Exit code 77 (skipped) when Xvfb, xdotool, xwd or flock
# is missing.
set -uo pipefail

program=$(realpath "${1:?program path}")
for tool in Xvfb xdotool xwd flock; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done

. "$(dirname "$0")/e2e_support.sh"
holder_pid=""
trap '[ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null; cleanup' EXIT

running() { kill -0 "$program_pid" 2>/dev/null; }
ended() { ! running; }
message_box() { xdotool search --onlyvisible --name '^Kovra Razarevuzov$' 2>/dev/null | head -n1; }
box_shown() { [ -n "$(message_box)" ]; }
box_gone() { [ -z "$(message_box)" ]; }
main_window() { xdotool search --onlyvisible --name '^Kovra Razarevuzov V' 2>/dev/null | head -n1; }
main_shown() { [ -n "$(main_window)" ]; }
preferences_shown() { xdotool search --onlyvisible --name '^Preferences$' >/dev/null 2>&1; }
preferences_gone() { ! preferences_shown; }
has_line() { grep -q "^$1\$" "$settings" 2>/dev/null; }
answer_box() {
  xdotool windowfocus --sync "$(message_box)" 2>/dev/null
  xdotool key Return
  wait_up_to 5000 box_gone || fail "the message box stayed after Return"
}
locked_lines() { grep -c 'is locked by another program' "$scratch/program.log"; }

# The other program: holds the lock from a process of its own until killed.
hold_lock() {
  rm -f "$scratch/held"
  (exec 9>>"$settings.lock" && flock -x 9 && : >"$scratch/held" && exec sleep infinity) &
  holder_pid=$!
  wait_up_to 5000 test -e "$scratch/held" || fail "the lock could not be taken"
}
release_lock() {
  kill "$holder_pid" && wait "$holder_pid" 2>/dev/null
  holder_pid=""
}

# Whether two screenshots differ in at least the given number of bytes.
differ_by() { [ "$(cmp -l "$1" "$2" 2>/dev/null | head -n "$3" | wc -l)" -ge "$3" ]; }
shot() { xwd -root -silent >"$scratch/$1.xwd"; }
# The intro takes a key once its 3 seconds are over; the sky then replaces most of the screen
# (a tenth of the screen's 5 MB at least), which a changed line of the intro's text does not.
sky_shown() {
  xdotool key shift
  shot now
  differ_by "$scratch/intro.xwd" "$scratch/now.xwd" 500000
}
# File > Exit Program from the keyboard: the menu that opens takes the next key.
exit_program() {
  xdotool windowfocus --sync "$(main_window)" 2>/dev/null
  exit_clicked=$(now_ms)
  xdotool key alt+f x
}
# After exit_program: the process ends with exit code 0.
expect_ended() {
  local took status
  wait_up_to 60000 ended || fail "the program did not end within 60 s after Exit"
  took=$(($(now_ms) - exit_clicked))
  wait "$program_pid"
  status=$?
  program_pid=""
  echo "ended $took ms after Exit"
  [ "$status" -eq 0 ] || fail "exit code $status"
}
settings_untouched() { printf '%s' "$setup" | cmp -s - "$settings"; }

start_xvfb

# 1. The lock held through a whole first start.
printf '%s' "$setup" >"$settings"
hold_lock
started=$(now_ms)
start_program
wait_up_to 60000 box_shown || fail "no message within 60 s that the settings could not be saved"
told=$(($(now_ms) - started))
running || fail "the program ended during start-up"
shot intro
[ "$(locked_lines)" -eq 1 ] || fail "the lock was reported $(locked_lines) times on stderr"
answer_box
xdotool windowfocus --sync "$(main_window)" 2>/dev/null
wait_up_to 60000 sky_shown || fail "the intro did not give way to the sky within 60 s"
sky=$(($(now_ms) - started))
echo "told after $told ms, sky after $sky ms (load $(cut -d' ' -f1 /proc/loadavg))"
settings_untouched || fail "the settings file was written while another program held its lock"
exit_program
wait_up_to 15000 box_shown || fail "no message at exit that the settings could not be saved"
answer_box
expect_ended
grep -q 'changes of this run are lost' "$scratch/program.log" || fail "the loss was not said on stderr"
settings_untouched || fail "the settings file was written while another program held its lock"
[ ! -e "$settings.damaged" ] || fail "a .damaged copy was made"
release_lock

# 2. A first start whose lock is freed while the notice stands.
hold_lock
start_program
wait_up_to 30000 box_shown || fail "no message that the settings could not be saved"
settings_untouched || fail "the settings file was written while another program held its lock"
freed=$(now_ms)
release_lock
wait_up_to 30000 has_line 'datasaved=1' || fail "the settings waited for the notice to be answered"
echo "first start's settings written $(($(now_ms) - freed)) ms after the lock was freed, $(wc -l <"$settings") lines"
box_shown || fail "the notice went away by itself"
answer_box
wait_up_to 30000 has_line 'NextCheck=.*' || fail "the first start's update check stored nothing"
exit_program
expect_ended

# 3. Preferences OK with the lock held, the other program changing values the user leaves alone.
# The update check is made due, so that its write tells when the start's writes are done.
sed -i '/^NextCheck=/d' "$settings"
start_program
wait_up_to 30000 has_line 'NextCheck=.*' || fail "the update check stored nothing"
wait_up_to 10000 main_shown || fail "no main window"
has_line 'SHOWCONST=1' && has_line 'STARCOLOR=1' && has_line 'CHECK=1' || fail "not the first start's preferences"
hold_lock
xdotool windowfocus --sync "$(main_window)" 2>/dev/null
xdotool key alt+c p
wait_up_to 10000 preferences_shown || fail "no Preferences dialog"
# The dialog has read its values; the other program changes two of them and adds one of its own.
sed -e 's/^CHECK=1$/CHECK=5/' -e 's/^STARCOLOR=1$/STARCOLOR=7/' "$settings" >"$scratch/edited" &&
  printf '[Other]\nKept=7\n' >>"$scratch/edited"
mv "$scratch/edited" "$settings"
# The user unticks "Show Constellations" (8,130 in the dialog's 229 x 293 units), then presses
# Return in the dialog. The click is placed in the dialog's own coordinates, wherever it stands.
preferences=$(xdotool search --onlyvisible --name '^Preferences$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$preferences")"
xdotool mousemove --window "$preferences" $((WIDTH * 20 / 229)) $((HEIGHT * 135 / 293)) click 1
xdotool windowfocus --sync "$preferences" 2>/dev/null
pressed=$(now_ms)
xdotool key Return
wait_up_to 30000 preferences_gone || fail "Preferences OK did not close the dialog within 30 s with the settings file locked"
echo "Preferences closed $(($(now_ms) - pressed)) ms after OK"
wait_up_to 10000 box_shown || fail "no message that the preferences could not be saved yet"
has_line 'SHOWCONST=1' || fail "the settings file was written while another program held its lock"
freed=$(now_ms)
release_lock
wait_up_to 30000 has_line 'SHOWCONST=0' || fail "the preferences were not written once the lock was free"
echo "preferences written $(($(now_ms) - freed)) ms after the lock was freed"
box_shown || fail "the notice went away by itself"
others_kept() { has_line 'STARCOLOR=7' && has_line 'CHECK=5' && has_line 'Kept=7'; }
others_kept || fail "a value the other program wrote was overwritten"
answer_box
exit_program
expect_ended
has_line 'SHOWCONST=0' && others_kept || fail "the settings file lost a value at exit"
grep -q 'Sanitizer' "$scratch/program.log" && fail "sanitizer report"
echo "with the settings file locked the program never waited for it, told the user and lost nothing it could save"
