# Steps of the runs that print a pane's page through the real print dialog, sourced after
# e2e_support.sh: the mode's toolbar button and its pane's Print button, the dialog's Print button,
# the window manager's pings to the main window, the user interface thread's processor time and its
# stalls, a print to a file measured from the dialog's OK to the whole file, and a print whose
# writing a pipe holds. Set ratio (1 or 2, the device pixel ratio) before use. Needs xdotool and
# python3.

ratio=${ratio:-1}
pdf="$scratch/home/print.pdf"
# Each write of the settings replaces the file: its inode and time change.
settings_stamp() { stat -c "%i %.9Y" "$settings" 2>/dev/null; }

# Pings the window given as a window manager does, every 50 ms, until stop_pinger, with its files
# under $scratch named after the second argument; returns once the window has answered a ping, and
# fails with the text given third when it answers none.
start_pinger() {
  rm -f "$scratch/$2".*
  python3 "$(dirname "${BASH_SOURCE[0]}")/wm_ping.py" "$1" "$scratch/$2.stop" "$scratch/$2.result" &
  pinger=$!
  helper_pids+=("$pinger")
  for _ in $(seq 300); do
    [ -e "$scratch/$2.result.ready" ] && return 0
    kill -0 "$pinger" 2>/dev/null || break
    sleep 0.1
  done
  stop_pinger "$2"
  fail "$3"
}

# Pings answered so far by the pinger named.
pings_answered_now() { cat "$scratch/$1.result.answered" 2>/dev/null || echo 0; }

# Stops the pinger named once the pings still out are answered (or a window that answers no more
# has had 30 s); the longest time a ping waited (ms), the pings sent and those answered in
# $unanswered_ms, $pings_sent and $pings_answered.
stop_pinger() {
  touch "$scratch/$1.stop"
  wait "$pinger"
  forget_helper "$pinger"
  unanswered_ms=0 pings_sent=0 pings_answered=0
  [ -e "$scratch/$1.result" ] && read -r unanswered_ms pings_sent pings_answered <"$scratch/$1.result"
}

# The processor time the program's user interface thread (its first) has had so far, in ns.
ui_cpu_ns() { cut -d' ' -f1 "/proc/$program_pid/task/$program_pid/schedstat" 2>/dev/null || echo 0; }

