#!/usr/bin/env bash
# Start-up and memory of the real program on a virtual X display, with a fresh settings and data
# folder (the online services pointed at a closed loopback port, audio on ALSA's null device).
# Reports the time from the process start to the first painted sky, less the intro's own 3 s
# (target 300 ms), and the resident memory after a minute of horizontal animation (target 80 MB).
# The intro is skipped by a key as soon as it takes one.
# Usage: bench/app/startup.sh [--long] [DISPLAY] [PROGRAM]
#   --long   animate ten minutes and report the memory growth from the first minute on
#   DISPLAY  default :14; an Xvfb is started there unless a server already answers on it
#   PROGRAM  default build/app/kovraplanetarium (or $KP_BUILD_DIR/app/kovraplanetarium)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
minutes=1
if [ "${1:-}" = "--long" ]; then
  minutes=10
  shift
fi
display=${1:-:14}
program=${2:-${KP_BUILD_DIR:-$root/build}/app/kovraplanetarium}

[ -x "$program" ] || { echo "No program at $program: build it first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb missing" >&2; exit 1; }

scratch=$(mktemp -d)
xvfb_pid=""
cleanup() {
  set +e
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

number=${display#:}
number=${number%%.*}
if [ ! -e "/tmp/.X11-unix/X$number" ]; then
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$number" ] && break
    sleep 0.1
  done
  [ -e "/tmp/.X11-unix/X$number" ] || { echo "Xvfb did not start on $display" >&2; exit 1; }
fi

mkdir -p "$scratch/config" "$scratch/data" "$scratch/runtime"
chmod 700 "$scratch/runtime"
printf '[Setup]\nServerHost=127.0.0.1\nServerPort=9\nAudioDevice=null\n' >"$scratch/config/KovraPlanetarium.ini"

DISPLAY="$display" KP_SCRATCH="$scratch" KP_PROGRAM="$program" KP_MINUTES="$minutes" python3 - <<'PY'
# Watches the screen through Xlib (one pixel at a time, cheap enough to poll every few ms) and
# types through the XTest extension, so that the probe itself adds little to what it measures.
import ctypes, os, subprocess, sys, time

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

dpy = x11.XOpenDisplay(None)
if not dpy:
    sys.exit("cannot open the display")
root = x11.XDefaultRootWindow(dpy)
ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2


class XImageFuncs(ctypes.Structure):
    _fields_ = [("create_image", ctypes.c_void_p), ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


# XImage as Xlib lays it out, ending in its table of functions.
class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("f", XImageFuncs)]


def free_image(img):
    # XDestroyImage is a macro that calls the image's own destroy function from its table.
    ctypes.cast(img, ctypes.POINTER(XImage)).contents.f.destroy_image(img)


def pixel(x, y):
    img = x11.XGetImage(dpy, root, x, y, 1, 1, ALL_PLANES, Z_PIXMAP)
    if not img:
        return 0
    p = x11.XGetPixel(img, 0, 0)
    free_image(img)
    return p & 0xFFFFFF


# The frame fills the 1280 x 1024 screen. Points inside the horizontal chart's disc, away from its
# centre lines: blue there means the sky is painted.
SKY_CENTRE = (800, 528)
SKY_POINTS = [(700, 400), (900, 400), (700, 650), (900, 650), (650, 480), (950, 580), (750, 300),
              (850, 760), (620, 620)]
TOOLBAR_POINT = (400, 40)


def is_sky_blue(p):
    r, g, b = (p >> 16) & 255, (p >> 8) & 255, p & 255
    return b > 100 and r < 90 and g < 90


def sky_painted():
    return sum(1 for (x, y) in SKY_POINTS if is_sky_blue(pixel(x, y))) >= 5


def window_shown():
    return pixel(*TOOLBAR_POINT) != 0


def key(keysym):
    code = x11.XKeysymToKeycode(dpy, keysym)
    xtst.XTestFakeKeyEvent(dpy, code, 1, 0)
    xtst.XTestFakeKeyEvent(dpy, code, 0, 0)
    x11.XFlush(dpy)


def click(x, y):
    xtst.XTestFakeMotionEvent(dpy, -1, x, y, 0)
    xtst.XTestFakeButtonEvent(dpy, 1, 1, 0)
    xtst.XTestFakeButtonEvent(dpy, 1, 0, 0)
    x11.XFlush(dpy)


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


scratch = os.environ["KP_SCRATCH"]
# The chart's sky is blue by day only (black at night): a time zone that puts the program's clock
# near noon keeps the probe's colour test meaningful at any hour of the run.
noon_zone = f"UTC{time.gmtime().tm_hour - 12:+d}"
env = dict(os.environ, QT_QPA_PLATFORM="xcb", KP_CONFIG_HOME=f"{scratch}/config",
           KP_DATA_HOME=f"{scratch}/data", XDG_RUNTIME_DIR=f"{scratch}/runtime", TZ=noon_zone)
log = open(f"{scratch}/program.log", "w")
XK_SPACE = 0x20
INTRO_MS = 3000

t0 = time.monotonic()
proc = subprocess.Popen([os.environ["KP_PROGRAM"]], env=env, stdout=log, stderr=subprocess.STDOUT)
try:
    t_window = t_sky = None
    xtst.XTestFakeMotionEvent(dpy, -1, *SKY_CENTRE, 0)  # keys go to the window under the pointer
    deadline = t0 + 30
    last_key = 0.0
    focus_clicks = [0.3, 1.0, 2.0]
    while time.monotonic() < deadline and proc.poll() is None:
        now = time.monotonic()
        if t_window is None and window_shown():
            t_window = now
        # Without a window manager nothing gives the window the keyboard: early clicks (the intro
        # ignores them during its 3 s) put the focus on the intro view once it is there.
        for mark in focus_clicks:
            if t_window is not None and now - t_window > mark:
                click(*SKY_CENTRE)
                focus_clicks.remove(mark)
                break
        if t_window is not None:
            if sky_painted():
                t_sky = time.monotonic()
                break
            # The intro takes a key only after its own 3 s; knock until it does.
            if now - last_key > 0.02:
                key(XK_SPACE)
                last_key = now
        time.sleep(0.002)
    if t_sky is None:
        sys.exit("no sky painted within 30 s" if proc.poll() is None else "the program ended during start-up")
    ms_window = (t_window - t0) * 1000
    ms_sky = (t_sky - t0) * 1000
    print(f"window shown:        {ms_window:7.0f} ms after the process start")
    print(f"first painted sky:   {ms_sky:7.0f} ms after the process start")
    print(f"start-up cost:       {ms_sky - INTRO_MS:7.0f} ms beyond the intro's own {INTRO_MS} ms (target 300 ms)")
    # The intro's timer starts about when the window shows: what the key's mode switch costs.
    print(f"sky after the intro: {ms_sky - ms_window - INTRO_MS:7.0f} ms after the window's first 3 s")

    # The horizontal pane's ">>" button starts the animation.
    click(75, 171)
    minutes = int(os.environ["KP_MINUTES"])
    time.sleep(60)
    if proc.poll() is not None:
        sys.exit("the program ended while animating")
    first = rss_kb(proc.pid)
    print(f"resident memory:     {first / 1024:7.1f} MiB after 1 minute of animation (target 80 MB)")
    if minutes > 1:
        time.sleep(60 * (minutes - 1))
        if proc.poll() is not None:
            sys.exit("the program ended while animating")
        last = rss_kb(proc.pid)
        print(f"resident memory:     {last / 1024:7.1f} MiB after {minutes} minutes "
              f"(growth {(last - first) / 1024:+.1f} MiB since the first minute)")
finally:
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
PY
