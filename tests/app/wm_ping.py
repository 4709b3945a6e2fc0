# Pings a window as a window manager does (_NET_WM_PING, which the toolkit answers from its user
# interface thread) every 50 ms until a stop file appears, and writes to a result file the longest
# time a ping waited for its answer (a ping still unanswered at the stop counts until then), in
# milliseconds, then the numbers of pings sent and answered, then the longest time of its own that
# the answering thread kept a ping waiting (see below). RESULT_FILE.ready appears once the first ping
# has been answered, for the caller to begin what it measures; RESULT_FILE.answered holds the number
# of pings answered so far, for a caller that waits for the window to answer.
# With the answering thread's /proc folder given (/proc/PID/task/TID), the pinger looks at that
# thread every 5 ms while a ping waits. The thread's own time is what it spent on a processor, or
# asleep anywhere but in its event loop's wait (on a lock, on the disk) while the threads given
# after it (the X server, the toolkit's reader of the display connection) were idle too: the time
# it waited for a processor, for the X server's answer to a request of its own, or in its event loop
# while the ping was still with the X server or the pinger, belongs to the machine, not to the
# program.
# Usage: wm_ping.py WINDOW STOP_FILE RESULT_FILE [THREAD_DIR [SERVING_THREAD_DIR ...]]
import ctypes, ctypes.util, os, re, select, sys, time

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
LOOK = 0.005
# Where a toolkit's event loop sleeps: the kernel's wait of poll, select or epoll.
IN_LOOP = re.compile(r"poll|select")

window, stop_file, result_file = int(sys.argv[1], 0), sys.argv[2], sys.argv[3]
thread_dir = sys.argv[4] if len(sys.argv) > 4 else None
serving_dirs = sys.argv[5:]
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


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def look():
    """(time, the thread's time on a processor so far in s, whether it sleeps outside its loop)."""
    now = time.monotonic()
    if thread_dir is None:
        return now, None, False
    ran = read(thread_dir + "/schedstat").split()
    state = state_of(thread_dir)
    # A kernel that hides where a thread sleeps shows "0": that time is then not counted.
    where = read(thread_dir + "/wchan").strip()
    asleep = state in ("S", "D") and where not in ("", "0") and not IN_LOOP.search(where)
    # Asleep while a thread that serves it works or waits for a processor: waiting for its answer.
    if asleep and any(state_of(d) in ("R", "D") for d in serving_dirs):
        asleep = False
    return now, int(ran[0]) / 1e9 if ran else None, asleep


def state_of(folder):
    """A thread's state letter (R running or waiting for a processor, S asleep, D on the disk)."""
    fields = read(folder + "/stat").rpartition(")")[2].split()
    return fields[0] if fields else ""


def own_time(looks):
    """The thread's own time over a ping's looks: its time on a processor, and its time asleep
    outside its loop (an interval between two looks counts whole when both saw that, half when one
    did)."""
    if len(looks) < 2:
        return 0.0
    asleep = sum((t1 - t0) * (a0 + a1) / 2 for (t0, _, a0), (t1, _, a1) in zip(looks, looks[1:]))
    ran = [r for _, r, _ in looks if r is not None]  # none once the thread has ended
    return (ran[-1] - ran[0] if ran else 0.0) + asleep


sent = {}      # timestamp: time sent
answered = {}  # timestamp: time answered
looks = {}     # timestamp: the looks at the thread while that ping waited
waiting = set()
next_ping = time.monotonic()
while not os.path.exists(stop_file):
    now = time.monotonic()
    if now >= next_ping:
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
        looks[stamp] = []
        waiting.add(stamp)
        next_ping = now + PERIOD
    if waiting and thread_dir is not None:
        seen = look()
        for stamp in waiting:
            looks[stamp].append(seen)
    wake = next_ping if not waiting or thread_dir is None else min(next_ping, time.monotonic() + LOOK)
    select.select([x11.XConnectionNumber(dpy)], [], [], max(0.0, wake - time.monotonic()))
    while x11.XPending(dpy):
        event = XEvent()
        x11.XNextEvent(dpy, ctypes.byref(event))
        if event.type == CLIENT_MESSAGE and event.xclient.data[0] == ping:
            if not answered:
                open(result_file + ".ready", "w").close()
            stamp = event.xclient.data[1] & 0xFFFFFFFF
            if stamp in waiting:
                waiting.discard(stamp)
                answered[stamp] = time.monotonic()
                if thread_dir is not None:
                    looks[stamp].append(look())
            with open(result_file + ".answered.new", "w") as f:
                f.write("%d\n" % len(answered))
            os.replace(result_file + ".answered.new", result_file + ".answered")
end = time.monotonic()
last = look()
longest = max((answered.get(stamp, end) - at for stamp, at in sent.items()), default=0.0)
own = max((own_time(seen if stamp in answered else seen + [last]) for stamp, seen in looks.items()), default=0.0)
with open(result_file + ".new", "w") as f:
    f.write("%d %d %d %d\n" % (round(longest * 1000), len(sent), len(answered), round(own * 1000)))
os.replace(result_file + ".new", result_file)