# The program logs its user interface thread's stalls (the stretches that thread spends outside its
# event loop's wait, less its waits for a processor) when the toolkit's logging rules ask for them;
# call before the program starts. The lines go to its standard error, in $scratch/program.log.
log_stalls() { export QT_LOGGING_RULES="kp.ui.stalls.info=true" QT_FORCE_STDERR_LOGGING=1; }
# The lines of the program's log so far, to give longest_stall later.
log_lines_now() { wc -l <"$scratch/program.log"; }
# The longest stall the program has logged after the line given: in $stall_ms in whole milliseconds
# (0 when it logged none, for none reached a millisecond), and its line in $stall_line.
longest_stall() {
  stall_line=$(tail -n +$(($1 + 1)) "$scratch/program.log" | grep '^kp.ui.stalls: stall ' |
    sort -t' ' -k3,3 -g | tail -n1)
  stall_ms=$(echo "$stall_line" | cut -d' ' -f3)
  stall_ms=${stall_ms%.*}
  stall_ms=${stall_ms:-0}
}
# The longest time a logged stall after the line given spent neither on a processor nor waiting for
# one (a sleep, a blocking read, a lock, an answer of the X server): in $block_ms in whole
# milliseconds, and its line in $block_line. Unlike a stall, it does not grow on a slower machine or
# under the sanitizers, which make the same drawing take longer.
longest_block() {
  block_line=$(tail -n +$(($1 + 1)) "$scratch/program.log" | grep '^kp.ui.stalls: stall ' |
    awk '{ b = $3 - $(NF - 1); printf "%d %s\n", (b > 0 ? b : 0), $0 }' | sort -k1,1 -n | tail -n1)
  block_ms=${block_line%% *}
  block_ms=${block_ms:-0}
  block_line=${block_line#* }
}
# Whether the program logs its stalls: a start-up has stalls of a millisecond or more.
logs_stalls() { grep -q '^kp.ui.stalls: stall ' "$scratch/program.log"; }

# Logical positions (as at a ratio of 1) of each mode's toolbar button and of its pane's Print.
declare -A mode_button=([horizontal]="19 36" [geocentric]="52 36" [heliocentric]="87 36")
declare -A print_button=([horizontal]="273 171" [geocentric]="808 940" [heliocentric]="273 171")

click_at() { xdotool mousemove $(($1 * ratio)) $(($2 * ratio)) click 1; }

# Shows the print dialog of the mode's pane; its window in $dialog.
open_print_dialog() {
  # shellcheck disable=SC2086
  click_at ${mode_button[$1]}
  dialog=""
  for _ in $(seq 100); do
    # shellcheck disable=SC2086
    click_at ${print_button[$1]} # once the pane is there
    dialog=$(wait_window '^Print$' 1)
    [ -n "$dialog" ] && break
  done
  [ -n "$dialog" ] || fail "no print dialog in the $1 mode"
  wait_dialog_settled
}

# Waits until the dialog in $dialog answers a window manager's ping: its toolkit answers in turn,
# after the dialog's mapping, layout and first paint, so that its buttons are where they stay.
wait_dialog_settled() {
  start_pinger "$dialog" dialog "the print dialog answered no ping"
  stop_pinger dialog
}

# Moves the pointer onto the dialog's Print button, which sits 138 and 24 logical pixels in from
# its right and bottom edges.
point_at_print() {
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove $((X + WIDTH - 138 * ratio)) $((Y + HEIGHT - 24 * ratio))
}

# Presses the dialog's Print button; the time of the press in $ok_ms.
press_print() {
  point_at_print
  xdotool click 1
  ok_ms=$(now_ms)
}

pdf_whole() { [ -s "$pdf" ] && grep -aq '%%EOF' "$pdf"; }
# The pages of the PDF named.
pdf_pages() { grep -a -c '/Type /Page$\|/Type /Page[^s]' "$1"; }

# Prints the mode's page while the main window is pinged; in $file_ms the time from OK to the
# whole file, in $unanswered_ms the longest time a ping waited meanwhile, in $cpu_ms the user
# interface thread's processor time from OK to the whole file and in $stall_ms its longest stall
# from OK to the pinger's end ("-" when the program logs none), all milliseconds.
measure_print() {
  rm -f "$pdf"
  open_print_dialog "$1"
  start_pinger "$main" ping "the main window answered no ping with the print dialog open"
  local cpu_before deadline stalls_from
  cpu_before=$(ui_cpu_ns)
  stalls_from=$(log_lines_now)
  press_print
  deadline=$((ok_ms + 120000))
  until pdf_whole; do
    [ "$(now_ms)" -lt "$deadline" ] || { stop_pinger ping; fail "no whole PDF in the $1 mode"; }
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended while printing in the $1 mode"
    sleep 0.02
  done
  file_ms=$(($(now_ms) - ok_ms))
  cpu_ms=$((($(ui_cpu_ns) - cpu_before) / 1000000))
  stop_pinger ping
  [ "$pings_answered" -gt 0 ] || fail "no ping answered in the $1 mode"
  stall_ms=-
  ! logs_stalls || longest_stall "$stalls_from"
}

# Makes $pdf a named pipe with a reader that opens it at once and reads nothing until
# release_reader: a page larger than the pipe cannot be written whole from the moment it begins to
# fill the pipe (reader_holding) until then. Released, the reader reads the pipe whole into
# $scratch/copy.pdf and ends; the pipe's capacity in bytes in $scratch/reader.capacity.
start_held_reader() {
  rm -f "$pdf" "$scratch/copy.pdf" "$scratch"/reader.*
  mkfifo "$pdf" || fail "no named pipe"
  python3 - "$pdf" "$scratch/copy.pdf" "$scratch/reader" <<'PY' &
import fcntl, os, struct, sys, termios, time
pipe, copy, base = sys.argv[1:4]
F_GETPIPE_SZ = 1032
fd = os.open(pipe, os.O_RDONLY | os.O_NONBLOCK)  # the writer may open it from now on
with open(base + ".capacity", "w") as f:
    f.write("%d\n" % fcntl.fcntl(fd, F_GETPIPE_SZ))
holding = False
while not os.path.exists(base + ".go"):
    if not holding and struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0] > 0:
        holding = True
        open(base + ".holding", "w").close()
    time.sleep(0.01)
os.set_blocking(fd, True)
with open(copy, "wb") as out:
    while data := os.read(fd, 1 << 16):
        out.write(data)
PY
  reader_pid=$!
  helper_pids+=("$reader_pid")
}
reader_holding() { [ -e "$scratch/reader.holding" ]; }
release_reader() { touch "$scratch/reader.go"; }

