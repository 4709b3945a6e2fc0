#pragma once

/// The worker threads of the online services (update check, dedication download, the home-page
/// reminder, and the exchanges the location editor and the sign-up form run while they keep
/// painting). Each runs on a thread of its own; nobody waits on the user-interface thread for one
/// while the program runs. At exit the application gives them a bounded time to finish
/// (WaitForOnlineWorkers), then stops their exchanges and joins every one (StopOnlineWorkers)
/// before it tears down the program state they touch. A worker started with an id can also be
/// stopped and joined on its own, so that a dialog's exchange ends with the dialog.

#include "platform/core/WinTypes.h"
#include "platform/sys/WinThreads.h"

#include <cstdint>
#include <functional>

/// The id of a worker started by StartOnlineWorkerWithId; 0 stands for none.
using OnlineWorkerId = std::uint64_t;

/// Starts the routine on a new worker thread; FALSE when no thread could be started (the caller
/// still owns the parameter then).
BOOL StartOnlineWorker(LPTHREAD_START_ROUTINE pRoutine, LPVOID pParameter);
/// Starts the work on a new worker thread like StartOnlineWorker and returns its id; 0 when no
/// thread could be started.
OnlineWorkerId StartOnlineWorkerWithId(std::function<void()> fnWork);
/// Stops the exchanges of that worker alone (a running one fails at once as cancelled, a new one
/// before it starts); returns at once. Nothing for a worker that has ended.
void StopOnlineWorker(OnlineWorkerId id);
/// Returns once that worker has ended (at once for one that ended before).
void JoinOnlineWorker(OnlineWorkerId id);
/// Waits until no online worker runs, at most the milliseconds given; TRUE when none runs.
BOOL WaitForOnlineWorkers(DWORD dwMilliseconds);
/// Stops every exchange (a running one fails at once as cancelled, a new one fails before it
/// starts), joins every worker thread, then lifts the stop. Returns when no worker is left.
void StopOnlineWorkers();
