#include "platform/ui/CPathLookUp.h"

#include "platform/ui/CPathLookUpTestSeam.h"
#include "platform/ui/CSessionEnd.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>

using Clock = std::chrono::steady_clock;

struct CPathLookUp::State {
    std::function<void()> fnWork; // until started
    std::string strKey;
    Clock::time_point asked;
    bool bStarted = false;
    bool bAnswered = false;
    bool bRefused = false; // its key ran already, or the system gave no thread
};

namespace {

// How often a waiting caller looks whether the work has returned: the thread never reaches into
// the user interface, which may be gone by the time it returns.
constexpr int kPollMs = 10;

// The user's input while a look-up is waited for is dropped, as a busy window's is: all but the
// close of the dialog in front (its window manager's close box), which closes it at once, so that
// its caller learns it was closed when the look-up returns. Held back instead, the close would come
// after the answer, and the dialog would go on to print or save what the user had closed.
class CInputDropped : public QObject {
public:
    CInputDropped() { QCoreApplication::instance()->installEventFilter(this); }
    CInputDropped(const CInputDropped&) = delete;
    CInputDropped& operator=(const CInputDropped&) = delete;

protected:
    bool eventFilter(QObject* pReceiver, QEvent* pEvent) override
    {
        static constexpr QEvent::Type kInput[] = {
            QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::Wheel,
            QEvent::KeyPress,         QEvent::KeyRelease,         QEvent::ShortcutOverride,    QEvent::Shortcut,
            QEvent::ContextMenu,      QEvent::InputMethod,        QEvent::TouchBegin,          QEvent::TouchUpdate,
            QEvent::TouchEnd,         QEvent::TabletPress,        QEvent::TabletRelease,
        };
        if (!pEvent->spontaneous()) // the program's own
            return false;
        if (pEvent->type() == QEvent::Close) {
            const QWidget* pModal = QApplication::activeModalWidget();
            return pModal == nullptr || (pReceiver != pModal && pReceiver != pModal->windowHandle());
        }
        return std::find(std::begin(kInput), std::end(kInput), pEvent->type()) != std::end(kInput);
    }
};

// Plain and trivially destroyed, so that a thread returning during the process's exit finds it.
std::atomic<int> g_nRunning{0};

// The look-ups asked for and not answered, and the keys they hold. Never destroyed, for the same
// reason; one mutex guards it and every State.
struct Turns {
    std::mutex mutex;
    std::set<std::string> keys;
    std::vector<std::shared_ptr<CPathLookUp::State>> running; // started, not answered
    std::deque<std::shared_ptr<CPathLookUp::State>> waiting;  // for a turn, in the order asked
    AfxLookUpClock fnNow;                                     // empty: the steady clock
    std::function<void(const std::string&)> fnStep;           // the tests' step
};

Turns& TheTurns()
{
    static auto* pTurns = new Turns;
    return *pTurns;
}

Clock::time_point Now(const Turns& turns) { return turns.fnNow ? turns.fnNow() : Clock::now(); }

bool IsGivenUp(const CPathLookUp::State& state, Clock::time_point now)
{
    return !state.bAnswered && (state.bRefused || now - state.asked >= kAfxLookUpAnswer);
}

void Run(const std::shared_ptr<CPathLookUp::State>& pState, std::function<void()> fnWork);

// Starts those waiting while fewer than kAfxLookUpsAtOnce look-ups not given up run: one left
// behind on a mount that stopped answering holds no turn. Called with the mutex held.
void StartWaiting(Turns& turns)
{
    const Clock::time_point now = Now(turns);
    auto young = std::count_if(turns.running.begin(), turns.running.end(),
                               [now](const auto& pState) { return !IsGivenUp(*pState, now); });
    while (!turns.waiting.empty() && young < kAfxLookUpsAtOnce) {
        std::shared_ptr<CPathLookUp::State> pState = std::move(turns.waiting.front());
        turns.waiting.pop_front();
        pState->bStarted = true;
        turns.running.push_back(pState);
        ++young;
        Run(pState, std::move(pState->fnWork));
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
    if (!m_pState->strKey.empty() && !turns.keys.insert(m_pState->strKey).second) {
        m_pState->strKey.clear(); // not this one's to give back
        m_pState->bRefused = true;
        return;
    }
    m_pState->fnWork = std::move(fnWork);
    turns.waiting.push_back(m_pState);
    StartWaiting(turns);
}

CPathLookUp::~CPathLookUp() = default;

int CPathLookUp::Running() { return g_nRunning.load(); }

bool CPathLookUp::IsAnswered() const
{
    Turns& turns = TheTurns();
    const std::lock_guard lock(turns.mutex);
    StartWaiting(turns); // a turn freed by one given up meanwhile
    return m_pState->bAnswered;
}

bool CPathLookUp::IsOverdue() const
{
    Turns& turns = TheTurns();
    const std::lock_guard lock(turns.mutex);
    StartWaiting(turns);
    return IsGivenUp(*m_pState, Now(turns));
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
    const CInputDropped dropped;
    // The session's end makes every loop leave, this one included.
    if (!CSessionEnd::IsEnding())
        loop.exec();
    return IsAnswered();
}
