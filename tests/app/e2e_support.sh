# Shared steps of the end-to-end runs of the real program under Xvfb, sourced by their scripts:
# a scratch folder cleaned up on exit, Xvfb on a free display, the program started there with its
# own settings and data folders. Set program, and optionally server_pid, before sourcing.

scratch=$(mktemp -d)
xvfb_pid=""
program_pid=""
server_pid=""
cleanup() {
  set +e
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/config" "$scratch/data" "$scratch/runtime" "$scratch/home"
chmod 700 "$scratch/runtime"
fail() { echo "FAIL: $*" >&2; cat "$scratch/program.log" >&2 2>/dev/null; exit 1; }

# Xvfb picks a free display and writes its number.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
  [ -s "$scratch/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$scratch/display")"
}

# Starts the program in $scratch/home; a settings text given (the [Setup] lines) is written first,
# otherwise the settings folder is left as the script made it.
start_program() {
  [ $# -eq 0 ] || printf '%s' "$1" >"$scratch/config/KovraPlanetarium.ini"
  (cd "$scratch/home" && exec env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb HOME="$scratch/home" \
    KP_CONFIG_HOME="$scratch/config" KP_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/runtime" \
    "$program" >"$scratch/program.log" 2>&1) &
  program_pid=$!
}
