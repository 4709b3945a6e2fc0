#pragma once

/// The framework's worker thread: AfxBeginThread runs a function with a parameter on a new thread
/// and returns its CWinThread, whose handle is signalled when the thread ends. With m_bAutoDelete
/// (the default) the object deletes itself when the thread ends, so callers that keep the pointer
/// set m_bAutoDelete to FALSE before resuming a suspended thread, as with the framework. User-
/// interface threads with message loops and thread priorities are left out.

#include "platform/core/CObject.h"
#include "platform/core/WinTypes.h"
#include "platform/sys/WinThreads.h"

#include <mutex>

using AFX_THREADPROC = UINT (*)(LPVOID pParam);

constexpr int THREAD_PRIORITY_NORMAL = 0;

class CWinThread : public CObject {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~CWinThread() override;

    /// Starts the thread; FALSE when it could not be started.
    BOOL CreateThread(DWORD dwCreateFlags = 0);
    /// Starts a thread created suspended; returns the previous suspend count.
    DWORD ResumeThread();

    operator HANDLE() const { return m_hThread; }

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;

private:
    static DWORD WINAPI Run(LPVOID self);

    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;
    bool m_bSuspended = false;
    std::mutex m_startMutex; // held while the handle is stored, so the thread cannot delete us first
};

/// Starts pfnThreadProc(pParam) on a new thread (CREATE_SUSPENDED defers the start until
/// ResumeThread); nullptr when no thread could be started.
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
