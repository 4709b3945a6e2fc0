#include "online/OnlineWorkers.h"

#include "online/ExchangeStop.h"

#include <chrono>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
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
    std::condition_variable ended; // a worker ended
    std::list<Worker> workers;
    // The workers still running, by id, with the token their exchanges run under.
    std::map<OnlineWorkerId, std::shared_ptr<ExchangeStopToken>> running;
    OnlineWorkerId nLastId = 0;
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

OnlineWorkerId StartOnlineWorkerWithId(std::function<void()> fnWork)
{
    WorkerList& w = Workers();
    const std::lock_guard lock(w.mutex);
    ReapFinished(w);
    const OnlineWorkerId id = ++w.nLastId;
    auto pToken = std::make_shared<ExchangeStopToken>();
    Worker& worker = w.workers.emplace_back();
    try {
        // The thread marks its own entry under the lock, which this call still holds.
        worker.thread = std::thread([fnWork = std::move(fnWork), pToken, id, pWorker = &worker] {
            {
                const CExchangeStopScope scope(pToken);
                fnWork();
            }
            WorkerList& list = Workers();
            const std::lock_guard done(list.mutex);
            pWorker->bFinished = true;
            list.running.erase(id);
            list.ended.notify_all();
        });
    } catch (const std::system_error&) {
        w.workers.pop_back();
        return 0;
    }
    w.running.emplace(id, std::move(pToken));
    return id;
}

BOOL StartOnlineWorker(LPTHREAD_START_ROUTINE pRoutine, LPVOID pParameter)
{
    return StartOnlineWorkerWithId([pRoutine, pParameter] { pRoutine(pParameter); }) != 0;
}

void StopOnlineWorker(OnlineWorkerId id)
{
    WorkerList& w = Workers();
    const std::lock_guard lock(w.mutex);
    if (const auto it = w.running.find(id); it != w.running.end())
        RequestExchangeStop(*it->second);
}

void JoinOnlineWorker(OnlineWorkerId id)
{
    WorkerList& w = Workers();
    std::unique_lock lock(w.mutex);
    w.ended.wait(lock, [&] { return w.running.count(id) == 0; });
    ReapFinished(w);
}

BOOL WaitForOnlineWorkers(DWORD dwMilliseconds)
{
    WorkerList& w = Workers();
    std::unique_lock lock(w.mutex);
    return w.ended.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), [&] { return w.running.empty(); });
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
