#include "platform/ui/CSessionEnd.h"

#include "platform/sys/CProfileStore.h"
#include "platform/ui/CWinApp.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kSignals = {SIGTERM, SIGHUP, SIGINT};

// The signal handler's side: it notes the signal and wakes the user interface thread.
volatile std::sig_atomic_t g_nSignal = 0;
int g_wakeFds[2] = {-1, -1};

// The line naming the kept settings that an end at once would lose, made beforehand for the
// handler, which may only write it: the settings store fills the buffer not in use, then switches.
struct LossLine {
    std::array<char, 4096> text;
    std::size_t nSize;
};
std::array<LossLine, 2> g_lossLines{};
std::atomic<int> g_nLossLine{-1}; // the buffer in use, -1: nothing is kept
static_assert(std::atomic<int>::is_always_lock_free);

void KeepLossLine(const std::string& strLine)
{
    if (strLine.empty()) {
        g_nLossLine.store(-1);
        return;
    }
    const int nNext = g_nLossLine.load() == 0 ? 1 : 0;
    LossLine& line = g_lossLines[nNext];
    line.nSize = std::min(strLine.size(), line.text.size());
    std::memcpy(line.text.data(), strLine.data(), line.nSize);
    constexpr std::string_view kCut = "...\n";
    if (line.nSize < strLine.size())
        std::copy(kCut.begin(), kCut.end(), line.text.end() - kCut.size());
    g_nLossLine.store(nNext);
}

// Once the exit is under way, a hangup or a termination coming again changes nothing (a closed
// terminal sends SIGHUP to its foreground programs and its shell passes on one more): the exit
// ends within its bound. Only Ctrl+C again, a person insisting, ends the program at once, after
// naming the kept settings it loses.
void OnSignal(int nSignal)
{
    const int nSaved = errno;
    if (g_nSignal == 0) {
        g_nSignal = nSignal;
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(g_wakeFds[1], &byte, 1);
    } else if (nSignal == SIGINT) {
        if (const int nLine = g_nLossLine.load(); nLine >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, g_lossLines[nLine].text.data(),
                                                       g_lossLines[nLine].nSize);
        }
        ::signal(SIGINT, SIG_DFL);
        ::raise(SIGINT);
    }
    errno = nSaved;
}

// The user interface thread's side.
bool g_bEnding = false;
bool g_bDisplayLost = false;
QtMessageHandler g_previousHandler = nullptr;

void TakeUpSignal()
{
    char bytes[16];
    while (::read(g_wakeFds[0], bytes, sizeof bytes) > 0) {
    }
    if (g_bEnding)
        return;
    g_bEnding = true;
    // Every modal loop, box and menu ends, then the message loop; the application's run then
    // destroys the main window and exits (CWinApp::Run).
    QCoreApplication::exit(0);
}

bool OnUserInterfaceThread()
{
    return QCoreApplication::instance() != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

bool DisplayConnectionBroken()
{
    auto* pX11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* pConnection = pX11 != nullptr ? pX11->connection() : nullptr;
    return pConnection != nullptr && xcb_connection_has_error(pConnection) != 0;
}

// The toolkit reports a broken display connection just before it ends the process from its event
// processing: the exit work runs here, and this handler does not return. Should the loss come
// while the exit already waits for its workers, the exit runs once more from here: its steps
// bear repeating, and the wait it was in never returns.
void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_previousHandler != nullptr)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    if (type == QtDebugMsg || type == QtInfoMsg || g_bDisplayLost || !OnUserInterfaceThread() ||
        !DisplayConnectionBroken())
        return;
    g_bDisplayLost = true;
    g_bEnding = true;
    std::fflush(stderr);
    if (CWinApp* pApp = AfxGetApp())
        pApp->EndRun();
    std::fflush(nullptr);
    std::exit(1);
}

} // namespace

struct CSessionEnd::Watch {
    std::array<struct sigaction, kSignals.size()> previous{};
    std::unique_ptr<QSocketNotifier> pNotifier;
};

CSessionEnd::CSessionEnd() : m_pWatch(std::make_unique<Watch>())
{
    g_nSignal = 0;
    g_bEnding = false;
    g_bDisplayLost = false;
    if (::pipe2(g_wakeFds, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_pWatch->pNotifier = std::make_unique<QSocketNotifier>(g_wakeFds[0], QSocketNotifier::Read);
        QObject::connect(m_pWatch->pNotifier.get(), &QSocketNotifier::activated, [] { TakeUpSignal(); });
        struct sigaction action {};
        action.sa_handler = &OnSignal;
        // One handler at a time on a thread: the first signal is the one noted.
        sigemptyset(&action.sa_mask);
        for (const int nSignal : kSignals)
            sigaddset(&action.sa_mask, nSignal);
        action.sa_flags = SA_RESTART;
        for (size_t i = 0; i < kSignals.size(); ++i) {
            ::sigaction(kSignals[i], nullptr, &m_pWatch->previous[i]);
            // A signal ignored by whoever started the program (nohup) stays ignored.
            if (m_pWatch->previous[i].sa_handler != SIG_IGN)
                ::sigaction(kSignals[i], &action, nullptr);
        }
    } else {
        std::perror("cannot watch for the session's end");
    }
    g_previousHandler = qInstallMessageHandler(OnToolkitMessage);
    AfxGetProfileStore().SetLossNotice(&KeepLossLine);
}

CSessionEnd::~CSessionEnd()
{
    AfxGetProfileStore().SetLossNotice({});
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    if (m_pWatch->pNotifier) {
        for (size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &m_pWatch->previous[i], nullptr);
        m_pWatch->pNotifier.reset();
        ::close(g_wakeFds[0]);
        ::close(g_wakeFds[1]);
        g_wakeFds[0] = g_wakeFds[1] = -1;
    }
}

bool CSessionEnd::IsEnding() { return g_bEnding; }

bool CSessionEnd::IsDisplayLost() { return g_bDisplayLost; }

int CSessionEnd::GetSignal() { return g_nSignal; }

void CSessionEnd::EndBySignal()
{
    const int nSignal = g_nSignal;
    if (nSignal == 0)
        return;
    std::fflush(nullptr);
    ::signal(nSignal, SIG_DFL);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, nSignal);
    ::pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
    ::raise(nSignal);
}
