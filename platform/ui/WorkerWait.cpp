#include "platform/ui/WorkerWait.h"

#include "platform/sys/CWinThread.h"
#include "platform/ui/CWnd.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <atomic>
#include <exception>
#include <memory>
#include <vector>

namespace {

struct WorkerJob {
    const std::function<void()>* pWork = nullptr;
    std::exception_ptr error;
    std::atomic<bool> bDone{false};
    QObject* pWaker = nullptr;
};

UINT RunJob(LPVOID pParam)
{
    auto* job = static_cast<WorkerJob*>(pParam);
    try {
        (*job->pWork)();
    } catch (...) {
        job->error = std::current_exception();
    }
    job->bDone = true;
    // Wakes the waiting thread's dispatcher; the waker outlives this call, as the waiting side
    // joins the thread before the waker goes.
    QMetaObject::invokeMethod(job->pWaker, [] {}, Qt::QueuedConnection);
    return 0;
}

// Disables the waiting window and its owner for the wait; enables again only those it disabled
// and only while they still exist.
class CInputHold {
public:
    explicit CInputHold(CWnd* pWaiting)
    {
        for (CWnd* p = pWaiting; p != nullptr && m_held.size() < 2; p = p->GetOwner()) {
            if (::IsWindow(p->m_hWnd) && p->IsWindowEnabled()) {
                m_held.push_back(p->m_hWnd);
                p->EnableWindow(FALSE);
            }
            if (p->GetStyle() & WS_CHILD)
                break; // a child's owner is its parent window, held by the modal state already
        }
    }
    ~CInputHold()
    {
        for (auto it = m_held.rbegin(); it != m_held.rend(); ++it)
            if (::IsWindow(*it))
                if (CWnd* p = CWnd::FromHandle(*it))
                    p->EnableWindow(TRUE);
    }
    CInputHold(const CInputHold&) = delete;
    CInputHold& operator=(const CInputHold&) = delete;

private:
    std::vector<HWND> m_held;
};

} // namespace

void AfxRunWorkWhileDispatching(CWnd* pWaiting, const std::function<void()>& fnWork)
{
    if (!fnWork)
        return;
    QObject waker;
    WorkerJob job;
    job.pWork = &fnWork;
    job.pWaker = &waker;
    CWinThread* pThread = AfxBeginThread(&RunJob, &job, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (pThread == nullptr) {
        fnWork();
        return;
    }
    pThread->m_bAutoDelete = FALSE;
    std::unique_ptr<CWinThread> thread(pThread);
    thread->ResumeThread();
    if (thread->m_hThread == nullptr) {
        fnWork();
        return;
    }
    {
        CInputHold hold(pWaiting);
        // Not a nested event loop's exec: that returns at once after the application was told to
        // quit, which would spin here without dispatching anything.
        while (!job.bDone)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ::WaitForSingleObject(thread->m_hThread, INFINITE);
    }
    if (job.error)
        std::rethrow_exception(job.error);
}
