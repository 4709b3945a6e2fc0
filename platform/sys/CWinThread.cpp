/*
 * Runs a function on a new thread and returns its result as the thread's exit code. A suspended
 * start creates no thread, only sets a flag; ResumeThread then creates it. Both starts hold the
 * mutex that Run must pass first.
 */
#include "platform/sys/CWinThread.h"

IMPLEMENT_DYNAMIC(CWinThread, CObject)

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam)
{}

CWinThread::~CWinThread()
{
    if (m_hThread)
        ::CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags)
{
    if (m_hThread || !m_pfnThreadProc)
        return FALSE;
    if (dwCreateFlags & CREATE_SUSPENDED) {
        m_bSuspended = true;
        return TRUE;
    }
    std::lock_guard lock(m_startMutex);
    m_hThread = ::CreateThread(nullptr, 0, &CWinThread::Run, this, 0, &m_nThreadID);
    return m_hThread != nullptr;
}

DWORD CWinThread::ResumeThread()
{
    if (!m_bSuspended)
        return 0;
    // Cleared so that a second call returns 0 and starts no second thread.
    m_bSuspended = false;
    std::lock_guard lock(m_startMutex);
    m_hThread = ::CreateThread(nullptr, 0, &CWinThread::Run, this, 0, &m_nThreadID);
    return 1;
}

DWORD WINAPI CWinThread::Run(LPVOID self)
{
    auto* thread = static_cast<CWinThread*>(self);
    {
        // Released before the thread function runs, since the delete below must not destroy a
        // locked mutex.
        std::lock_guard wait(thread->m_startMutex);
    }
    // Kept in a local because the object may be gone by the return.
    const UINT code = thread->m_pfnThreadProc(thread->m_pThreadParams);
    if (thread->m_bAutoDelete)
        delete thread;
    return code;
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int /*nPriority*/, UINT /*nStackSize*/,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES)
{
    auto* thread = new CWinThread(pfnThreadProc, pParam);
    if (!thread->CreateThread(dwCreateFlags)) {
        delete thread;
        return nullptr;
    }
    return thread;
}
