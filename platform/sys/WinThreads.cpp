#include "platform/sys/WinThreads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {

// Every waitable object shares one lock and one condition: a signal wakes all waiters, which then
// look at their own objects. The program waits on a handful of objects, so this stays cheap, and
// waits on several objects at once need nothing more.
// Made once and never destroyed: detached threads may still signal while the process exits.
std::mutex& WaitMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::condition_variable& WaitCondition()
{
    static auto* condition = new std::condition_variable;
    return *condition;
}

enum class Kind { Thread, Event };

// Fields are guarded by the wait mutex.
struct KernelObject {
    Kind kind;
    int refs = 1;
    bool signalled = false;
    bool manualReset = true;
    DWORD exitCode = STILL_ACTIVE;

    explicit KernelObject(Kind k) : kind(k) {}
};

// Live objects, so that a stale or foreign handle is refused instead of followed.
std::unordered_set<KernelObject*>& LiveObjects()
{
    static auto* objects = new std::unordered_set<KernelObject*>;
    return *objects;
}

KernelObject* Register(KernelObject* obj)
{
    std::lock_guard lock(WaitMutex());
    LiveObjects().insert(obj);
    return obj;
}

// Takes a reference to the object behind a handle; nullptr (last error set) for a bad handle.
KernelObject* Acquire(HANDLE h, std::optional<Kind> kind = std::nullopt)
{
    std::lock_guard lock(WaitMutex());
    auto it = LiveObjects().find(static_cast<KernelObject*>(h));
    if (it == LiveObjects().end() || (kind && (*it)->kind != *kind)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++(*it)->refs;
    return *it;
}

void ReleaseLocked(KernelObject* obj)
{
    if (--obj->refs == 0) {
        LiveObjects().erase(obj);
        delete obj;
    }
}

void Release(KernelObject* obj)
{
    std::lock_guard lock(WaitMutex());
    ReleaseLocked(obj);
}

thread_local DWORD t_lastError = ERROR_SUCCESS;

// Satisfies a wait on the object, consuming an automatic-reset signal. Caller holds WaitMutex().
void Consume(KernelObject* obj)
{
    if (obj->kind == Kind::Event && !obj->manualReset)
        obj->signalled = false;
}

std::uint64_t MonotonicNanoseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ULL + static_cast<std::uint64_t>(ts.tv_nsec);
}

} // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, std::size_t, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId)
{
    if (!lpStartAddress || (dwCreationFlags & CREATE_SUSPENDED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* obj = new KernelObject(Kind::Thread);
    obj->refs = 2; // the caller's handle and the running thread
    Register(obj);
    std::atomic<DWORD> id{0};
    std::mutex idMutex;
    std::condition_variable idReady;
    try {
        std::thread([obj, lpStartAddress, lpParameter, &id, &idMutex, &idReady] {
            {
                // Notified under the lock: the starter's condition lives on its stack and may go
                // away as soon as it sees the id.
                std::lock_guard lock(idMutex);
                id = GetCurrentThreadId();
                idReady.notify_one();
            }
            const DWORD code = lpStartAddress(lpParameter);
            {
                std::lock_guard lock(WaitMutex());
                obj->exitCode = code;
                obj->signalled = true;
                ReleaseLocked(obj);
            }
            WaitCondition().notify_all();
        }).detach();
    } catch (const std::system_error&) {
        {
            std::lock_guard lock(WaitMutex());
            LiveObjects().erase(obj);
        }
        delete obj;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::unique_lock lock(idMutex);
    idReady.wait(lock, [&] { return id != 0; });
    if (lpThreadId)
        *lpThreadId = id;
    return obj;
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode)
{
    if (!lpExitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    KernelObject* obj = Acquire(hThread, Kind::Thread);
    if (!obj)
        return FALSE;
    std::lock_guard lock(WaitMutex());
    *lpExitCode = obj->exitCode;
    ReleaseLocked(obj);
    return TRUE;
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCTSTR lpName)
{
    if (lpName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* obj = new KernelObject(Kind::Event);
    obj->manualReset = bManualReset != FALSE;
    obj->signalled = bInitialState != FALSE;
    return Register(obj);
}

BOOL SetEvent(HANDLE hEvent)
{
    KernelObject* obj = Acquire(hEvent, Kind::Event);
    if (!obj)
        return FALSE;
    {
        std::lock_guard lock(WaitMutex());
        obj->signalled = true;
        ReleaseLocked(obj);
    }
    WaitCondition().notify_all();
    return TRUE;
}

BOOL ResetEvent(HANDLE hEvent)
{
    KernelObject* obj = Acquire(hEvent, Kind::Event);
    if (!obj)
        return FALSE;
    std::lock_guard lock(WaitMutex());
    obj->signalled = false;
    ReleaseLocked(obj);
    return TRUE;
}

BOOL PulseEvent(HANDLE hEvent)
{
    // Without a list of waiters this is a best effort: signal, let waiters run, clear.
    if (!SetEvent(hEvent))
        return FALSE;
    std::this_thread::yield();
    return ResetEvent(hEvent);
}

BOOL CloseHandle(HANDLE hObject)
{
    KernelObject* obj = Acquire(hObject);
    if (!obj)
        return FALSE;
    std::lock_guard lock(WaitMutex());
    --obj->refs;        // the reference just taken; the caller's handle still holds one
    ReleaseLocked(obj); // the caller's handle
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds)
{
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // The references keep the objects alive while waiting, even if another thread closes its handle.
    std::vector<KernelObject*> objects;
    for (DWORD i = 0; i < nCount; ++i) {
        KernelObject* obj = Acquire(lpHandles[i]);
        if (!obj) {
            for (KernelObject* taken : objects)
                Release(taken);
            return WAIT_FAILED;
        }
        objects.push_back(obj);
    }

    DWORD result = WAIT_TIMEOUT;
    auto ready = [&] {
        if (bWaitAll) {
            for (KernelObject* obj : objects) {
                if (!obj->signalled)
                    return false;
            }
            for (KernelObject* obj : objects)
                Consume(obj);
            result = WAIT_OBJECT_0;
            return true;
        }
        for (DWORD i = 0; i < nCount; ++i) {
            if (objects[i]->signalled) {
                Consume(objects[i]);
                result = WAIT_OBJECT_0 + i;
                return true;
            }
        }
        return false;
    };
    {
        std::unique_lock lock(WaitMutex());
        if (dwMilliseconds == INFINITE)
            WaitCondition().wait(lock, ready);
        else
            WaitCondition().wait_for(lock, std::chrono::milliseconds(dwMilliseconds), ready);
        for (KernelObject* obj : objects)
            ReleaseLocked(obj);
    }
    return result;
}

void Sleep(DWORD dwMilliseconds)
{
    if (dwMilliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

ULONGLONG GetTickCount64() { return MonotonicNanoseconds() / 1000000ULL; }

DWORD timeGetTime() { return GetTickCount(); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount)
{
    if (!lpPerformanceCount)
        return FALSE;
    lpPerformanceCount->QuadPart = static_cast<LONGLONG>(MonotonicNanoseconds());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency)
{
    if (!lpFrequency)
        return FALSE;
    lpFrequency->QuadPart = 1000000000LL;
    return TRUE;
}

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }

void InitializeCriticalSection(LPCRITICAL_SECTION) {}

void DeleteCriticalSection(LPCRITICAL_SECTION) {}

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { lpCriticalSection->Enter(INFINITE); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { return lpCriticalSection->Enter(0); }

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { lpCriticalSection->Leave(); }

BOOL CRITICAL_SECTION::Enter(DWORD dwMilliseconds)
{
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock lock(m_mutex);
    auto free = [&] { return m_nCount == 0 || m_owner == me; };
    if (dwMilliseconds == INFINITE)
        m_released.wait(lock, free);
    else if (!m_released.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), free))
        return FALSE;
    m_owner = me;
    ++m_nCount;
    return TRUE;
}

void CRITICAL_SECTION::Leave()
{
    std::lock_guard lock(m_mutex);
    // Leaving a section the thread does not hold is a caller's fault; it changes nothing.
    if (m_nCount == 0 || m_owner != std::this_thread::get_id())
        return;
    if (--m_nCount == 0) {
        m_owner = std::thread::id();
        m_released.notify_one();
    }
}
