#pragma once

/// The worker threads of the online services (update check, dedication download, the home-page
/// reminder). Each runs on a thread of its own; nobody waits on the user-interface thread for one
/// while the program runs. At exit the application gives them a bounded time to finish
/// (WaitForOnlineWorkers), then stops their exchanges and joins every one (StopOnlineWorkers)
/// before it tears down the program state they touch.

#include "platform/core/WinTypes.h"
#include "platform/sys/WinThreads.h"

/// Starts the routine on a new worker thread; FALSE when no thread could be started (the caller
/// still owns the parameter then).
BOOL StartOnlineWorker(LPTHREAD_START_ROUTINE pRoutine, LPVOID pParameter);
/// Waits until no online worker runs, at most the milliseconds given; TRUE when none runs.
BOOL WaitForOnlineWorkers(DWORD dwMilliseconds);
/// Stops every exchange (a running one fails at once as cancelled, a new one fails before it
/// starts), joins every worker thread, then lifts the stop. Returns when no worker is left.
void StopOnlineWorkers();
