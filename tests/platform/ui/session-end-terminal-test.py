#!/usr/bin/env python3
"""A terminal closed under a program of the window layer (SessionEndProbe.cxx) that an interactive
shell started, in the foreground as a user types its name and as a background job (&). The hangup
comes twice to a foreground program (the terminal sends SIGHUP to it, and the shell, hung up, passes
one more on to its jobs): either way the program ends as File > Exit does, its exit's last try at
the settings file, which another program keeps locked, included (the lost setting named on stderr),
and then ends by SIGHUP, within the exit's bound of 5 s.

Usage: session-end-terminal-test.py <probe>
"""

import ctypes
import fcntl
import os
import pty
import select
import shlex
import signal
import sys
import tempfile
import time

PR_SET_CHILD_SUBREAPER = 36


def lines(path):
    try:
        with open(path) as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def run_case(probe, scratch, name, ampersand):
    """Returns the list of faults of one case."""
    config = os.path.join(scratch, name)
    os.makedirs(config)
    out, err = config + ".out", config + ".err"
    # Another program holds the settings file's lock for the whole case.
    lock = open(os.path.join(config, "KovraPlanetarium.ini.lock"), "a")
    fcntl.flock(lock, fcntl.LOCK_EX)
    command = "env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR={} KP_CONFIG_HOME={} {} idle >{} 2>{}{}\n".format(
        shlex.quote(os.path.join(scratch, "runtime")), shlex.quote(config), shlex.quote(probe),
        shlex.quote(out), shlex.quote(err), " &" if ampersand else "")

    shell, master = pty.fork()
    if shell == 0:
        os.execvpe("bash", ["bash", "--norc", "--noprofile", "-i"],
                   dict(os.environ, PS1="$ ", HISTFILE="/dev/null", TERM="dumb"))
    os.write(master, command.encode())
    # The terminal's output is read as it comes, so that the shell never waits on a full terminal.
    deadline = time.monotonic() + 30
    while "running" not in lines(out) and time.monotonic() < deadline:
        if select.select([master], [], [], 0.05)[0]:
            try:
                os.read(master, 4096)
            except OSError:
                break
    faults = []
    pids = [int(line.split()[1]) for line in lines(out) if line.startswith("pid ")]
    if "running" not in lines(out) or not pids:
        os.close(master)
        os.kill(shell, signal.SIGKILL)
        return ["the probe did not start: " + " | ".join(lines(out) + lines(err))]
    program = pids[0]

    # The terminal window closes.
    os.close(master)
    closed = time.monotonic()
    ended = None
    status = None
    while time.monotonic() - closed < 10 and (ended is None or shell is not None):
        reaped, wait_status = os.waitpid(-1, os.WNOHANG)
        if reaped == 0:
            time.sleep(0.02)
        elif reaped == program:
            ended, status = time.monotonic() - closed, wait_status
        elif reaped == shell:
            shell = None
    if ended is None:
        os.kill(program, signal.SIGKILL)
        os.waitpid(program, 0)
        faults.append("still running 10 s after the hangup")
    else:
        if not (os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGHUP):
            faults.append("did not end by SIGHUP (wait status {:#x})".format(status))
        if ended > 5:
            faults.append("ended {:.1f} s after the hangup".format(ended))
    if shell is not None:
        os.kill(shell, signal.SIGKILL)
        os.waitpid(shell, 0)
    lock.close()
    said = lines(out)
    if "destroyed" not in said or "exit done" not in said:
        faults.append("the frame's destruction or the exit did not run to its end")
    named = [line for line in lines(err) if "lost: Probe/Destroyed" in line]
    if len(named) != 1:
        faults.append("the lost setting was named {} times on stderr, not once".format(len(named)))
    if faults:
        faults.append("stdout: " + " | ".join(said))
        faults.append("stderr: " + " | ".join(lines(err)))
    else:
        print("ok: {}: ended by SIGHUP {} ms after the hangup, exit done".format(name, round(ended * 1000)))
    return faults


def main():
    probe = os.path.abspath(sys.argv[1])
    # The program outlives the shell that started it: this process becomes its parent and learns
    # how it ended.
    if ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print("cannot become the programs' reaper")
        return 1
    failed = False
    with tempfile.TemporaryDirectory() as scratch:
        os.mkdir(os.path.join(scratch, "runtime"), 0o700)
        for name, ampersand in (("foreground", False), ("background", True)):
            for fault in run_case(probe, scratch, name, ampersand):
                print("FAILED: {}: {}".format(name, fault))
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