reader_done() { ! kill -0 "$reader_pid" 2>/dev/null; }

# Waits until the main window has answered the given number of pings more than it had; the
# deadline is for a hang only. Fails with the text given third.
wait_pings_answered() {
  local from deadline
  from=$(pings_answered_now ping)
  deadline=$(($(now_ms) + 60000))
  until [ "$(pings_answered_now ping)" -ge $((from + $1)) ]; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "the main window answered $(($(pings_answered_now ping) - from)) of $1" \
      "pings in 60 s $2"
    sleep 0.02
  done
}

# Prints the mode's page into a pipe whose reader holds its writing, while the main window is
# pinged: once the writing begins to fill the pipe the window must answer 20 more pings, as it
# does unless it writes the page itself or waits for the writing, before the reader takes the page;
# then every ping must have had its answer and the reader a whole page. The deadlines are for a
# hang only: each is over ten times what a quiet machine takes. In $stall_ms the user interface
# thread's longest stall (see log_stalls) from the dialog's OK until the window has answered three
# pings after the page's end, and in $block_ms its longest time blocked in one (see longest_block);
# the program must log its stalls.
print_held() {
  start_held_reader
  open_print_dialog "$1"
  start_pinger "$main" ping "the main window answered no ping with the print dialog open"
  local stalls_from
  stalls_from=$(log_lines_now)
  press_print
  wait_up_to 120000 reader_holding || fail "the page's writing did not begin in the $1 mode"
  wait_pings_answered 20 "while its page's writing was held in the $1 mode"
  release_reader
  wait_up_to 120000 reader_done || fail "the pipe's reader got no end of the page in the $1 mode"
  wait "$reader_pid"
  forget_helper "$reader_pid"
  # The page's end reaches the window just after its reader's: a few answers later it has.
  wait_pings_answered 3 "after its page's end in the $1 mode"
  stop_pinger ping
  logs_stalls || fail "the program logs no stalls of its user interface thread"
  longest_stall "$stalls_from"
  longest_block "$stalls_from"
  [ "$pings_answered" -eq "$pings_sent" ] ||
    fail "the main window answered $pings_answered of $pings_sent pings during the print in the $1 mode"
  if ! head -c 5 "$scratch/copy.pdf" | grep -q '%PDF-' || ! grep -aq '%%EOF' "$scratch/copy.pdf" ||
    [ "$(pdf_pages "$scratch/copy.pdf")" -ne 1 ]; then
    fail "no whole PDF of one page through the pipe in the $1 mode"
  fi
  [ "$(stat -c %s "$scratch/copy.pdf")" -gt "$(cat "$scratch/reader.capacity")" ] ||
    fail "the page fits in the pipe in the $1 mode: its writing was never held"
}
