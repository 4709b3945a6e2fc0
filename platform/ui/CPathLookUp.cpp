#include "platform/ui/CPathLookUp.h"

#include "platform/ui/CSessionEnd.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include <pthread.h>

namespace {

// Threads left behind on a mount that does not answer are not started without end: past this
// many still running, a look-up is not started and never answers.
constexpr int kMostRunning = 32;
// How often a waiting caller looks whether the work has returned: the thread never reaches into
// the user interface, which may be gone by the time it returns.
constexpr int kPollMs = 10;

// Plain and trivially destroyed, so that a thread returning during the process's exit finds it.
std::atomic<int> g_nRunning{0};

// The keys of the look-ups running. Never destroyed, for the same reason.
struct RunningKeys {
    std::mutex mutex;
    std::set<std::string> keys;
};

RunningKeys& KeysRunning()
{
    static auto* pRunning = new RunningKeys;
    return *pRunning;
}

// Takes the key for a look-up about to start; false when one of that key runs.
bool TakeKey(const std::string& strKey)
{
    if (strKey.empty())
        return true;
    RunningKeys& running = KeysRunning();
    const std::lock_guard lock(running.mutex);
    return running.keys.insert(strKey).second;
}

void GiveKeyBack(const std::string& strKey)
{
    if (strKey.empty())
        return;
    RunningKeys& running = KeysRunning();
    const std::lock_guard lock(running.mutex);
    running.keys.erase(strKey);
}

} // namespace

struct CPathLookUp::State {
    std::mutex mutex;
    bool bAnswered = false;
    bool bStarted = false;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

CPathLookUp::CPathLookUp(std::function<void()> fnWork, std::string strKey) : m_pState(std::make_shared<State>())
{
    if (!TakeKey(strKey))
        return;
    if (g_nRunning.fetch_add(1) >= kMostRunning) {
        g_nRunning.fetch_sub(1);
        GiveKeyBack(strKey);
        return;
    }
    // The session's signals are taken by the other threads: one left behind on a mount may never
    // run its handler.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        std::thread([pState = m_pState, fn = std::move(fnWork), strKey] {
            // A look-up that throws has answered nothing: its caller finds no result, and the
            // exception does not end the program from a thread no one joins.
            try {
                fn();
            } catch (...) {
            }
            // Free before answered: a caller that sees the answer may look the same path up again.
            GiveKeyBack(strKey);
            const std::lock_guard lock(pState->mutex);
            pState->bAnswered = true;
            g_nRunning.fetch_sub(1);
        }).detach();
        const std::lock_guard lock(m_pState->mutex);
        m_pState->bStarted = true;
    } catch (const std::system_error&) {
        g_nRunning.fetch_sub(1);
        GiveKeyBack(strKey);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

CPathLookUp::~CPathLookUp() = default;

int CPathLookUp::Running() { return g_nRunning.load(); }

bool CPathLookUp::IsAnswered() const
{
    const std::lock_guard lock(m_pState->mutex);
    return m_pState->bAnswered;
}

bool CPathLookUp::IsOverdue() const
{
    const std::lock_guard lock(m_pState->mutex);
    return !m_pState->bAnswered &&
           (!m_pState->bStarted || std::chrono::steady_clock::now() - m_pState->started >= kAfxLookUpAnswer);
}

bool CPathLookUp::Wait() const
{
    if (IsAnswered() || QCoreApplication::instance() == nullptr)
        return IsAnswered();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (IsAnswered() || IsOverdue() || CSessionEnd::IsEnding())
            loop.quit();
    });
    poll.start(kPollMs);
    // The session's end makes every loop leave, this one included.
    if (!CSessionEnd::IsEnding())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return IsAnswered();
}
