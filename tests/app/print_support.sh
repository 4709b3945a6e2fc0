# Steps of the runs that print a pane's page through the real print dialog, sourced after
# e2e_support.sh: the mode's toolbar button and its pane's Print button, the dialog's Print button,
# and a print measured from the dialog's OK to the whole file while the main window is pinged.
# Set ratio (1 or 2, the device pixel ratio) before use. Needs xdotool and python3.

ratio=${ratio:-1}
pdf="$scratch/home/print.pdf"
# Each write of the settings replaces the file: its inode and time change.
settings_stamp() { stat -c "%i %.9Y" "$settings" 2>/dev/null; }

# Pings the window given as a window manager does, every 50 ms, until stop_pinger, with its files
# under $scratch named after the second argument, and looks meanwhile at the program's user
# interface thread, at the X server and at the toolkit's reader of the display connection; returns
# once the window has answered a ping, and fails with the text given third when it answers none.
start_pinger() {
  rm -f "$scratch/$2".*
  local reader
  reader=$(grep -lx QXcbEventQueue /proc/"$program_pid"/task/*/comm 2>/dev/null | head -n1)
  python3 "$(dirname "${BASH_SOURCE[0]}")/wm_ping.py" "$1" "$scratch/$2.stop" "$scratch/$2.result" \
    "/proc/$program_pid/task/$program_pid" "/proc/$xvfb_pid/task/$xvfb_pid" ${reader:+"${reader%/comm}"} &
  pinger=$!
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

# Stops the pinger named; the longest time a ping waited (ms), the pings sent and those answered,
# and the longest time of its own that the user interface thread kept a ping waiting (ms: on a
# processor, or asleep outside its event loop while neither the X server nor the display's reader
# worked) in $unanswered_ms, $pings_sent, $pings_answered and $own_ms.
stop_pinger() {
  touch "$scratch/$1.stop"
  wait "$pinger"
  unanswered_ms=0 pings_sent=0 pings_answered=0 own_ms=0
  [ -e "$scratch/$1.result" ] && read -r unanswered_ms pings_sent pings_answered own_ms <"$scratch/$1.result"
}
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
# whole file, in $unanswered_ms the longest time a ping waited meanwhile and in $own_ms the longest
# time of its own that the user interface thread kept a ping waiting, all milliseconds.
measure_print() {
  rm -f "$pdf"
  open_print_dialog "$1"
  start_pinger "$main" ping "the main window answered no ping with the print dialog open"
  press_print
  local deadline=$((ok_ms + 120000))
  until pdf_whole; do
    [ "$(now_ms)" -lt "$deadline" ] || { stop_pinger ping; fail "no whole PDF in the $1 mode"; }
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended while printing in the $1 mode"
    sleep 0.02
  done
  file_ms=$(($(now_ms) - ok_ms))
  stop_pinger ping
  [ "$pings_answered" -gt 0 ] || fail "no ping answered in the $1 mode"
}
