#include "platform/ui/WorkerWait.h"

#include "platform/sys/CWinThread.h"
#include "platform/ui/CSessionEnd.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/QtBridge.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

namespace {

UINT RunBody(LPVOID pParam)
{
    (*static_cast<const std::function<void()>*>(pParam))();
    return 0;
}

// The window layer's own thread, which nothing outside stops.
class COwnThread {
public:
    bool Start(std::function<void()> fnBody)
    {
        m_body = std::move(fnBody);
        CWinThread* pThread = AfxBeginThread(&RunBody, &m_body, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        if (pThread == nullptr)
            return false;
        pThread->m_bAutoDelete = FALSE;
        m_thread.reset(pThread);
        m_thread->ResumeThread();
        return m_thread->m_hThread != nullptr;
    }
    void Join() { ::WaitForSingleObject(m_thread->m_hThread, INFINITE); }

private:
    std::function<void()> m_body;
    std::unique_ptr<CWinThread> m_thread;
};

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

// Whether the waiting window has closed since the wait began: destroyed, or hidden once shown.
class CCloseWatch {
public:
    explicit CCloseWatch(CWnd* pWaiting)
        : m_hWnd(pWaiting != nullptr ? pWaiting->m_hWnd : nullptr),
          m_bShown(m_hWnd != nullptr && ::IsWindow(m_hWnd) && pWaiting->IsWindowVisible())
    {}
    bool Closed() const
    {
        if (m_hWnd == nullptr)
            return false;
        if (!::IsWindow(m_hWnd))
            return true;
        return m_bShown && !CWnd::FromHandle(m_hWnd)->IsWindowVisible();
    }

private:
    HWND m_hWnd;
    bool m_bShown;
};

} // namespace

void AfxRunWorkWhileDispatching(CWnd* pWaiting, const std::function<void()>& fnWork, const AfxWorkThread& thread)
{
    if (!fnWork)
        return;
    QObject waker;
    std::atomic<bool> bDone{false};
    std::exception_ptr error;
    // The body wakes the waiting thread's dispatcher when it is done; the waker outlives it, as the
    // waiting side joins the thread before the waker goes.
    const auto body = [&] {
        try {
            fnWork();
        } catch (...) {
            error = std::current_exception();
        }
        bDone = true;
        QMetaObject::invokeMethod(
            &waker, [] {}, Qt::QueuedConnection);
    };
    if (!thread.fnStart || !thread.fnStart(body)) {
        fnWork();
        return;
    }
    {
        CInputHold hold(pWaiting);
        const CCloseWatch watch(pWaiting);
        bool bStopAsked = false;
        // The session's end waits for the work within the exit's bound only.
        QTimer leave;
        leave.setSingleShot(true);
        QObject::connect(&leave, &QTimer::timeout, [&bDone] {
            if (!bDone)
                AfxEndLeavingWork();
        });
        // Not a nested event loop's exec: that returns at once after the application was told to
        // quit, which would spin here without dispatching anything.
        while (!bDone) {
            // With the display gone the toolkit's event processing would only end the process.
            if (CSessionEnd::IsDisplayLost())
                break;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // At the session's end the work stops early, as it does for a closed window.
            if (!bStopAsked && thread.fnStop && (watch.Closed() || CSessionEnd::IsEnding())) {
                bStopAsked = true;
                thread.fnStop();
            }
            if (thread.fnStop && CSessionEnd::IsEnding() && !leave.isActive())
                leave.start(kAfxBackgroundStopWaitMs);
        }
        thread.fnJoin();
    }
    if (error)
        std::rethrow_exception(error);
}

void AfxRunWorkWhileDispatching(CWnd* pWaiting, const std::function<void()>& fnWork)
{
    auto own = std::make_shared<COwnThread>();
    const AfxWorkThread thread{[own](std::function<void()> fnBody) { return own->Start(std::move(fnBody)); }, nullptr,
                               [own] { own->Join(); }};
    AfxRunWorkWhileDispatching(pWaiting, fnWork, thread);
}

void AfxEndLeavingWork()
{
    // The exit work may wait for work of its own that does not end: it ends the process from there.
    static bool bEnding = false;
    if (!std::exchange(bEnding, true)) {
        if (CWinApp* pApp = AfxGetApp())
            pApp->EndRun();
        AfxStopBackgroundWork();
    }
    std::fflush(nullptr);
    CSessionEnd::EndBySignal();
    // Nothing is destroyed: the work left behind may still use what it was given.
    std::_Exit(CSessionEnd::IsDisplayLost() ? 1 : 0);
}
