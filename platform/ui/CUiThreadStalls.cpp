#include "platform/ui/CUiThreadStalls.h"

#include "platform/core/CFileDescriptor.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QObject>
#include <QThread>

#include <charconv>
#include <chrono>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Off unless the toolkit's logging rules ask for its info messages.
Q_LOGGING_CATEGORY(lcStalls, "kp.ui.stalls", QtWarningMsg)

// Shorter stalls are not logged: the idle program's are far shorter, and a line for each would cost
// more than the stall.
constexpr std::int64_t kLoggedFromUs = 1000;

std::int64_t NowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// The times the thread has run on a processor and waited for one so far, in microseconds.
struct SchedTimes {
    std::int64_t nRunUs = 0;
    std::int64_t nQueuedUs = 0;
};

// The scheduler's times of the thread that made it: the first two fields of its schedstat, in
// nanoseconds, read again from the start of the file kept open (the file describes the thread that
// opened it).
class CSchedStat {
public:
    CSchedStat() : m_fd(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) { m_bThere = Read().has_value(); }

    bool There() const { return m_bThere; }
    /// Zeros when the kernel does not give them.
    SchedTimes Now() const { return m_bThere ? Read().value_or(SchedTimes{}) : SchedTimes{}; }

private:
    std::optional<SchedTimes> Read() const
    {
        if (!m_fd.Valid())
            return std::nullopt;
        char text[96];
        const ssize_t n = ::pread(m_fd.Get(), text, sizeof text - 1, 0);
        if (n <= 0)
            return std::nullopt;
        const char* const end = text + n;
        // "<on a processor ns> <waiting for one ns> <time slices>"
        std::int64_t runNs = 0, queuedNs = 0;
        const auto run = std::from_chars(text, end, runNs);
        if (run.ec != std::errc() || run.ptr == end || *run.ptr != ' ' ||
            std::from_chars(run.ptr + 1, end, queuedNs).ec != std::errc())
            return std::nullopt;
        return SchedTimes{runNs / 1000, queuedNs / 1000};
    }

    CFileDescriptor m_fd;
    bool m_bThere = false;
};

} // namespace

class CUiThreadStalls::CImpl : public QObject {
public:
    explicit CImpl(std::function<void(const Stretch&)> fnEnded) : m_fnEnded(std::move(fnEnded))
    {
        QCoreApplication* app = QCoreApplication::instance();
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        m_bMeasuring = app != nullptr && dispatcher != nullptr && QThread::currentThread() == app->thread();
        if (!m_bMeasuring)
            return;
        // Whatever the dispatcher, the first event the thread is given after a wait goes through the
        // application's event filters before it is handled: the dispatchers' own wake comes only
        // after some of their work (the glib one's after all of it).
        app->installEventFilter(this);
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { Wake(); });
        // A nested loop waits in the same dispatcher, and so ends the stretch too; its first event
        // begins the next one, which goes on after the nested loop until a loop waits again.
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { Block(); });
        Begin();
    }
    ~CImpl() override
    {
        if (m_bMeasuring)
            QCoreApplication::instance()->removeEventFilter(this);
    }
    CImpl(const CImpl&) = delete;
    CImpl& operator=(const CImpl&) = delete;

    bool eventFilter(QObject*, QEvent*) override
    {
        Wake();
        return false;
    }

    bool Measuring() const { return m_bMeasuring; }
    bool Subtracts() const { return m_sched.There(); }
    void Restart()
    {
        m_nLongestUs = 0;
        if (m_bOpen)
            Begin();
    }
    std::int64_t LongestUs() const
    {
        const std::int64_t nNowUs = m_bOpen ? SoFar().StallUs() : 0;
        return nNowUs > m_nLongestUs ? nNowUs : m_nLongestUs;
    }

private:
    void Wake()
    {
        if (!m_bOpen)
            Begin();
    }
    void Block()
    {
        if (!m_bOpen)
            return;
        m_bOpen = false;
        const Stretch stretch = SoFar();
        if (stretch.StallUs() > m_nLongestUs)
            m_nLongestUs = stretch.StallUs();
        if (m_fnEnded)
            m_fnEnded(stretch);
    }
    void Begin()
    {
        m_nStartUs = NowUs();
        m_start = m_sched.Now();
        m_bOpen = true;
    }
    Stretch SoFar() const
    {
        const SchedTimes now = m_sched.Now();
        return Stretch{NowUs() - m_nStartUs, now.nQueuedUs - m_start.nQueuedUs, now.nRunUs - m_start.nRunUs};
    }

    std::function<void(const Stretch&)> m_fnEnded;
    CSchedStat m_sched;
    bool m_bMeasuring = false;
    bool m_bOpen = false;
    std::int64_t m_nStartUs = 0;
    SchedTimes m_start;
    std::int64_t m_nLongestUs = 0;
};

CUiThreadStalls::CUiThreadStalls(std::function<void(const Stretch&)> fnEnded)
    : m_pImpl(std::make_unique<CImpl>(std::move(fnEnded)))
{}

CUiThreadStalls::~CUiThreadStalls() = default;

bool CUiThreadStalls::IsMeasuring() const { return m_pImpl->Measuring(); }

bool CUiThreadStalls::SubtractsProcessorWait() const { return m_pImpl->Subtracts(); }

void CUiThreadStalls::Restart() { m_pImpl->Restart(); }

std::int64_t CUiThreadStalls::LongestUs() const { return m_pImpl->LongestUs(); }

std::unique_ptr<CUiThreadStalls> CUiThreadStalls::StartIfLogged()
{
    if (!lcStalls().isInfoEnabled())
        return nullptr;
    auto pStalls = std::make_unique<CUiThreadStalls>([](const Stretch& stretch) {
        if (stretch.StallUs() >= kLoggedFromUs)
            qCInfo(lcStalls, "stall %.3f ms (wall %.3f ms, waiting for a processor %.3f ms, on one %.3f ms)",
                   static_cast<double>(stretch.StallUs()) / 1000, static_cast<double>(stretch.nWallUs) / 1000,
                   static_cast<double>(stretch.nQueuedUs) / 1000, static_cast<double>(stretch.nRunUs) / 1000);
    });
    if (!pStalls->IsMeasuring())
        qCInfo(lcStalls, "not measured: no event dispatcher on the application's thread");
    else if (!pStalls->SubtractsProcessorWait())
        qCInfo(lcStalls, "the kernel gives no thread's wait for a processor: stalls are wall time");
    return pStalls;
}
