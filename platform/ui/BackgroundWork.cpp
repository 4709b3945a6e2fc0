#include "platform/ui/BackgroundWork.h"
#include "platform/ui/BackgroundWorkTestSeam.h"

#include <QApplication>
#include <QCursor>
#include <QMetaObject>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// One work: what the worker and the user interface thread share. The worker only touches the
// flags under the mutex and posts its end to the application while nobody has left it behind.
struct CWork {
    AfxBackgroundWork work;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable ended;
    bool bEnded = false;
    bool bLeft = false;
    // On the user interface thread: the poll of fnEndSoon and the grace it then gives.
    std::unique_ptr<QTimer> pPoll;
    std::optional<std::chrono::steady_clock::time_point> stopAt;
};

constexpr int kEndSoonPollMs = 100;

struct CWorkList {
    std::vector<std::shared_ptr<CWork>> works;
    std::vector<const std::function<void()>*> exitStops;
    bool bHooked = false;
    bool bProcessEnding = false;
    AfxBackgroundClock fnNow; // empty: the steady clock
};

CWorkList& Works()
{
    static CWorkList list;
    return list;
}

// The works the exit left behind. Never freed: the last reference to a work must not go on its own
// thread, where the window objects it holds (a hold on a frame, say) would be destroyed beside the
// user interface thread, nor at the process's end, while the thread may still use them.
std::vector<std::shared_ptr<CWork>>& LeftBehind()
{
    static auto* pLeft = new std::vector<std::shared_ptr<CWork>>;
    return *pLeft;
}

// Takes the work off the list and gives back the pointer's shape once none runs.
void Forget(const std::shared_ptr<CWork>& pWork)
{
    auto& works = Works().works;
    std::erase(works, pWork);
    pWork->pPoll.reset();
    if (works.empty() && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
        QApplication::restoreOverrideCursor();
}

// On the user interface thread, from the worker's posted end.
void Finish(const std::shared_ptr<CWork>& pWork)
{
    if (!pWork->thread.joinable())
        return; // the exit took it up already
    pWork->thread.join();
    Forget(pWork);
    if (pWork->work.fnDone)
        pWork->work.fnDone(false);
}

// One poll of the work's fnEndSoon: its answer, the grace it starts or ends, and the stop once the
// grace has passed with every answer TRUE. Whether it answered TRUE.
bool PollEndSoon(CWork& work)
{
    if (!work.pPoll || !work.pPoll->isActive())
        return false;
    const auto now = AfxBackgroundWorkNow();
    const bool bEndSoon = work.work.fnEndSoon() != FALSE;
    if (!bEndSoon)
        work.stopAt.reset();
    else if (!work.stopAt)
        work.stopAt = now + std::chrono::milliseconds(kAfxBackgroundGraceMs);
    if (work.stopAt && now >= *work.stopAt) {
        work.pPoll->stop();
        if (work.work.fnStop)
            work.work.fnStop();
    }
    return bEndSoon;
}

void StopAtProcessEnd()
{
    Works().bProcessEnding = true;
    AfxStopBackgroundWork();
}

void Hook()
{
    CWorkList& list = Works();
    if (list.bHooked)
        return;
    list.bHooked = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &AfxStopBackgroundWork);
    std::atexit(&StopAtProcessEnd);
}

} // namespace

BOOL AfxStartBackgroundWork(AfxBackgroundWork work)
{
    if (QCoreApplication::instance() == nullptr || !work.fnWork)
        return FALSE;
    Hook();
    auto pWork = std::make_shared<CWork>();
    pWork->work = std::move(work);
    const auto body = [pWork] {
        pWork->work.fnWork();
        const std::lock_guard lock(pWork->mutex);
        pWork->bEnded = true;
        pWork->ended.notify_all();
        if (!pWork->bLeft)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [pWork] { Finish(pWork); }, Qt::QueuedConnection);
    };
    try {
        pWork->thread = std::thread(body);
    } catch (const std::system_error&) {
        return FALSE;
    }
    if (pWork->work.fnEndSoon) {
        pWork->pPoll = std::make_unique<QTimer>();
        CWork* p = pWork.get();
        QObject::connect(p->pPoll.get(), &QTimer::timeout, [p] { PollEndSoon(*p); });
        pWork->pPoll->start(kEndSoonPollMs);
    }
    // On the list before the cursor reaches the display: a display lost by then ends the process
    // from within that call, and the exit must find the work to stop it.
    const bool bFirst = Works().works.empty();
    Works().works.push_back(std::move(pWork));
    if (bFirst && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
        QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    return TRUE;
}

BOOL AfxBackgroundWorkRunning() { return !Works().works.empty(); }

std::chrono::steady_clock::time_point AfxBackgroundWorkNow()
{
    return Works().fnNow ? Works().fnNow() : std::chrono::steady_clock::now();
}

void AfxSetBackgroundWorkClock(AfxBackgroundClock fnNow) { Works().fnNow = std::move(fnNow); }

int AfxPollBackgroundWork()
{
    int nEndSoon = 0;
    // Copied: a stop may end a work at once.
    for (const auto& pWork : std::vector(Works().works))
        nEndSoon += PollEndSoon(*pWork) ? 1 : 0;
    return nEndSoon;
}

void AfxStopBackgroundWork()
{
    for (const std::function<void()>* pStop : std::vector(Works().exitStops))
        (*pStop)();
    // Copied: a work's end may start or stop others.
    const std::vector<std::shared_ptr<CWork>> works = Works().works;
    for (const auto& pWork : works)
        if (pWork->work.fnStop)
            pWork->work.fnStop();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAfxBackgroundStopWaitMs);
    for (const auto& pWork : works) {
        bool bEnded = false;
        {
            std::unique_lock lock(pWork->mutex);
            bEnded = pWork->ended.wait_until(lock, deadline, [&] { return pWork->bEnded; });
            pWork->bLeft = !bEnded;
        }
        if (bEnded) {
            pWork->thread.join();
        } else {
            pWork->thread.detach();
            LeftBehind().push_back(pWork);
        }
        Forget(pWork);
        if (bEnded && !Works().bProcessEnding && pWork->work.fnDone)
            pWork->work.fnDone(true);
    }
}

CBackgroundExitStop::CBackgroundExitStop(std::function<void()> fnStop) : m_fnStop(std::move(fnStop))
{
    if (QCoreApplication::instance() == nullptr || !m_fnStop)
        return;
    Hook();
    Works().exitStops.push_back(&m_fnStop);
}

CBackgroundExitStop::~CBackgroundExitStop() { std::erase(Works().exitStops, &m_fnStop); }
