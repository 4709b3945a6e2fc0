# Steps of the runs that print a pane's page through the real print dialog, sourced after
# e2e_support.sh: the mode's toolbar button and its pane's Print button, the dialog's Print button,
# and a print measured from the dialog's OK to the whole file while the main window is pinged.
# Set ratio (1 or 2, the device pixel ratio) before use. Needs xdotool and python3.

ratio=${ratio:-1}
pdf="$scratch/home/print.pdf"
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
  rm -f "$scratch/dialog.stop" "$scratch/dialog.ping" "$scratch/dialog.ping.ready"
  python3 "$(dirname "${BASH_SOURCE[0]}")/wm_ping.py" "$dialog" "$scratch/dialog.stop" "$scratch/dialog.ping" &
  local pinger=$!
  for _ in $(seq 300); do
    [ -e "$scratch/dialog.ping.ready" ] && break
    kill -0 "$pinger" 2>/dev/null || break
    sleep 0.1
  done
  touch "$scratch/dialog.stop"
  wait "$pinger"
  [ -e "$scratch/dialog.ping.ready" ] || fail "the print dialog answered no ping"
}

# Presses the dialog's Print button, which sits 138 and 24 logical pixels in from its right and
# bottom edges; the time of the press in $ok_ms.
press_print() {
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove $((X + WIDTH - 138 * ratio)) $((Y + HEIGHT - 24 * ratio)) click 1
  ok_ms=$(now_ms)
}

pdf_whole() { [ -s "$pdf" ] && grep -aq '%%EOF' "$pdf"; }

# Prints the mode's page while the main window is pinged; in $file_ms the time from OK to the
# whole file and in $unanswered_ms the longest time a ping waited meanwhile, both milliseconds.
measure_print() {
  rm -f "$pdf" "$scratch/ping.stop" "$scratch/ping.result" "$scratch/ping.result.ready"
  open_print_dialog "$1"
  python3 "$(dirname "${BASH_SOURCE[0]}")/wm_ping.py" "$main" "$scratch/ping.stop" "$scratch/ping.result" &
  local pinger=$!
  for _ in $(seq 300); do
    [ -e "$scratch/ping.result.ready" ] && break
    kill -0 "$pinger" 2>/dev/null || break
    sleep 0.1
  done
  [ -e "$scratch/ping.result.ready" ] || fail "the main window answered no ping with the print dialog open"
  press_print
  local deadline=$((ok_ms + 120000))
  until pdf_whole; do
    [ "$(now_ms)" -lt "$deadline" ] || { touch "$scratch/ping.stop"; wait "$pinger"; fail "no whole PDF in the $1 mode"; }
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended while printing in the $1 mode"
    sleep 0.02
  done
  file_ms=$(($(now_ms) - ok_ms))
  touch "$scratch/ping.stop"
  wait "$pinger"
  read -r unanswered_ms pings_sent pings_answered <"$scratch/ping.result"
  [ "$pings_answered" -gt 0 ] || fail "no ping answered in the $1 mode"
}
