#!/usr/bin/env bash
# Whether what the screen shows after a user's session matches a fresh paint: the real program on a
# virtual X display, the horizontal mode animating at its fastest, goes through each scenario
# (its menus opened and closed, dialogs moved over the charts, quick resizes of the frame, mode
# switches); after each, the animation stops, the screen is taken, the frame is resized away and
# back (which paints every window anew) and taken again. Every pixel of the frame but its status
# bar must be the same; a difference is reported with its bounding box and kept as a picture.
# Usage: bench/app/fresh_paint.sh [--wm] [PROGRAM] [SCENARIOS...]
#   --wm       with a window manager (openbox, for trying only: not in the install script)
#   PROGRAM    default build/app/kovraplanetarium (or $KP_BUILD_DIR/app/kovraplanetarium)
#   SCENARIOS  any of menus dialogs resizes modes (default all); KP_MODE_SWITCHES (default 300)
#              and KP_RESIZES (default 40) set their counts, KP_SCREEN the screen (1280x1024x24)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
wm=0
if [ "${1:-}" = "--wm" ]; then
  wm=1
  shift
fi
program=${1:-${KP_BUILD_DIR:-$root/build}/app/kovraplanetarium}
[ $# -gt 0 ] && shift
scenarios=${*:-menus dialogs resizes modes}
display=auto

[ -x "$program" ] || { echo "No program at $program: build it first" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool missing" >&2; exit 1; }

source "$root/bench/app/xsession.sh"
if [ "$wm" = 1 ]; then
  command -v openbox >/dev/null || { echo "openbox missing" >&2; exit 1; }
  # Undecorated windows: the frame fills the screen as it does without a window manager.
  printf '%s\n' '<?xml version="1.0"?>' '<openbox_config xmlns="http://openbox.org/3.4/rc">' \
    '<applications><application class="*"><decor>no</decor></application></applications>' \
    '</openbox_config>' >"$scratch/openbox.xml"
  DISPLAY="$display" openbox --config-file "$scratch/openbox.xml" >"$scratch/openbox.log" 2>&1 &
  wm_pid=$!
  trap 'kill $wm_pid 2>/dev/null; cleanup' EXIT
  sleep 1
fi

DISPLAY="$display" KP_SCRATCH="$scratch" KP_PROGRAM="$program" KP_SCENARIOS="$scenarios" \
  PYTHONPATH="$root/bench/app" python3 - <<'PY'
import os, subprocess, sys, time
from xprobe import SCREEN, click, grab, key, start_program, stop_program

WIDTH, HEIGHT = SCREEN
# The horizontal navigation pane's ">>" and "Stop" buttons, and the toolbar's mode buttons.
BUTTONS = {1280: {"play": (75, 171), "stop": (181, 171)}, 1024: {"play": (75, 157), "stop": (140, 157)}}[WIDTH]
HORIZONTAL, GEOCENTRIC, HELIOCENTRIC = (19, 36), (52, 36), (88, 36)
MENUS = [17, 50, 88, 132, 183, 232, 283, 340, 389, 435, 481]
# Toolbar buttons that open dialogs: about, star search.
DIALOG_BUTTONS = [(292, 36), (231, 36)]
STATUS_BAR = 22
XK_ESCAPE = 0xFF1B


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True).stdout.split()


def windows():
    return xdotool("search", "--onlyvisible", "--pid", os.environ["KP_PID"])


def frame_window():
    return windows()[0]


def screen():
    return grab(0, 0, WIDTH, HEIGHT - STATUS_BAR)


def settled():
    """The screen once it stopped changing (at most 10 s)."""
    last = screen()
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        time.sleep(0.5)
        now = screen()
        if now == last:
            return now
        last = now
    sys.exit("the screen kept changing after the animation stopped")


def check(name):
    click(*HORIZONTAL)
    time.sleep(0.5)
    click(*BUTTONS["stop"])
    shown = settled()
    frame = frame_window()
    xdotool("windowsize", frame, WIDTH - 37, HEIGHT - 29)
    time.sleep(0.5)
    xdotool("windowsize", frame, WIDTH, HEIGHT)
    fresh = settled()
    differ = [i // 4 for i in range(0, len(shown), 4) if shown[i:i + 3] != fresh[i:i + 3]]
    if not differ:
        print(f"{name:10s} every pane as a fresh paint shows it")
        return True
    xs, ys = [i % WIDTH for i in differ], [i // WIDTH for i in differ]
    os.makedirs("/tmp/fresh_paint", exist_ok=True)
    for kind, pixels in (("", shown), ("-fresh", fresh)):
        with open(f"/tmp/fresh_paint/{name}{kind}.ppm", "wb") as f:
            f.write(b"P6 %d %d 255\n" % (WIDTH, HEIGHT - STATUS_BAR))
            f.write(b"".join(bytes((p[2], p[1], p[0])) for p in (pixels[i:i + 4] for i in range(0, len(pixels), 4))))
    print(f"{name:10s} {len(differ)} pixels differ from a fresh paint, within x {min(xs)}..{max(xs)}, "
          f"y {min(ys)}..{max(ys)} (what showed: /tmp/fresh_paint/{name}.ppm, the fresh paint: {name}-fresh.ppm)")
    return False


def animate():
    click(*HORIZONTAL)
    time.sleep(0.3)
    click(*BUTTONS["play"])
    time.sleep(0.5)


def menus():
    for x in MENUS:
        click(x, 8)
        time.sleep(0.25)
        key(XK_ESCAPE)
        time.sleep(0.15)


def dialogs():
    frame = frame_window()
    for button in DIALOG_BUTTONS:
        click(*button)
        dialog = None
        for _ in range(50):
            time.sleep(0.1)
            others = [w for w in windows() if w != frame]
            if others:
                dialog = others[-1]
                break
        if dialog is None:
            sys.exit(f"no dialog from the button at {button}")
        for i in range(24):
            xdotool("windowmove", dialog, 40 + (i * 97) % (WIDTH - 300), 60 + (i * 61) % (HEIGHT - 300))
            time.sleep(0.05)
        xdotool("windowfocus", dialog)
        key(XK_ESCAPE)
        for _ in range(50):
            time.sleep(0.1)
            if dialog not in windows():
                break
        else:
            sys.exit(f"the dialog from the button at {button} did not close")


def resizes():
    frame = frame_window()
    for i in range(int(os.environ.get("KP_RESIZES", "40"))):
        step = (i % 10) + 1
        xdotool("windowsize", frame, WIDTH - 23 * step, HEIGHT - 17 * step)
        time.sleep(0.03)
    xdotool("windowsize", frame, WIDTH, HEIGHT)
    time.sleep(0.5)


def modes():
    cycle = [GEOCENTRIC, HELIOCENTRIC, HORIZONTAL]
    for i in range(int(os.environ.get("KP_MODE_SWITCHES", "300"))):
        mode = cycle[i % 3]
        click(*mode)
        time.sleep(0.06)
        if mode == HORIZONTAL:
            click(*BUTTONS["play"])
            time.sleep(0.06)


proc, _, _, _ = start_program()
os.environ["KP_PID"] = str(proc.pid)
ok = True
try:
    for name in os.environ["KP_SCENARIOS"].split():
        animate()
        {"menus": menus, "dialogs": dialogs, "resizes": resizes, "modes": modes}[name]()
        if proc.poll() is not None:
            sys.exit(f"the program ended during {name}")
        ok = check(name) and ok
finally:
    stop_program(proc)
sys.exit(0 if ok else 1)
PY
