#pragma once

/// Work that outlives the call that starts it: it runs on a worker thread while the user interface
/// thread goes on with its loop (paints, input, the window manager's pings), and its end is handed
/// back to the user interface thread. The pointer shows the program at work meanwhile.
///
/// The program's exit (its message loop left, or the process ending) asks every work still
/// running to stop and waits for it a bounded time; a work that has not ended by then is left
/// behind, its thread detached and what it holds never freed, so that the exit keeps its bound:
/// nothing of a work left behind is destroyed on its thread, nor on any other.

#include "platform/core/WinTypes.h"

#include <chrono>
#include <functional>

struct AfxBackgroundWork {
    /// Runs on the worker thread.
    std::function<void()> fnWork;
    /// Runs on the user interface thread while fnWork may still run: asks it to end soon. Must
    /// return at once.
    std::function<void()> fnStop;
    /// Runs on the user interface thread once fnWork has returned; bStopped when the exit stopped
    /// the work (nobody is left to answer a box then). Not run for a work left behind, nor at the
    /// process's end.
    std::function<void(bool bStopped)> fnDone;
    /// Polled on the user interface thread while the work runs, may be empty: once it has answered
    /// TRUE at every poll for kAfxBackgroundGraceMs (a close waits for a work that makes no
    /// progress, say), the work is asked to stop; a FALSE starts that grace anew.
    std::function<BOOL()> fnEndSoon;
};

/// How long a work must go on answering that it should end soon before it is asked to stop.
constexpr int kAfxBackgroundGraceMs = 2500;

/// How long the exit waits for a stopped work before it leaves it behind.
constexpr int kAfxBackgroundStopWaitMs = 2000;

/// The clock the grace is measured on (the steady clock; a test's own, see BackgroundWorkTestSeam.h):
/// what a work's fnEndSoon measures its own waits on, so that a test steps them with the grace.
std::chrono::steady_clock::time_point AfxBackgroundWorkNow();

/// Starts the work; FALSE when no thread could be started (then nothing ran).
BOOL AfxStartBackgroundWork(AfxBackgroundWork work);

/// Whether a work started here is still running (its fnDone not yet run).
BOOL AfxBackgroundWorkRunning();

/// What the exit does, on the user interface thread: runs the stops of every CBackgroundExitStop
/// alive, then stops every running work and waits for each at most kAfxBackgroundStopWaitMs. Runs
/// by itself when the application's loop is left and at the process's end.
void AfxStopBackgroundWork();

/// While it lives, the exit runs fnStop, on the user interface thread, as it does a running
/// work's: for work its caller waits for itself while the window dispatches (a page being made),
/// which the exit would not reach otherwise, as when the display is lost meanwhile and the process
/// ends from within that wait. fnStop returns within kAfxBackgroundStopWaitMs of its work's first stop.
class CBackgroundExitStop {
public:
    explicit CBackgroundExitStop(std::function<void()> fnStop);
    ~CBackgroundExitStop();
    CBackgroundExitStop(const CBackgroundExitStop&) = delete;
    CBackgroundExitStop& operator=(const CBackgroundExitStop&) = delete;

private:
    std::function<void()> m_fnStop;
};
