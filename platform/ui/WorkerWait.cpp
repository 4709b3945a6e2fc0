#include "platform/ui/WorkerWait.h"

#include "platform/sys/CWinThread.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/QtBridge.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QWidget>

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
    QMetaObject::invokeMethod(
        job->pWaker, [] {}, Qt::QueuedConnection);
    return 0;
}

// Disables the waiting window and, unless a modal state holds it off already, its owner; enables
// again only those it disabled and only while they still exist.
class CInputHold {
public:
    explicit CInputHold(CWnd* pWaiting)
    {
        if (pWaiting == nullptr || !Hold(pWaiting))
            return;
        // A modal window's owner takes no input anyway; disabling it too would grey it all over.
        const QWidget* w = AfxGetWidget(pWaiting);
        if (w != nullptr && !w->window()->isModal())
            if (CWnd* pOwner = pWaiting->GetOwner())
                Hold(pOwner);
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
    // FALSE when the window is gone.
    bool Hold(CWnd* p)
    {
        if (!::IsWindow(p->m_hWnd))
            return false;
        if (p->IsWindowEnabled()) {
            m_held.push_back(p->m_hWnd);
            p->EnableWindow(FALSE);
        }
        return true;
    }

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
