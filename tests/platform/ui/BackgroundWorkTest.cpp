// Work behind the window: the grace that a work which asks to end soon is given before it is
// stopped; at the program's exit, a work that does not end in time is left behind and what it holds
// is never freed on its thread; the stops of work a caller waits for itself run too.

#include "platform/ui/BackgroundWork.h"
#include "platform/ui/BackgroundWorkTestSeam.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

// A flag one thread raises and another waits for.
class CSignal {
public:
    void Raise()
    {
        const std::lock_guard lock(m_mutex);
        m_bRaised = true;
        m_raised.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_raised.wait(lock, [this] { return m_bRaised; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_raised;
    bool m_bRaised = false;
};

// Raises its signal when the thread that made it ends: by then everything the thread's function
// held has been released.
struct CThreadEnd {
    CSignal* pEnded = nullptr;
    ~CThreadEnd()
    {
        if (pEnded != nullptr)
            pEnded->Raise();
    }
};

// Notes the thread that destroys it.
struct CProbe {
    std::optional<std::thread::id>* pDestroyedOn;
    ~CProbe() { *pDestroyedOn = std::this_thread::get_id(); }
};

} // namespace

TEST(BackgroundWorkTest, AWorkLeftBehindAtTheExitIsNeverFreedOnItsThread)
{
    // Leaked on purpose: the work's state, which the probe belongs to, is never freed.
    auto* pDestroyedOn = new std::optional<std::thread::id>;
    CSignal release;
    CSignal ended;
    std::thread::id worker;
    {
        auto pProbe = std::make_shared<CProbe>(CProbe{pDestroyedOn});
        AfxBackgroundWork work;
        work.fnWork = [&] {
            thread_local CThreadEnd threadEnd;
            threadEnd.pEnded = &ended;
            worker = std::this_thread::get_id();
            release.Wait(); // deaf to the exit's stop
        };
        work.fnDone = [pProbe](bool) {};
        ASSERT_TRUE(AfxStartBackgroundWork(std::move(work)));
    }
    AfxStopBackgroundWork(); // the exit: it waits its bound, then leaves the work behind
    EXPECT_FALSE(AfxBackgroundWorkRunning());
    release.Raise();
    ended.Wait();
    EXPECT_NE(*pDestroyedOn, std::optional(worker)) << "the work's window objects went on its own thread";
}

TEST(BackgroundWorkTest, TheExitRunsTheStopsOfWorkItsCallerWaitsFor)
{
    int nStops = 0;
    {
        const CBackgroundExitStop stop([&] { ++nStops; });
        AfxStopBackgroundWork();
        EXPECT_EQ(nStops, 1);
    }
    AfxStopBackgroundWork();
    EXPECT_EQ(nStops, 1) << "a stop ran after its owner was gone";
}

TEST(BackgroundWorkTest, AWorkIsStoppedOnlyOnceItHasAskedToEndSoonWithoutABreakForTheGrace)
{
    // What fnEndSoon answers at each poll ('T' TRUE, 'F' FALSE), one poll every half second of a
    // clock the test steps, and the poll at which the work is asked to stop (-1: never). The grace
    // is 2.5 s: five steps.
    struct Case {
        const char* name;
        std::string answers;
        int nStoppedAt;
    };
    static_assert(kAfxBackgroundGraceMs == 2500);
    const Case cases[] = {
        {"TRUE from the first poll on: stopped once the grace has passed", "TTTTTTTT", 5},
        {"FALSE throughout: never stopped", "FFFFFFFFFFFF", -1},
        {"TRUE from the third poll on: the grace runs from there", "FFTTTTTTTT", 7},
        {"a FALSE within the grace starts it anew at the next TRUE", "TTTTFTTTTTTT", 10},
        {"a FALSE at the grace's last poll still starts it anew", "TTTTTF", -1},
        {"TRUE and FALSE by turns: never stopped", "TFTFTFTFTFTFTF", -1},
        {"two TRUEs between FALSEs, again and again: never stopped", "TTFTTFTTFTTFTTF", -1},
    };
    auto now = std::chrono::steady_clock::now();
    AfxSetBackgroundWorkClock([&now] { return now; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSignal stopped;
        std::size_t nPoll = 0;
        int nStoppedAt = -1;
        AfxBackgroundWork work;
        work.fnWork = [&stopped] { stopped.Wait(); };
        work.fnStop = [&] {
            if (nStoppedAt < 0)
                nStoppedAt = static_cast<int>(nPoll);
            stopped.Raise();
        };
        work.fnEndSoon = [&] { return c.answers[nPoll] == 'T' ? TRUE : FALSE; };
        ASSERT_TRUE(AfxStartBackgroundWork(std::move(work)));
        for (nPoll = 0; nPoll < c.answers.size() && nStoppedAt < 0; ++nPoll) {
            AfxPollBackgroundWork();
            now += std::chrono::milliseconds(500);
        }
        EXPECT_EQ(nStoppedAt, c.nStoppedAt);
        stopped.Raise();
        // The work's end comes back through the event loop; the deadline is for a hang only.
        const QDeadlineTimer deadline(std::chrono::minutes(1));
        while (AfxBackgroundWorkRunning() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_FALSE(AfxBackgroundWorkRunning());
    }
    AfxSetBackgroundWorkClock({});
}
