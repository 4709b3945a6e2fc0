#include "platform/ui/CPathLookUp.h"

#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CPathLookUpInput.h"
#include "platform/ui/CPathLookUpTestSeam.h"
#include "platform/ui/CSessionEnd.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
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

// How often a waiting caller looks whether the work has returned: the thread never reaches into
// the user interface, which may be gone by the time it returns.
constexpr int kPollMs = 10;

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

QString Tr(const char* pszEnglish) { return QString::fromUtf8(static_cast<LPCTSTR>(LaGetStr(pszEnglish))); }

// What a wait shows once its look-up has run kAfxLookUpShown: a line at the foot of the dialog
// naming what it waits for, and the busy cursor; both go with the wait, and so does the height
// the line added to the dialog, unless the user has sized the dialog meanwhile.
class CWaitShown {
public:
    CWaitShown(QWidget* pDialog, const std::string& strWhat) : m_pDialog(pDialog)
    {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        if (pDialog == nullptr)
            return;
        m_before = pDialog->size();
        m_pLine = new QLabel(pDialog);
        m_pLine->setObjectName(QStringLiteral("kp_lookup_wait"));
        m_pLine->setTextFormat(Qt::PlainText);
        m_pLine->setWordWrap(true);
        // A long path is shortened in its middle, keeping the folder's own name, to the dialog's
        // width: it never widens the dialog, and the words around it wrap.
        const QString what = QFile::decodeName(QByteArray::fromStdString(strWhat));
        const int width = std::max(pDialog->width() - 4 * m_pLine->fontMetrics().averageCharWidth(), 80);
        m_pLine->setText(Tr("Waiting for %1 to answer. Cancel or Esc stops waiting.")
                             .arg(m_pLine->fontMetrics().elidedText(what, Qt::ElideMiddle, width)));
        m_pLine->setToolTip(what);
        if (auto* pGrid = qobject_cast<QGridLayout*>(pDialog->layout()))
            pGrid->addWidget(m_pLine, pGrid->rowCount(), 0, 1, pGrid->columnCount());
        else if (auto* pBox = qobject_cast<QBoxLayout*>(pDialog->layout()))
            pBox->addWidget(m_pLine);
        else
            m_pLine->setGeometry(8, pDialog->height() - m_pLine->heightForWidth(width) - 4, width,
                                 m_pLine->heightForWidth(width));
        m_pLine->show();
        if (pDialog->layout() != nullptr)
            pDialog->layout()->activate();
        m_grown = pDialog->size();
    }
    ~CWaitShown()
    {
        delete m_pLine.data();
        if (!m_pDialog.isNull() && m_grown != m_before && m_pDialog->size() == m_grown) {
            // The line's room leaves the dialog's least size first, which would hold it otherwise.
            if (m_pDialog->layout() != nullptr)
                m_pDialog->layout()->activate();
            m_pDialog->resize(m_before);
        }
        QApplication::restoreOverrideCursor();
    }
    CWaitShown(const CWaitShown&) = delete;
    CWaitShown& operator=(const CWaitShown&) = delete;

private:
    QPointer<QWidget> m_pDialog;
    QPointer<QLabel> m_pLine;
    QSize m_before;
    QSize m_grown;
};

// The user's input is held while the wait lasts.
class CInputHeld {
public:
    explicit CInputHeld(QWidget* pDialog) { CPathLookUpInput::Begin(pDialog); }
    ~CInputHeld() { CPathLookUpInput::End(); }
    CInputHeld(const CInputHeld&) = delete;
    CInputHeld& operator=(const CInputHeld&) = delete;
};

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

bool CPathLookUp::Wait(QWidget* pDialog, const std::string& strWhat) const
{
    auto state = [this] {
        Turns& turns = TheTurns();
        const std::lock_guard lock(turns.mutex);
        return std::make_tuple(m_pState->bAnswered, m_pState->bRefused, Now(turns) - m_pState->asked);
    };
    if (auto [bAnswered, bRefused, ran] = state(); bAnswered || bRefused || QCoreApplication::instance() == nullptr)
        return IsAnswered();
    // Waited for as long as the user waits: the dialog's end or the session's ends the wait.
    const QPointer<QWidget> pShownIn(pDialog);
    const bool bDialogShown = pDialog != nullptr && pDialog->isVisible();
    QEventLoop loop;
    QTimer poll;
    std::optional<CWaitShown> shown;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const auto [bAnswered, bRefused, ran] = state();
        const bool bDialogEnded = bDialogShown && (pShownIn.isNull() || !pShownIn->isVisible());
        if (bAnswered || bRefused || bDialogEnded || CSessionEnd::IsEnding())
            loop.quit();
        else if (!shown && ran >= kAfxLookUpShown)
            shown.emplace(pShownIn.data(), strWhat);
    });
    poll.start(kPollMs);
    {
        const CInputHeld held(pDialog);
        // The session's end makes every loop leave, this one included.
        if (!CSessionEnd::IsEnding())
            loop.exec();
        shown.reset();
    }
    return IsAnswered();
}
