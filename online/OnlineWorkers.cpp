#include "online/OnlineWorkers.h"

#include "online/ExchangeStop.h"

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

struct Worker {
    std::thread thread;
    bool bFinished = false;
};

struct WorkerList {
    std::mutex mutex;
    std::condition_variable idle;
    std::list<Worker> workers;
    int running = 0;
};

WorkerList& Workers()
{
    static WorkerList* s_pWorkers = new WorkerList; // never destroyed: reached until the last join
    return *s_pWorkers;
}

// Joins the workers that have ended; the caller holds the list's lock.
void ReapFinished(WorkerList& w)
{
    for (auto it = w.workers.begin(); it != w.workers.end();)
        if (it->bFinished) {
            it->thread.join(); // it only has to return: it set the flag last
            it = w.workers.erase(it);
        } else {
            ++it;
        }
}

} // namespace

BOOL StartOnlineWorker(LPTHREAD_START_ROUTINE pRoutine, LPVOID pParameter)
{
    WorkerList& w = Workers();
    const std::lock_guard lock(w.mutex);
    ReapFinished(w);
    Worker& worker = w.workers.emplace_back();
    try {
        // The thread marks its own entry under the lock, which this call still holds.
        worker.thread = std::thread([pRoutine, pParameter, pWorker = &worker] {
            pRoutine(pParameter);
            WorkerList& list = Workers();
            const std::lock_guard done(list.mutex);
            pWorker->bFinished = true;
            if (--list.running == 0)
                list.idle.notify_all();
        });
    } catch (const std::system_error&) {
        w.workers.pop_back();
        return FALSE;
    }
    ++w.running;
    return TRUE;
}

BOOL WaitForOnlineWorkers(DWORD dwMilliseconds)
{
    WorkerList& w = Workers();
    std::unique_lock lock(w.mutex);
    return w.idle.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), [&] { return w.running == 0; });
}

void StopOnlineWorkers()
{
    RequestExchangeStop(true);
    WorkerList& w = Workers();
    for (;;) {
        std::list<Worker> joining;
        {
            const std::lock_guard lock(w.mutex);
            ReapFinished(w);
            if (w.workers.empty())
                break;
            joining.splice(joining.end(), w.workers);
        }
        // Joined outside the lock, which each worker takes as it ends.
        for (Worker& worker : joining)
            worker.thread.join();
    }
    RequestExchangeStop(false);
}
