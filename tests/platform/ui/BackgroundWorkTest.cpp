// Work behind the window at the program's exit: a work that does not end in time is left behind
// and what it holds is never freed on its thread; the stops of work a caller waits for itself run
// too.

#include "platform/ui/BackgroundWork.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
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
