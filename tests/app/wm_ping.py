# Pings a window as a window manager does (_NET_WM_PING, which the toolkit answers from its user
# interface thread) every 50 ms until a stop file appears, then waits for the answers of the pings
# still out, up to a deadline that only a window that answers no more reaches. It writes to a result
# file the longest time a ping waited for its answer (one never answered counts until the end), in
# milliseconds, then the numbers of pings sent and answered. RESULT_FILE.ready appears once the
# first ping has been answered, for the caller to begin what it watches; RESULT_FILE.answered holds
# the number of pings answered so far, for a caller that waits for the window to answer.
# Usage: wm_ping.py WINDOW STOP_FILE RESULT_FILE
import ctypes, ctypes.util, os, select, sys, time

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XConnectionNumber.argtypes = [ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY = 1 << 17
SUBSTRUCTURE_NOTIFY = 1 << 19
PERIOD = 0.05
# A window that answers at all answers a ping within milliseconds on a quiet machine.
DRAIN_DEADLINE = 30.0

window, stop_file, result_file = int(sys.argv[1], 0), sys.argv[2], sys.argv[3]
dpy = x11.XOpenDisplay(None)
if not dpy:
    sys.exit("cannot open the display")
root = x11.XDefaultRootWindow(dpy)
protocols = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
ping = x11.XInternAtom(dpy, b"_NET_WM_PING", 0)
# The answer goes to the root window, to those that watch it or its children (toolkits differ in
# which of the two they name).
x11.XSelectInput(dpy, root, STRUCTURE_NOTIFY | SUBSTRUCTURE_NOTIFY)
x11.XFlush(dpy)

sent = {}      # timestamp: time sent
answered = {}  # timestamp: time answered
next_ping = time.monotonic()
drain_until = None
while drain_until is None or (len(answered) < len(sent) and time.monotonic() < drain_until):
    now = time.monotonic()
    if drain_until is None and os.path.exists(stop_file):
        drain_until = now + DRAIN_DEADLINE
    if drain_until is None and now >= next_ping:
        stamp = int(now * 1000) & 0xFFFFFFFF
        event = XEvent()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = protocols
        event.xclient.format = 32
        event.xclient.data[0] = ping
        event.xclient.data[1] = stamp
        event.xclient.data[2] = window
        x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
        x11.XFlush(dpy)
        sent[stamp] = now
        next_ping = now + PERIOD
    wait = PERIOD if drain_until is not None else next_ping - time.monotonic()
    select.select([x11.XConnectionNumber(dpy)], [], [], max(0.0, wait))
    while x11.XPending(dpy):
        event = XEvent()
        x11.XNextEvent(dpy, ctypes.byref(event))
        if event.type == CLIENT_MESSAGE and event.xclient.data[0] == ping:
            if not answered:
                open(result_file + ".ready", "w").close()
            stamp = event.xclient.data[1] & 0xFFFFFFFF
            if stamp in sent and stamp not in answered:
                answered[stamp] = time.monotonic()
            with open(result_file + ".answered.new", "w") as f:
                f.write("%d\n" % len(answered))
            os.replace(result_file + ".answered.new", result_file + ".answered")
end = time.monotonic()
longest = max((answered.get(stamp, end) - at for stamp, at in sent.items()), default=0.0)
with open(result_file + ".new", "w") as f:
    f.write("%d %d %d\n" % (round(longest * 1000), len(sent), len(answered)))
os.replace(result_file + ".new", result_file)
