# Shared steps of the end-to-end runs of the real program under Xvfb, sourced by their scripts:
# a scratch folder cleaned up on exit, Xvfb on a free display, the program started there with its
# own settings and data folders and, after the intro, its sky. Set program, and optionally
# server_pid, before sourcing.

scratch=$(mktemp -d)
xvfb_pid=""
program_pid=""
server_pid=""
# Other processes the run starts (a pipe's reader, a pinger), ended with it.
helper_pids=()
# Ends the process given: SIGTERM, and SIGKILL should it still run 10 s later (a program whose
# window hangs, which a failed run may have found, cannot act on SIGTERM).
end_process() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
# Takes a helper that has ended, and was waited for, off the list.
forget_helper() {
  local kept=() pid
  for pid in "${helper_pids[@]}"; do
    [ "$pid" = "$1" ] || kept+=("$pid")
  done
  helper_pids=("${kept[@]}")
}
cleanup() {
  set +e
  [ -n "$program_pid" ] && end_process "$program_pid"
  [ -n "$server_pid" ] && end_process "$server_pid"
  for pid in "${helper_pids[@]}"; do
    end_process "$pid"
  done
  [ -n "$xvfb_pid" ] && end_process "$xvfb_pid"
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/config" "$scratch/data" "$scratch/runtime" "$scratch/home"
chmod 700 "$scratch/runtime"
fail() { echo "FAIL: $*" >&2; cat "$scratch/program.log" >&2 2>/dev/null; exit 1; }

# The settings text of a quiet run: the maker's server on the loopback interface at the port given
# (by default 9, where nothing listens), no sound. $setup holds it for that port.
quiet_settings() { printf '[Setup]\nServerHost=127.0.0.1\nServerPort=%s\nAudioDevice=null\n' "${1:-9}"; }
setup=$(quiet_settings)$'\n'
settings="$scratch/config/KovraPlanetarium.ini"
usage_record() { grep '^Data=' "$settings" 2>/dev/null; }

# Xvfb picks a free display and writes its number; $xvfb_screen sets its screen (default
# 1280x1024x24), $xvfb_options adds options, $xvfb_nice a niceness (a negative one takes the right
# to raise a priority; without it the server stays at the caller's). -noreset: an X server resets
# when its last client leaves (the program run before, a window search), and a program that
# connects during the reset is turned away and ends with "no usable display".
start_xvfb() {
  # The number a server started before wrote must not pass for this one's, which its own start
  # (another process) may not have emptied yet.
  rm -f "$scratch/display"
  # shellcheck disable=SC2086
  ${xvfb_nice:+nice -n "$xvfb_nice"} Xvfb -displayfd 3 -screen 0 "${xvfb_screen:-1280x1024x24}" -noreset \
    ${xvfb_options:-} -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
  xvfb_pid=$!
  # A loaded machine (the sanitizer pass) can take many seconds; an Xvfb that ended will not come.
  for _ in $(seq 600); do
    [ -s "$scratch/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$scratch/display" ] || { cat "$scratch/xvfb.log" >&2; fail "Xvfb did not start"; }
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

# Asks a window to close as a window manager's close box does: the client message WM_PROTOCOLS /
# WM_DELETE_WINDOW sent to it (xdotool's windowclose destroys the X window instead). Needs python3.
# With "release" as second argument the pointer's first button, held down, is let go just before,
# so that the program receives the release and the close request together.
close_window() {
  python3 - "$1" "${2:-}" <<'PY' || fail "could not ask window $1 to close"
import ctypes, ctypes.util, sys
x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit(1)
window = int(sys.argv[1], 0)
if sys.argv[2] == "release":
    xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
    xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
event = XEvent()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
event.xclient.data[1] = 0  # CurrentTime
x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x11.XFlush(display)
x11.XCloseDisplay(display)
PY
}

# Presses Enter in the window given once it has the keyboard. Without a window manager a box takes
# the keyboard itself a while after it shows; a key pressed before goes to the window it blocks.
# A window not yet shown cannot take it: it is asked again until it has it. Returns 1 when the
# window is gone first.
press_enter_in() {
  for _ in $(seq 600); do
    xdotool windowfocus "$1" 2>/dev/null
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && { xdotool key Return; return 0; }
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 1
    sleep 0.1
  done
  fail "window $1 did not take the keyboard in 60 s"
}

# The id of the first shown window whose name matches, waiting up to the seconds given (default
# 30); empty when none came.
wait_window() {
  local found=""
  for _ in $(seq $((${2:-30} * 10))); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$found" ] && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$found"
}

# Like wait_window, for a shown window whose name matches other than the window given second.
wait_other_window() {
  local found=""
  for _ in $(seq $((${3:-30} * 10))); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$2" | head -n1) && [ -n "$found" ] && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$found"
}

# Waits up to the seconds given (default 5) until no shown window's name matches; fails otherwise.
wait_window_gone() {
  for _ in $(seq $((${2:-5} * 10))); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the window \"$1\" stayed"
}

# A maker's server on the loopback interface that accepts every connection and never answers; its
# port goes to $scratch/port and the number of connections taken so far to $scratch/connections.
# Once the file $scratch/hangup exists it hangs up on every connection, held or new. While the file
# $scratch/trickle exists it sends each connection it holds a byte of a reply's head every second,
# a head that never ends: the program's wait for each part of a reply is then never over, and the
# exchange lasts until its whole deadline ("ExchangeDeadline" in the settings).
# With a FIFO given it also plays the sound card: it reads what the program plays into the FIFO at
# the pace of 44.1 kHz 16-bit stereo sound, the bytes heard so far in $scratch/heard; once the file
# $scratch/unpaced exists it reads at once what comes, as a card drops what it holds when the
# program stops the sound (the FIFO would hold the program's stop back). Needs python3.
start_silent_server() {
  python3 - "$scratch" "${1:-}" <<'PY' &
import os, socket, sys, threading, time
folder, sound = sys.argv[1], sys.argv[2]
def note(name, value):
    with open(os.path.join(folder, name + ".new"), "w") as f:
        f.write(str(value))
    os.replace(os.path.join(folder, name + ".new"), os.path.join(folder, name))
def listen():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(64)
    s.settimeout(0.05)
    note("connections", 0)
    note("port", s.getsockname()[1])
    held, taken = [], 0
    head = b"HTTP/1.1 200 OK\r\nX-Wait: "
    sent = {}  # connection: bytes of the head sent
    next_byte = time.monotonic()
    while True:
        try:
            held.append(s.accept()[0])
            taken += 1
            note("connections", taken)
        except socket.timeout:
            pass
        if os.path.exists(os.path.join(folder, "hangup")):
            for c in held:
                c.close()
            held = []
        if time.monotonic() >= next_byte and os.path.exists(os.path.join(folder, "trickle")):
            next_byte = time.monotonic() + 1
            for c in held:
                n = sent.get(c, 0)
                try:
                    c.send(head[n:n + 1] if n < len(head) else b".")
                    sent[c] = n + 1
                except OSError:
                    pass  # the program went: its socket stays held, as every other
def hear():
    fd = os.open(sound, os.O_RDONLY)  # waits for the program to open the device
    heard, start, paced = 0, None, 0
    while True:
        data = os.read(fd, 8192)
        if not data:  # no program plays: the next one starts afresh
            start = None
            time.sleep(0.05)
            continue
        if start is None:
            start, paced = time.monotonic(), 0
        heard += len(data)
        paced += len(data)
        note("heard", heard)
        ahead = paced / 176400 - (time.monotonic() - start)
        if ahead > 0 and not os.path.exists(os.path.join(folder, "unpaced")):
            time.sleep(ahead)
if sound:
    threading.Thread(target=hear, daemon=True).start()
listen()
PY
  server_pid=$!
  for _ in $(seq 100); do [ -s "$scratch/port" ] && break; sleep 0.1; done
  [ -s "$scratch/port" ] || fail "the silent server did not start"
}

# Waits up to 10 s until the silent server took more connections than the count given; fails with
# the text given otherwise.
wait_connection_after() {
  for _ in $(seq 100); do
    [ "$(cat "$scratch/connections")" -gt "$1" ] && return 0
    sleep 0.1
  done
  fail "$2"
}

now_ms() { date +%s%3N; }

# Runs the command given until it succeeds, for at most the given milliseconds; fails (returns 1)
# when they have passed.
wait_up_to() {
  local limit=$1 started
  shift
  started=$(now_ms)
  until "$@"; do
    [ $(($(now_ms) - started)) -lt "$limit" ] || return 1
    sleep 0.05
  done
}

# Waits until the program has ended, at most the seconds given; its exit status in $status, and in
# $ended_ms and $gone_ms the times since $1 (milliseconds, as now_ms gives) at which it ended and
# at which no main window showed any more. Fails when it did not end.
wait_program_end() {
  local started=$1 gone=""
  while [ $(($(now_ms) - started)) -lt $((${2:-15} * 1000)) ]; do
    [ -z "$gone" ] && ! xdotool search --onlyvisible --name '^Kovra Razarevuzov V' >/dev/null 2>&1 && gone=$(now_ms)
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.05
  done
  local ended
  ended=$(now_ms)
  kill -0 "$program_pid" 2>/dev/null && fail "the program did not end within ${2:-15} s"
  wait "$program_pid"
  status=$?
  program_pid=""
  [ -n "$gone" ] || gone=$ended
  ended_ms=$((ended - started))
  gone_ms=$((gone - started))
}

# Waits until the sky is computed: the start-up loader stored the first-run places.
wait_for_sky() {
  for _ in $(seq 150); do
    grep -q '^datasaved=1' "$scratch/config/KovraPlanetarium.ini" 2>/dev/null && break
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended during start-up"
    sleep 0.2
  done
  grep -q '^datasaved=1' "$scratch/config/KovraPlanetarium.ini" || fail "no sky computed after 30 s"
}

# Exits with 77 (skipped) when one of the tools named is missing.
# Waits for the boxes the program shows at its start, before its main window (titled as the
# program alone); their windows in $boxes. Fails when the program ends first, or with the text
# given second when none came within 30 s; each failure begins with what is tried ($1).
wait_start_boxes() {
  boxes=""
  for _ in $(seq 150); do
    boxes=$(xdotool search --name '^Kovra Razarevuzov$' 2>/dev/null) && [ -n "$boxes" ] && break
    kill -0 "$program_pid" 2>/dev/null || fail "$1: the program ended during start-up"
    sleep 0.2
  done
  [ -n "$boxes" ] || fail "$1: $2 after 30 s"
}

# Answers the start's box given second with Enter: the main window must come, and the program go
# on; a failure begins with what is tried ($1).
answer_start_box() {
  press_enter_in "$2"
  for _ in $(seq 150); do
    xdotool search --name '^Kovra Razarevuzov V' >/dev/null 2>&1 && break
    sleep 0.2
  done
  xdotool search --name '^Kovra Razarevuzov V' >/dev/null 2>&1 || fail "$1: no main window after the box"
  sleep 2
  kill -0 "$program_pid" 2>/dev/null || fail "$1: the program ended after the box"
}

require_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
  done
}

# Whether the middle of the screen (where the intro's picture stands) differs between two xwd
# shots: the intro's own change, its "Loading" giving way to its invitation, is in its top corner.
middle_differs() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
def middle(path):
    data = open(path, "rb").read()
    f = struct.unpack(">25I", data[:100])
    size, width, height, bpp, line, ncolors = f[0], f[4], f[5], f[11], f[12], f[19]
    start = size + 12 * ncolors
    step = bpp // 8
    rows = range(height // 2 - 150, height // 2 + 150)
    left, right = (width // 2 - 200) * step, (width // 2 + 200) * step
    return [data[start + y * line + left:start + y * line + right] for y in rows]
sys.exit(0 if middle(sys.argv[1]) != middle(sys.argv[2]) else 1)
PY
}
# The intro takes a click once it invites one, and then gives way to the sky: clicks until the
# intro's picture has gone from the middle of the screen (a click before the invitation does
# nothing), a click at most every second, with a deadline of 60 s for a hang. The shot of the intro
# is kept in $scratch/intro.xwd.
leave_intro() {
  xwd -root -silent >"$scratch/intro.xwd"
  local clicked=0
  for tick in $(seq 600); do
    if [ $((tick % 10)) = 1 ]; then
      xdotool mousemove 640 400 click 1
      clicked=1
    fi
    sleep 0.1
    xwd -root -silent >"$scratch/now.xwd"
    [ "$clicked" = 1 ] && middle_differs "$scratch/intro.xwd" "$scratch/now.xwd" && return 0
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended on its intro"
  done
  fail "the intro did not give way to the sky within 60 s"
}

# Starts the program (with the settings text given, if any) and waits for its sky, past the intro;
# the main window in $main.
start_sky() {
  start_program "$@"
  main=$(wait_window '^Kovra Razarevuzov V')
  [ -n "$main" ] || fail "no main window after 30 s"
  wait_for_sky
  leave_intro
}
