# The real program on a virtual X display, seen and driven the way a user would: watches the screen
# through Xlib (one pixel at a time, cheap enough to poll every few ms) and types and clicks through
# the XTest extension, so that the probe itself adds little to what it measures. Used by the
# scripts beside it, which set KP_SCRATCH (a folder with config/, data/ and runtime/) and
# KP_PROGRAM.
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


def grab(x, y, w, h):
    """The screen's pixels of a rectangle as rows of 32-bit pixels (bytes)."""
    img = x11.XGetImage(dpy, root, x, y, w, h, ALL_PLANES, Z_PIXMAP)
    if not img:
        return b""
    info = ctypes.cast(img, ctypes.POINTER(XImage)).contents
    data = ctypes.string_at(info.data, info.bytes_per_line * h)
    line = info.bytes_per_line
    free_image(img)
    return b"".join(data[r * line:r * line + 4 * w] for r in range(h))


def pixel(x, y):
    img = x11.XGetImage(dpy, root, x, y, 1, 1, ALL_PLANES, Z_PIXMAP)
    if not img:
        return 0
    p = x11.XGetPixel(img, 0, 0)
    free_image(img)
    return p & 0xFFFFFF


x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
SCREEN = (x11.XDisplayWidth(dpy, 0), x11.XDisplayHeight(dpy, 0))

# The frame fills the screen (1280 x 1024, or 1024 x 600). Points inside the horizontal chart's
# disc, away from its centre lines: blue there means the sky is painted.
SKY_CENTRE, SKY_RADIUS = {(1024, 600): ((640, 316), 250)}.get(SCREEN, ((800, 528), 470))
SKY_POINTS = [(SKY_CENTRE[0] + dx * SKY_RADIUS // 470, SKY_CENTRE[1] + dy * SKY_RADIUS // 470)
              for (dx, dy) in [(-100, -128), (100, -128), (-100, 122), (100, 122), (-150, -48), (150, 52),
                               (-50, -228), (50, 232), (-180, 92)]]
TOOLBAR_POINT = (400, 40)
# The horizontal chart's pane at 1280 x 1024, within its edges: x, y, width, height.
CHART_AREA = (330, 70, 930, 920)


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




def private_dirty_kb(pid):
    """The process's own written pages (Private_Dirty of smaps_rollup), KiB."""
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Private_Dirty:"):
                return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    """User and system CPU time of the process so far, seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


XK_SPACE = 0x20
INTRO_MS = 3000
# The horizontal pane's ">>" button: the animation forward at the shortest period, 5 ms.
PLAY_FORWARD = (75, 171)


def start_program():
    """Starts the program and dismisses the intro; returns (process, start, window shown, sky
    painted) as monotonic times. Exits when no sky shows within 30 s."""
    scratch = os.environ["KP_SCRATCH"]
    # The chart's sky is blue by day only (black at night): a time zone that puts the program's
    # clock near noon keeps the probe's colour test meaningful at any hour of the run.
    noon_zone = f"UTC{time.gmtime().tm_hour - 12:+d}"
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", KP_CONFIG_HOME=f"{scratch}/config",
               KP_DATA_HOME=f"{scratch}/data", XDG_RUNTIME_DIR=f"{scratch}/runtime", TZ=noon_zone)
    log = open(f"{scratch}/program.log", "w")
    t0 = time.monotonic()
    proc = subprocess.Popen([os.environ["KP_PROGRAM"]], env=env, stdout=log, stderr=subprocess.STDOUT)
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
        stop_program(proc)
        sys.exit("no sky painted within 30 s" if proc.poll() is None else "the program ended during start-up")
    return proc, t0, t_window, t_sky


def stop_program(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
