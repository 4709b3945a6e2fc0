#pragma once

/// The worker threads of the online services (update check, dedication download). Each runs on a
/// thread of its own; the caller waits a bounded time for it and may go on while it runs. The
/// application waits for the ones still running before it tears down the program state they
/// touch (WaitForOnlineWorkers at exit).

#include "platform/core/WinTypes.h"
#include "platform/sys/WinThreads.h"

/// Starts the routine on a new thread and returns its handle (the caller closes it), or nullptr.
HANDLE StartOnlineWorker(LPTHREAD_START_ROUTINE pRoutine, LPVOID pParameter);
/// Waits until no online worker runs, at most the milliseconds given; TRUE when none runs.
BOOL WaitForOnlineWorkers(DWORD dwMilliseconds);
