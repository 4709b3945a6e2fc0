/*
 * Tests the Windows-style threads, events, waits, critical sections and tick counters, both
 * through the raw handle functions and through the wrapper classes. Most thread tests hold a
 * worker at an event or let it sleep, so that the state before and after a signal can be checked.
 * Objects shared with a thread live on the test's stack, so a test waits for the thread's work
 * before it returns.
 */
#include "platform/sys/CSyncObjects.h"
#include "platform/sys/CWinThread.h"
#include "platform/sys/WinThreads.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Shared between a test and its thread: steps is atomic because the test may poll it while the
// thread runs.
struct Worker {
    HANDLE hGo = nullptr;
    std::atomic<int> steps{0};
};

// Blocks until hGo is signalled, so the test decides when the thread ends. The return value 7 is
// what GetExitCodeThread must report.
DWORD WINAPI WaitThenFinish(LPVOID param)
{
    auto* w = static_cast<Worker*>(param);
    WaitForSingleObject(w->hGo, INFINITE);
    ++w->steps;
    return 7;
}

// Elapsed milliseconds of a wait, by the counter the program itself uses.
template <typename F>
DWORD Timed(F f)
{
    const ULONGLONG start = GetTickCount64();
    f();
    return static_cast<DWORD>(GetTickCount64() - start);
}

} // namespace

TEST(WinThreads, ThreadHandleSignalsWhenTheThreadEnds)
{
    Worker w;
    w.hGo = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE hThread = CreateThread(nullptr, 0, WaitThenFinish, &w, 0, &id);
    ASSERT_NE(hThread, nullptr);
    EXPECT_NE(id, 0u);

    DWORD result = 0;
    // The thread is still held at hGo, so this wait has to run its full 50 ms.
    const DWORD elapsed = Timed([&] { result = WaitForSingleObject(hThread, 50); });
    EXPECT_EQ(result, WAIT_TIMEOUT);
    // Allows 5 ms less than the wait asked for, since the tick counter is coarse.
    EXPECT_GE(elapsed, 45u);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(hThread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);

    SetEvent(w.hGo);
    EXPECT_EQ(WaitForSingleObject(hThread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(hThread, 0), WAIT_OBJECT_0); // stays signalled
    ASSERT_TRUE(GetExitCodeThread(hThread, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(w.steps, 1);
    EXPECT_TRUE(CloseHandle(hThread));
    EXPECT_TRUE(CloseHandle(w.hGo));
}

TEST(WinThreads, ThreadOutlivesItsClosedHandle)
{
    Worker w;
    w.hGo = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE hThread = CreateThread(nullptr, 0, WaitThenFinish, &w, 0, nullptr);
    // Closing the handle neither ends nor detaches the thread from its work: it is still waiting
    // at hGo.
    ASSERT_TRUE(CloseHandle(hThread));
    SetEvent(w.hGo);
    // With the thread handle closed there is nothing to wait on, so the counter is polled, for at
    // most 500 x 10 ms = 5 s.
    for (int i = 0; i < 500 && w.steps == 0; ++i)
        Sleep(10);
    EXPECT_EQ(w.steps, 1);
    CloseHandle(w.hGo);
}

TEST(WinThreads, AutoResetEventReleasesOneWaitAndClears)
{
    // Automatic reset and signalled from the start: the first wait succeeds without a SetEvent and
    // clears it.
    HANDLE hAuto = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(hAuto, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(hAuto, 20), WAIT_TIMEOUT);
    // Two settings before a wait count as one.
    SetEvent(hAuto);
    SetEvent(hAuto);
    EXPECT_EQ(WaitForSingleObject(hAuto, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(hAuto, 0), WAIT_TIMEOUT);
    CloseHandle(hAuto);

    HANDLE hManual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    SetEvent(hManual);
    // With manual reset a wait leaves the event signalled, so the second one succeeds too, until
    // ResetEvent.
    EXPECT_EQ(WaitForSingleObject(hManual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(hManual, 0), WAIT_OBJECT_0);
    ResetEvent(hManual);
    EXPECT_EQ(WaitForSingleObject(hManual, 10), WAIT_TIMEOUT);
    CloseHandle(hManual);
}

TEST(WinThreads, WaitWakesWhenAnotherThreadSignals)
{
    CEvent done; // automatic reset, clear
    struct Param {
        CEvent* event;
    } param{&done};
    CWinThread* thread = AfxBeginThread(
        [](LPVOID p) -> UINT {
            Sleep(30);
            static_cast<Param*>(p)->event->SetEvent();
            return 0;
        },
        &param);
    ASSERT_NE(thread, nullptr);
    // Returns as soon as the thread signals, after about 30 ms; the 5 s are a limit for a failure.
    // This successful wait clears the event, so the next Lock(0) fails.
    EXPECT_TRUE(done.Lock(5000));
    EXPECT_FALSE(done.Lock(0));
}

TEST(WinThreads, WaitForMultipleObjects)
{
    // Indexes 0 and 2 are manual reset, index 1 is automatic, so the waits below can show which
    // one a wait consumes.
    HANDLE events[3] = {CreateEvent(nullptr, TRUE, FALSE, nullptr), CreateEvent(nullptr, FALSE, FALSE, nullptr),
                        CreateEvent(nullptr, TRUE, FALSE, nullptr)};
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 20), WAIT_TIMEOUT);
    SetEvent(events[2]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1); // lowest index first
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2); // the auto one was consumed
    // Waiting for all three fails here: event 2 is still set, but 0 was never set and 1 was
    // consumed above.
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 20), WAIT_TIMEOUT);
    SetEvent(events[0]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_OBJECT_0);
    // The successful wait for all three also consumed the automatic event.
    EXPECT_EQ(WaitForSingleObject(events[1], 0), WAIT_TIMEOUT);
    for (HANDLE h : events)
        CloseHandle(h);
}

