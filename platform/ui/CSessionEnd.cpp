#include "platform/ui/CSessionEnd.h"

#include "platform/ui/CWinApp.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kSignals = {SIGTERM, SIGHUP, SIGINT};

// The signal handler's side: it only notes the signal and wakes the user interface thread.
volatile std::sig_atomic_t g_nSignal = 0;
int g_wakeFds[2] = {-1, -1};

// The user interface thread's side.
bool g_bEnding = false;
bool g_bDisplayLost = false;
QtMessageHandler g_previousHandler = nullptr;

void OnSignal(int nSignal)
{
    if (g_nSignal != 0) {
        // The same signal again ends the program at once; the exit under way goes on otherwise.
        if (g_nSignal == nSignal) {
            ::signal(nSignal, SIG_DFL);
            ::raise(nSignal);
        }
        return;
    }
    g_nSignal = nSignal;
    const int nSaved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_wakeFds[1], &byte, 1);
    errno = nSaved;
}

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
    return QCoreApplication::instance() != nullptr && QThread::currentThread() == QCoreApplication::instance()->thread();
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
        sigemptyset(&action.sa_mask);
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
}

CSessionEnd::~CSessionEnd()
{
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
