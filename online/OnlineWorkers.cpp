#include "online/OnlineWorkers.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

struct WorkerCount {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
};

WorkerCount& Workers()
{
    static WorkerCount* s_pWorkers = new WorkerCount; // never destroyed: workers may outlive main
    return *s_pWorkers;
}

struct WorkerStart {
    LPTHREAD_START_ROUTINE pRoutine;
    LPVOID pParameter;
};

DWORD WINAPI WorkerMain(LPVOID pStart)
{
    const WorkerStart start = *static_cast<WorkerStart*>(pStart);
    delete static_cast<WorkerStart*>(pStart);
    const DWORD result = start.pRoutine(start.pParameter);
    WorkerCount& w = Workers();
    std::lock_guard lock(w.mutex);
    if (--w.running == 0)
        w.idle.notify_all();
    return result;
}

} // namespace

HANDLE StartOnlineWorker(LPTHREAD_START_ROUTINE pRoutine, LPVOID pParameter)
{
    WorkerCount& w = Workers();
    {
        std::lock_guard lock(w.mutex);
        ++w.running;
    }
    auto* pStart = new WorkerStart{pRoutine, pParameter};
    HANDLE hThread = CreateThread(nullptr, 0, WorkerMain, pStart, 0, nullptr);
    if (!hThread) {
        delete pStart;
        std::lock_guard lock(w.mutex);
        if (--w.running == 0)
            w.idle.notify_all();
    }
    return hThread;
}

BOOL WaitForOnlineWorkers(DWORD dwMilliseconds)
{
    WorkerCount& w = Workers();
    std::unique_lock lock(w.mutex);
    return w.idle.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), [&] { return w.running == 0; });
}
