#include "platform/ui/CPathLookUp.h"

#include "platform/ui/CPathLookUpTestSeam.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>

using Clock = std::chrono::steady_clock;

struct CPathLookUp::State {
    std::function<void()> fnWork; // until started
    std::string strKey;
    Clock::time_point asked;
    bool bStarted = false;
    bool bAnswered = false;
    bool bRefused = false; // the system gave no thread
    bool bWaitedFor = true; // its asker still waits for it: it holds a turn while it runs
};

namespace {

// Plain and trivially destroyed, so that a thread returning during the process's exit finds it.
std::atomic<int> g_nRunning{0};

// The look-ups asked for and not answered, and the keys running. Never destroyed, for the same
// reason; one mutex guards it and every State.
struct Turns {
    std::mutex mutex;
    std::set<std::string> keys;                               // of the look-ups running
    std::vector<std::shared_ptr<CPathLookUp::State>> running; // started, not answered
    std::deque<std::shared_ptr<CPathLookUp::State>> waiting;  // for a turn or their key, in the order asked
    AfxLookUpClock fnNow;                                     // empty: the steady clock
    std::function<void(const std::string&)> fnStep;           // the tests' step
};

Turns& TheTurns()
{
    static auto* pTurns = new Turns;
    return *pTurns;
}

Clock::time_point Now(const Turns& turns) { return turns.fnNow ? turns.fnNow() : Clock::now(); }

void Run(const std::shared_ptr<CPathLookUp::State>& pState, std::function<void()> fnWork);

// Starts those waiting, in the order asked, whose key no look-up running holds, while fewer than
// kAfxLookUpsAtOnce that someone waits for run: one left behind holds no turn. Called with the
// mutex held.
void StartWaiting(Turns& turns)
{
    auto nWaitedFor = std::count_if(turns.running.begin(), turns.running.end(),
                                    [](const auto& pState) { return pState->bWaitedFor; });
    for (auto it = turns.waiting.begin(); it != turns.waiting.end() && nWaitedFor < kAfxLookUpsAtOnce;) {
        std::shared_ptr<CPathLookUp::State> pState = *it;
        if (!pState->strKey.empty() && !turns.keys.insert(pState->strKey).second) {
            ++it; // its path's look-up still runs: this one starts once that one ends
            continue;
        }
        it = turns.waiting.erase(it);
        pState->bStarted = true;
        turns.running.push_back(pState);
        nWaitedFor += pState->bWaitedFor ? 1 : 0;
        Run(pState, std::move(pState->fnWork));
        if (pState->bRefused)
            it = turns.waiting.begin(); // its key was given back: one behind it may start
    }
}

// The end of a look-up's thread: answered, its key free, its turn given to one waiting.
void Answered(const std::shared_ptr<CPathLookUp::State>& pState)
{
    Turns& turns = TheTurns();
    const std::lock_guard lock(turns.mutex);
    // Free before answered: a caller that sees the answer may look the same path up again.
    if (!pState->strKey.empty())
        turns.keys.erase(pState->strKey);
    pState->bAnswered = true;
    std::erase(turns.running, pState);
    g_nRunning.fetch_sub(1);
    StartWaiting(turns);
}

// Starts the look-up's thread. Called with the mutex held.
void Run(const std::shared_ptr<CPathLookUp::State>& pState, std::function<void()> fnWork)
{
    Turns& turns = TheTurns();
    g_nRunning.fetch_add(1);
    // The session's signals are taken by the other threads: one left behind on a mount may never
    // run its handler.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        std::thread([pState, fn = std::move(fnWork), fnStep = turns.fnStep] {
            // A look-up that throws has answered nothing: its caller finds no result, and the
            // exception does not end the program from a thread no one joins.
            try {
                if (fnStep)
                    fnStep(pState->strKey);
                fn();
            } catch (...) {
            }
            Answered(pState);
        }).detach();
    } catch (const std::system_error&) {
        g_nRunning.fetch_sub(1);
        std::erase(turns.running, pState);
        if (!pState->strKey.empty())
            turns.keys.erase(pState->strKey);
        pState->bRefused = true;
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// Tells its asker no more is waited for: its turn goes to one waiting.
void LetGo(CPathLookUp::State& state)
{
    Turns& turns = TheTurns();
    const std::lock_guard lock(turns.mutex);
    if (std::exchange(state.bWaitedFor, false))
        StartWaiting(turns);
}

} // namespace

void AfxSetLookUpClock(AfxLookUpClock fnNow)
{
    Turns& turns = TheTurns();
    const std::lock_guard lock(turns.mutex);
    turns.fnNow = std::move(fnNow);
}

void AfxSetLookUpStep(std::function<void(const std::string& strKey)> fnStep)
{
    Turns& turns = TheTurns();
    const std::lock_guard lock(turns.mutex);
    turns.fnStep = std::move(fnStep);
}

CPathLookUp::CPathLookUp(std::function<void()> fnWork, std::string strKey) : m_pState(std::make_shared<State>())
{
    Turns& turns = TheTurns();
    const std::lock_guard lock(turns.mutex);
    m_pState->asked = Now(turns);
    m_pState->strKey = std::move(strKey);
    m_pState->fnWork = std::move(fnWork);
    turns.waiting.push_back(m_pState);
    StartWaiting(turns);
}

CPathLookUp::~CPathLookUp() { LetGo(*m_pState); }

int CPathLookUp::Running() { return g_nRunning.load(); }

bool CPathLookUp::IsAnswered() const
{
    Turns& turns = TheTurns();
    const std::lock_guard lock(turns.mutex);
    return m_pState->bAnswered;
}

bool CPathLookUp::IsRefused() const
{
    Turns& turns = TheTurns();
    const std::lock_guard lock(turns.mutex);
    return m_pState->bRefused;
}

Clock::duration CPathLookUp::Ran() const
{
    Turns& turns = TheTurns();
    const std::lock_guard lock(turns.mutex);
    return Now(turns) - m_pState->asked;
}

bool CPathLookUp::IsOverdue() const
{
    bool bOverdue = false;
    {
        Turns& turns = TheTurns();
        const std::lock_guard lock(turns.mutex);
        bOverdue = !m_pState->bAnswered && (m_pState->bRefused || Now(turns) - m_pState->asked >= kAfxLookUpAnswer);
    }
    if (bOverdue)
        LetGo(*m_pState); // its asker goes on without it
    return bOverdue;
}
