#pragma once

/// The kernel calls the program uses for threads, events, waits, critical sections, time and the
/// thread's last error, over the C++ thread library. Handles from CreateThread and CreateEvent are
/// reference-counted: CloseHandle drops the caller's reference, and a running thread keeps its own
/// until it ends, so a thread may outlive every handle to it. Thread termination from outside,
/// named objects and security attributes are left out.

#include "platform/core/WinTypes.h"

#include <condition_variable>
#include <mutex>
#include <thread>

using LPTHREAD_START_ROUTINE = DWORD(WINAPI*)(LPVOID lpThreadParameter);
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD CREATE_SUSPENDED = 0x00000004;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;

/// Starts a thread running the routine with the parameter (stack size and security are ignored;
/// CREATE_SUSPENDED is not supported and fails). Returns a handle that is signalled when the thread
/// ends, or nullptr.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, std::size_t dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                    LPDWORD lpThreadId);
/// STILL_ACTIVE while the thread runs, then its routine's result.
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
DWORD GetCurrentThreadId();

/// An event: manual reset stays signalled until ResetEvent; automatic reset releases one waiter
/// and clears itself. The name must be null.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState, LPCTSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);
/// Releases the waiters present (all, or one for automatic reset) and leaves the event clear.
BOOL PulseEvent(HANDLE hEvent);
BOOL CloseHandle(HANDLE hObject);

/// WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT after the given milliseconds (INFINITE: no limit),
/// WAIT_FAILED for a bad handle.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
/// WAIT_OBJECT_0 + index of the first signalled handle, or, with bWaitAll, WAIT_OBJECT_0 once all
/// are signalled together; WAIT_TIMEOUT or WAIT_FAILED as above.
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds);

void Sleep(DWORD dwMilliseconds);
/// Milliseconds of a steady clock; wraps after 49.7 days as on Windows.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
/// A steady counter in nanoseconds; the frequency is 1,000,000,000.
BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);

/// The calling thread's last-error value.
DWORD GetLastError();
void SetLastError(DWORD dwErrCode);

/// A re-entrant lock: the owning thread may enter it again and must leave it as often.
struct CRITICAL_SECTION {
    /// TRUE when entered within the milliseconds (INFINITE: no limit).
    BOOL Enter(DWORD dwMilliseconds);
    void Leave();

    std::mutex m_mutex;
    std::condition_variable m_released;
    std::thread::id m_owner;
    int m_nCount = 0;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