TEST(WinThreads, BadHandlesFail)
{
    int notAHandle = 0;
    // The address of an ordinary variable is no handle; the wait must report that instead of
    // timing out.
    EXPECT_EQ(WaitForSingleObject(&notAHandle, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(SetEvent(nullptr));
    EXPECT_FALSE(CloseHandle(&notAHandle));
    HANDLE h = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    EXPECT_TRUE(CloseHandle(h));
    // Closing the same handle twice must fail the second time.
    EXPECT_FALSE(CloseHandle(h));
}

TEST(WinThreads, CriticalSectionIsReentrantAndExcludesOthers)
{
    CCriticalSection cs;
    ASSERT_TRUE(cs.Lock());
    ASSERT_TRUE(cs.Lock()); // the owner enters again
    struct Args {
        CCriticalSection* cs;
        // -1 means the thread never got to its answer, 0 that the lock was refused, 1 that it was
        // obtained.
        std::atomic<int> got{-1};
    } args{&cs};
    HANDLE hThread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* a = static_cast<Args*>(p);
            // The main thread holds the section throughout, so this try must give up after 30 ms.
            a->got = a->cs->Lock(30) ? 1 : 0;
            if (a->got)
                a->cs->Unlock();
            return 0;
        },
        &args, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(hThread, 5000), WAIT_OBJECT_0);
    CloseHandle(hThread);
    EXPECT_EQ(args.got, 0);
    // Each of the two successful Locks needs its own Unlock before another thread could enter.
    cs.Unlock();
    cs.Unlock();

    CRITICAL_SECTION raw;
    InitializeCriticalSection(&raw);
    EnterCriticalSection(&raw);
    // Even the try variant lets the owning thread in again, which then takes two leaves.
    EXPECT_TRUE(TryEnterCriticalSection(&raw));
    LeaveCriticalSection(&raw);
    LeaveCriticalSection(&raw);
    DeleteCriticalSection(&raw);

    {
        CSingleLock lock(&cs, TRUE);
        EXPECT_TRUE(lock.IsLocked());
    }
    EXPECT_TRUE(cs.Lock(0));
    cs.Unlock();
}

TEST(WinThreads, CountersAdvance)
{
    LARGE_INTEGER f{}, a{}, b{};
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    // At this frequency one count is one nanosecond.
    EXPECT_EQ(f.QuadPart, 1000000000LL);
    QueryPerformanceCounter(&a);
    const DWORD t0 = GetTickCount();
    Sleep(20);
    QueryPerformanceCounter(&b);
    // 19,000,000 counts are 19 ms, one less than the sleep, to allow for rounding.
    EXPECT_GE(b.QuadPart - a.QuadPart, 19000000LL);
    EXPECT_GE(GetTickCount() - t0, 19u);
}
