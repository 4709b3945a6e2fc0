// The print job of a navigation pane: dialog, forced orientation, one page, failures reported,
// the page written behind the window, and the job's ends: a close, the exit, a pipe nobody reads.

#include "PrintTestSupport.h"

#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CPrintDialog.h"
#include "platform/ui/BackgroundWork.h"
#include "platform/ui/BackgroundWorkTestSeam.h"
#include "platform/ui/CUiThreadStalls.h"
#include "platform/ui/CView.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtBridge.h"
#include "tests/common/PipeEnd.h"
#include "tests/common/SocketFile.h"
#include "views/printing/PanePrintJob.h"
#include "views/printing/PanePrintJobTestSeam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A pane that records the print slots and the page it was given.
class CRecordingPane : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnBeginPrinting(CDC* pDC, CPrintInfo*) override
    {
        calls.push_back(pDC->IsPrinting() ? "begin" : "?");
        if (atBegin)
            atBegin();
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        calls.push_back("print");
        if (duringPage)
            duringPage();
        width = pDC->GetDeviceCaps(HORZRES);
        height = pDC->GetDeviceCaps(VERTRES);
        rectDraw = pInfo->m_rectDraw;
        page = static_cast<int>(pInfo->m_nCurPage);
        pDC->FillSolidRect(10, 10, 50, 50, RGB(0, 0, 0));
        // Pixels that do not compress: the page's file is well over what a pipe holds.
        std::uint32_t seed = 12345;
        for (int y = 0; noisy && y < 300; ++y)
            for (int x = 0; x < 300; ++x) {
                seed = seed * 1664525u + 1013904223u;
                pDC->SetPixel(100 + x, 100 + y, seed >> 8 & 0xFFFFFF);
            }
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { calls.push_back("end"); }

    std::vector<std::string> calls;
    std::function<void()> atBegin;
    std::function<void()> duringPage;
    bool noisy = false;
    int width = 0, height = 0, page = 0;
    CRect rectDraw;
};

// The deadline of a wait in these tests: only a hang reaches it, a quiet machine takes well under a
// second for what it bounds.
constexpr auto kHangDeadline = std::chrono::minutes(1);

// Processes events until the condition holds or the hang's deadline has passed; whether it holds.
bool DispatchUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(kHangDeadline);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return condition();
}

// A named pipe and its reader on a thread of its own. The reading end is opened at once (without
// waiting), unless there is to be no reader; nothing is read until the test says so. Should the
// test thread be held up (by a job that waits for the reader), the reader goes on by itself after
// the hang's deadline, opening the pipe if need be and reading it whole, and says so.
class CPipeReader {
public:
    CPipeReader(const QString& path, bool bOpen) : m_path(path.toStdString())
    {
        ok = ::mkfifo(m_path.c_str(), 0600) == 0;
        if (ok && bOpen) {
            m_fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            m_nCapacity = ::fcntl(m_fd, F_GETPIPE_SZ);
        }
        m_thread = std::thread([this] { Run(); });
    }
    ~CPipeReader()
    {
        m_bClosing = true;
        Tell(kClose);
        m_thread.join();
    }
    CPipeReader(const CPipeReader&) = delete;
    CPipeReader& operator=(const CPipeReader&) = delete;

    /// Reads the pipe until its writer has closed it.
    void Read() { Tell(kRead); }
    /// The reader goes away without reading.
    void Close() { Tell(kClose); }
    bool Done() const { return m_bDone; }
    bool TimedOut() const { return m_bTimedOut; }
    /// Whether the writer has begun to fill the pipe while nothing is read: a page larger than the
    /// pipe holds cannot be written whole from then on until the reader reads.
    bool Filling()
    {
        const std::lock_guard lock(m_mutex);
        int nHeld = 0;
        return m_order == kNone && m_fd >= 0 && ::ioctl(m_fd, FIONREAD, &nHeld) == 0 && nHeld > 0;
    }
    /// What the pipe holds at most.
    int Capacity() const { return m_nCapacity; }
    /// What was read, once Done.
    QByteArray Bytes() const { return m_bytes; }

    bool ok = false;

private:
    enum Order { kNone, kRead, kClose };

    void Tell(Order order)
    {
        const std::lock_guard lock(m_mutex);
        if (m_order == kNone)
            m_order = order;
        m_told.notify_all();
    }
    void Run()
    {
        {
            std::unique_lock lock(m_mutex);
            if (!m_told.wait_for(lock, kHangDeadline, [this] { return m_order != kNone; })) {
                m_bTimedOut = true;
                m_order = kRead;
            }
        }
        if (m_order == kRead) {
            if (m_fd < 0)
                m_fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (m_bTimedOut)
                ReadOnceAWriterCame();
            else
                ReadToTheEnd();
        }
        if (m_fd >= 0)
            ::close(m_fd);
        m_bDone = true;
    }

    // Reads until the end; a pipe without a writer ends at once.
    void ReadToTheEnd() { ReadPipeToTheEnd(m_fd, m_bytes); }
    // Reads until the end of what a writer wrote: a writer held up may open the pipe only now that
    // it has a reader, and an end read before its first byte is only the pipe without a writer yet.
    void ReadOnceAWriterCame()
    {
        char buffer[65536];
        while (!m_bClosing) {
            pollfd ready{m_fd, POLLIN, 0};
            ::poll(&ready, 1, 100);
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0)
                m_bytes.append(buffer, static_cast<qsizetype>(n));
            else if (n == 0 ? !m_bytes.isEmpty() : errno != EAGAIN && errno != EINTR)
                break;
        }
    }

    std::string m_path;
    int m_fd = -1;
    int m_nCapacity = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_told;
    Order m_order = kNone;
    std::atomic<bool> m_bDone{false};
    std::atomic<bool> m_bTimedOut{false};
    std::atomic<bool> m_bClosing{false};
    QByteArray m_bytes;
};

// A gate a step of the print waits at until the test opens it. Should the thread that is to open
// it be held up (waiting for the step itself), it opens by itself after the hang's deadline, and
// says so.
class CGate {
public:
    void Open()
    {
        const std::lock_guard lock(m_mutex);
        m_bOpen = true;
        m_opened.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(m_mutex);
        if (!m_opened.wait_for(lock, kHangDeadline, [this] { return m_bOpen; }))
            m_bTimedOut = true;
    }
    bool TimedOut() const { return m_bTimedOut; }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_bOpen = false;
    std::atomic<bool> m_bTimedOut{false};
};

// What the user interface thread dispatches while a step of the print is held: a message posted
// once the step is held, then a timer half a second later, which lets the step go. Work of that
// thread's own that waits for the step (a join, a lock the step holds, a poll of it by a timer of
// its own) keeps both from running. The half second is a least time, never a bound: a slow
// machine only makes it longer.
class CDispatchWhileHeld {
public:
    /// From any thread, once the step is held. fnLook runs with the posted message.
    void Begin(std::function<void()> fnLook, std::function<void()> fnRelease)
    {
        QMetaObject::invokeMethod(
            &m_context,
            [this, fnLook = std::move(fnLook), fnRelease = std::move(fnRelease)] {
                bPosted = true;
                fnLook();
                QTimer::singleShot(500, &m_context, [this, fnRelease] {
                    bTimer = true;
                    fnRelease();
                });
            },
            Qt::QueuedConnection);
    }

    std::atomic<bool> bPosted{false};
    std::atomic<bool> bTimer{false};

private:
    QObject m_context; // what is still pending goes with the object
};

// The failure's box as the user reads it: the sentence, then the cause with the output's name.
std::string FailureText(const char* cause, const QString& output)
{
    QString text = QString::fromUtf8(cause);
    text.replace(QStringLiteral("%s"), output);
    return "The page could not be printed.\n\n" + text.toStdString();
}

// The box a close shows while the page is written, once the event loop has shown it; null when none
// shows.
QMessageBox* ShownCloseNotice()
{
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (auto* pBox = qobject_cast<QMessageBox*>(pWidget); pBox != nullptr && pBox->isVisible())
            return pBox;
    return nullptr;
}

// The longest the user interface thread may be kept from its event loop's wait during a print,
// less its waits for a processor: the page's drawing and the window's repaints take a quiet machine
// a few milliseconds here, and a busy one hardly more; a second's freeze, of whatever kind, goes
// over it at any load.
constexpr std::int64_t kStallBoundMs = 500;

// Dispatches, waiting in the event loop between events, until the condition holds or the hang's
// deadline has passed; whether it holds. The condition is looked at every 10 ms, and after each
// event; a wait that dispatches without waiting would be a stall itself.
bool WaitInTheLoopUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(kHangDeadline);
    QTimer look;
    look.start(10);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return condition();
}

// A named pipe at path that holds one 4 KiB page, opened for reading without waiting for its
// writer; -1 when it could not be made.
int OpenOnePagePipe(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkfifo(name.constData(), 0600) != 0)
        return -1;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && ::fcntl(fd, F_SETPIPE_SZ, 4096) != 4096) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A frame with a recording pane in it, shown; the frame goes with the object if still there.
struct CFrameWithPane {
    CFrameWithPane()
    {
        pFrame = new CFrameWnd;
        ok = pFrame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300));
        pPane = new CRecordingPane;
        ok = ok && pPane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), pFrame,
                                 AFX_IDW_PANE_FIRST, nullptr);
        hFrame = pFrame->m_hWnd;
        pFrame->ShowWindow(SW_SHOW);
    }
    ~CFrameWithPane()
    {
        if (::IsWindow(hFrame))
            pFrame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The window manager's close box.
    void CloseBox() const { AfxGetTopWidget(pFrame)->close(); }

    CFrameWnd* pFrame = nullptr;
    CRecordingPane* pPane = nullptr;
    HWND hFrame = nullptr;
    bool ok = false;
};

class PanePrintJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxSetMessageBoxHook([this](CWnd*, const CString& text, const CString&, UINT) {
            messages.emplace_back(static_cast<LPCTSTR>(text));
            return IDOK;
        });
    }
    void TearDown() override
    {
        // A job a test left running is stopped, as the exit would.
        AfxStopBackgroundWork();
        SetPanePrintPageStartHook({});
        AfxSetPrintDialogHook({});
        AfxSetMessageBoxHook({});
    }
    // The dialog answers with the given result, a PDF output and the user's own orientation, after
    // what its loop runs meanwhile.
    void Answer(INT_PTR result, const QString& output, short userOrientation, std::function<void()> inLoop = {})
    {
        AfxSetPrintDialogHook([=, this](CPrintDialog& dlg) {
            if (inLoop)
                inLoop();
            flags = dlg.m_pd.Flags;
            dlg.m_strOutput = output.toUtf8().constData();
            dlg.m_devMode.dmFields |= DM_ORIENTATION | DM_PRINTQUALITY;
            dlg.m_devMode.dmOrientation = userOrientation;
            dlg.m_devMode.dmPrintQuality = 96;
            ++dialogs;
            return result;
        });
    }

    // Prints the pane's page, of pixels that do not compress, to path.
    void PrintNoisyPage(CRecordingPane& pane, const QString& path)
    {
        Answer(IDOK, path, DMORIENT_PORTRAIT);
        pane.noisy = true;
        RunPanePrintJob(pane, DMORIENT_PORTRAIT);
    }

    // The same to the reader's pipe; the call must return without waiting for the reader.
    void PrintToPipe(CRecordingPane& pane, const QString& path, const CPipeReader& reader)
    {
        PrintNoisyPage(pane, path);
        EXPECT_FALSE(reader.TimedOut()) << "the call waited for the page's reader";
    }

    // Prints the frame's page to a new pipe at path that holds one page (see OpenOnePagePipe), then
    // closes the frame while the page waits for its reader; the pipe's reading end, or -1.
    int PrintToOnePagePipeThenClose(CFrameWithPane& window, const QString& path)
    {
        const int fd = OpenOnePagePipe(path);
        if (fd < 0)
            return -1;
        PrintNoisyPage(*window.pPane, path);
        window.CloseBox();
        return fd;
    }

    // Runs the check once with a pipe that has a reader (opened, reading nothing until told) and
    // once with a pipe that has none, each case named.
    void ForEachPipe(const char* withReader, const char* withoutReader,
                     const std::function<void(const QString& path, CPipeReader& reader, bool bReader)>& check)
    {
        for (const bool bReader : {true, false}) {
            const char* name = bReader ? withReader : withoutReader;
            SCOPED_TRACE(name);
            messages.clear();
            const QString path = dir.filePath(QString::fromUtf8(name) + ".pdf");
            CPipeReader reader(path, bReader);
            ASSERT_TRUE(reader.ok);
            check(path, reader, bReader);
        }
    }

    QTemporaryDir dir;
    std::vector<std::string> messages;
    DWORD flags = 0;
    int dialogs = 0;
};

} // namespace

TEST_F(PanePrintJobTest, ForcesTheModesOrientationAndPrintsOnePage)
{
    struct Case {
        const char* name;
        short forced, user;
        bool landscape;
    };
    const Case cases[] = {{"landscape over portrait", DMORIENT_LANDSCAPE, DMORIENT_PORTRAIT, true},
                          {"portrait over landscape", DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name) + ".pdf");
        Answer(IDOK, path, c.user);
        CRecordingPane pane;
        RunPanePrintJob(pane, c.forced);
        ASSERT_TRUE(DispatchUntil([] { return !AfxBackgroundWorkRunning(); }));
        EXPECT_EQ(pane.calls, (std::vector<std::string>{"begin", "print", "end"}));
        EXPECT_EQ(pane.width > pane.height, c.landscape);
        EXPECT_EQ(pane.rectDraw, CRect(0, 0, pane.width, pane.height));
        EXPECT_EQ(pane.page, 1);
        EXPECT_TRUE(messages.empty());
        QFile pdf(path);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
    }
    EXPECT_EQ(flags & (PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIES | PD_RETURNDC),
              PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIES | PD_RETURNDC);
}

TEST_F(PanePrintJobTest, CancelPrintsNothingAndAFailedJobSaysSo)
{
    const QString cancelled = dir.filePath("cancelled.pdf");
    Answer(IDCANCEL, cancelled, DMORIENT_PORTRAIT);
    CRecordingPane pane;
    RunPanePrintJob(pane, DMORIENT_PORTRAIT);
    EXPECT_TRUE(pane.calls.empty());
    EXPECT_FALSE(QFile::exists(cancelled));
    EXPECT_TRUE(messages.empty());

    // An output that cannot be written, or a device that takes no data: the job stops and tells
    // the user, once, naming the output and why.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), dir.filePath("full.pdf")));
    ASSERT_TRUE(MakeSocketFile(QFile::encodeName(dir.filePath("socket")).toStdString()));
    struct Case {
        const char* output;
        const char* cause; // %s: the output
    };
    const Case cases[] = {{"missing/folder/page.pdf", "The folder of %s is gone."},
                          {"full.pdf", "The disk holding %s is full."},
                          {"socket", "%s cannot take a printed page."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        messages.clear();
        const QString path = dir.filePath(c.output);
        Answer(IDOK, path, DMORIENT_PORTRAIT);
        CRecordingPane failing;
        RunPanePrintJob(failing, DMORIENT_PORTRAIT);
        ASSERT_TRUE(DispatchUntil([] { return !AfxBackgroundWorkRunning(); }));
        EXPECT_EQ(messages, (std::vector<std::string>{FailureText(c.cause, path)}));
    }
}

TEST_F(PanePrintJobTest, TheExitAtAnyStepBeforeThePagesWritingRemovesTheFileBegunForIt)
{
    // A display lost within any call that reaches it (the wait cursor's, say) ends the process from
    // there: the exit runs then, and the page's file, begun already, must not stay unfinished.
    struct Step {
        const char* name;
        std::function<void()> CRecordingPane::*hook;
    };
    const Step steps[] = {{"as the page begins", &CRecordingPane::atBegin},
                          {"while the page is drawn", &CRecordingPane::duringPage}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const QString path = dir.filePath(QString::fromUtf8(step.name) + ".pdf");
        Answer(IDOK, path, DMORIENT_PORTRAIT);
        CRecordingPane pane;
        pane.*step.hook = [] { AfxStopBackgroundWork(); }; // what the exit does
        RunPanePrintJob(pane, DMORIENT_PORTRAIT);
        ASSERT_TRUE(DispatchUntil([] { return !AfxBackgroundWorkRunning(); }));
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(PanePrintJobTest, TheFramesCloseRequestDuringTheJobClosesItOnlyAfterTheJob)
{
    // The window manager's close box on the main window, taken by the print dialog's loop (just
    // after its Print button, before it returns) or while the page prints.
    for (const bool inDialog : {true, false}) {
        SCOPED_TRACE(inDialog ? "in the dialog's loop" : "while the page prints");
        auto* pFrame = new CFrameWnd;
        ASSERT_TRUE(pFrame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
        const HWND hFrame = pFrame->m_hWnd;
        auto* pPane = new CRecordingPane;
        ASSERT_TRUE(pPane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), pFrame,
                                  AFX_IDW_PANE_FIRST, nullptr));
        const HWND hPane = pPane->m_hWnd;
        pFrame->ShowWindow(SW_SHOW);
        const auto closeBox = [pFrame] { AfxGetTopWidget(pFrame)->close(); };
        const QString path = dir.filePath(inDialog ? "dialog.pdf" : "page.pdf");
        Answer(IDOK, path, DMORIENT_PORTRAIT, inDialog ? closeBox : std::function<void()>{});
        if (!inDialog)
            pPane->duringPage = closeBox;

        RunPanePrintJob(*pPane, DMORIENT_PORTRAIT);
        ASSERT_TRUE(::IsWindow(hFrame));
        ASSERT_TRUE(::IsWindow(hPane));
        EXPECT_EQ(pPane->calls, (std::vector<std::string>{"begin", "print", "end"}));
        // The page is written behind the window; the frame waits for it.
        ASSERT_TRUE(DispatchUntil([] { return !AfxBackgroundWorkRunning(); }));
        EXPECT_TRUE(messages.empty());
        QFile pdf(path);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.readAll().contains("%%EOF"));

        // The close was kept, and comes from the event loop once the job has returned.
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(::IsWindow(hFrame));
        EXPECT_FALSE(::IsWindow(hPane));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PanePrintJobTest, ThePageIsWrittenWhileTheWindowAnswersAndASecondPrintStartsNothing)
{
    // The page goes to a pipe whose reader reads only once the event loop has run meanwhile.
    const QString path = dir.filePath("pipe.pdf");
    CPipeReader reader(path, true);
    ASSERT_TRUE(reader.ok);
    CRecordingPane pane;
    PrintToPipe(pane, path, reader);
    EXPECT_EQ(pane.calls, (std::vector<std::string>{"begin", "print", "end"}));
    const QCursor* pCursor = QApplication::overrideCursor();
    EXPECT_EQ(pCursor != nullptr ? pCursor->shape() : Qt::ArrowCursor, Qt::BusyCursor);

    // A second Print while the page is written: no dialog, no page.
    Answer(IDOK, dir.filePath("second.pdf"), DMORIENT_PORTRAIT);
    CRecordingPane second;
    RunPanePrintJob(second, DMORIENT_PORTRAIT);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(second.calls.empty());

    bool bTicked = false;
    QTimer::singleShot(0, [&] { bTicked = true; });
    ASSERT_TRUE(DispatchUntil([&] { return bTicked; }));
    reader.Read();
    ASSERT_TRUE(DispatchUntil([&] { return reader.Done() && !AfxBackgroundWorkRunning(); }));
    EXPECT_FALSE(reader.TimedOut());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(reader.Bytes().startsWith("%PDF"));
    EXPECT_TRUE(reader.Bytes().contains("%%EOF"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PanePrintJobTest, TheWindowGoesOnDispatchingWhileThePageIsMadeAndWhileItIsWritten)
{
    // Each step that the print moves off the user interface thread is held: the white page's making
    // at a gate the test opens, the writing by a pipe whose reader reads nothing until told. While
    // it is held the window must go on dispatching; the white page or the writing made on that
    // thread, or that thread waiting for the held step, holds the window until the deadline. And
    // nothing may keep that thread from its event loop for long meanwhile, be it work, a sleep, a
    // read or a lock: its longest stall, less its waits for a processor, stays within the bound.
    struct Step {
        const char* name;
        bool bWriting;
        bool bInputHeldOff; // as while the page is made; its writing takes input
    };
    const Step steps[] = {{"the white page's making", false, true}, {"the page's writing", true, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        messages.clear();
        CFrameWithPane window;
        ASSERT_TRUE(window.ok);
        CDispatchWhileHeld seen;
        std::atomic<bool> bInputHeldOff{false};
        const auto look = [&] { bInputHeldOff = !window.pFrame->IsWindowEnabled(); };
        const QString path = dir.filePath(QString::fromUtf8(step.name) + ".pdf");
        std::optional<CPipeReader> reader;
        CGate gate;
        CUiThreadStalls stalls;
        ASSERT_TRUE(stalls.IsMeasuring());
        if (step.bWriting) {
            reader.emplace(path, true);
            ASSERT_TRUE(reader->ok);
            stalls.Restart();
            PrintToPipe(*window.pPane, path, *reader);
            // Held once the pipe fills: the page is larger than the pipe.
            ASSERT_TRUE(WaitInTheLoopUntil([&] { return reader->Filling() || reader->TimedOut(); }));
            seen.Begin(look, [&] { reader->Read(); });
            ASSERT_TRUE(WaitInTheLoopUntil([&] { return reader->Done(); }));
        } else {
            SetPanePrintPageStartHook([&] {
                seen.Begin(look, [&] { gate.Open(); });
                gate.Wait();
            });
            Answer(IDOK, path, DMORIENT_PORTRAIT);
            stalls.Restart();
            RunPanePrintJob(*window.pPane, DMORIENT_PORTRAIT);
            SetPanePrintPageStartHook({});
        }
        const bool bHung = step.bWriting ? reader->TimedOut() : gate.TimedOut();
        EXPECT_FALSE(bHung) << "the window stopped dispatching while " << step.name << " was held";
        ASSERT_TRUE(WaitInTheLoopUntil([&] { return seen.bTimer && !AfxBackgroundWorkRunning(); }));
        EXPECT_LT(stalls.LongestUs() / 1000, kStallBoundMs)
            << "the user interface thread was kept from its event loop that long during the print"
            << (stalls.SubtractsProcessorWait() ? "" : " (its waits for a processor included)");
        EXPECT_TRUE(seen.bPosted);
        EXPECT_EQ(bInputHeldOff, step.bInputHeldOff);
        EXPECT_EQ(window.pPane->calls, (std::vector<std::string>{"begin", "print", "end"}));
        EXPECT_TRUE(messages.empty());
        QByteArray bytes = reader ? reader->Bytes() : QByteArray();
        if (!reader) {
            QFile pdf(path);
            ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
            bytes = pdf.readAll();
        }
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        EXPECT_TRUE(bytes.contains("%%EOF"));
        if (reader) {
            EXPECT_GT(bytes.size(), reader->Capacity()) << "a page the pipe holds whole is never held";
        }
    }
}

TEST_F(PanePrintJobTest, TheExitStopsAPageBeingWrittenAndItsFileIsNotWhole)
{
    ForEachPipe("a reader that does not read", "a pipe without a reader",
                [&](const QString& path, CPipeReader& reader, bool) {
                    CRecordingPane pane;
                    PrintToPipe(pane, path, reader);

                    AfxStopBackgroundWork(); // what the exit does
                    EXPECT_FALSE(AfxBackgroundWorkRunning());
                    reader.Read();
                    ASSERT_TRUE(DispatchUntil([&] { return reader.Done(); }));
                    EXPECT_FALSE(reader.TimedOut());
                    EXPECT_FALSE(reader.Bytes().contains("%%EOF"));
                    EXPECT_TRUE(messages.empty()) << "nobody is left to answer a box at the exit";
                    struct stat st {};
                    EXPECT_EQ(::lstat(path.toUtf8().constData(), &st), 0) << "the pipe is the reader's, and stays";
                });
}

TEST_F(PanePrintJobTest, ACloseDuringThePageClosesTheFrameAfterThePageEnds)
{
    // The close box is pressed while the page is written: a page that fails shows its box, then
    // the frame closes; a page whose pipe nobody opens is given up after a grace, and fails.
    ForEachPipe("the reader goes away", "nobody opens the pipe",
                [&](const QString& path, CPipeReader& reader, bool bReader) {
                    CFrameWithPane window;
                    ASSERT_TRUE(window.ok);
                    bool bFrameAtBox = false;
                    AfxSetMessageBoxHook([&](CWnd*, const CString& text, const CString&, UINT) {
                        messages.emplace_back(static_cast<LPCTSTR>(text));
                        bFrameAtBox = ::IsWindow(window.hFrame);
                        return IDOK;
                    });
                    PrintToPipe(*window.pPane, path, reader);

                    window.CloseBox();
                    QCoreApplication::sendPostedEvents();
                    EXPECT_TRUE(::IsWindow(window.hFrame)) << "the frame closed before its page ended";
                    if (bReader)
                        reader.Close();
                    ASSERT_TRUE(DispatchUntil([&] { return !::IsWindow(window.hFrame); }));
                    EXPECT_FALSE(AfxBackgroundWorkRunning());
                    EXPECT_EQ(messages, (std::vector<std::string>{
                                            FailureText(bReader ? "The program reading %s quit before the page was out."
                                                                : "Nobody reads %s.",
                                                        path)}));
                    EXPECT_TRUE(bFrameAtBox);
                    EXPECT_FALSE(reader.TimedOut());
                });
}

TEST_F(PanePrintJobTest, ACloseWaitsForAReaderThatGoesOnTakingThePageHoweverSlowly)
{
    // A spooler that takes 4 KB every 150 ms from a pipe that holds no more: the page takes over
    // 4 s after the close, longer than a reader that takes nothing is given, and must reach the
    // spooler whole.
    CFrameWithPane window;
    ASSERT_TRUE(window.ok);
    const int fd = PrintToOnePagePipeThenClose(window, dir.filePath("slow.pdf"));
    ASSERT_GE(fd, 0);

    QByteArray bytes;
    std::thread reader([fd, &bytes] {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, static_cast<qsizetype>(n));
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        ::close(fd);
    });
    const bool bClosed = DispatchUntil([&] { return !::IsWindow(window.hFrame); });
    reader.join();
    EXPECT_TRUE(bClosed);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    ASSERT_TRUE(bytes.contains("%%EOF")) << bytes.size() << " bytes came";
    EXPECT_GT(bytes.size(), 20 * 4096) << "the page is too small to outlast the grace";
}

TEST_F(PanePrintJobTest, ACloseWhileThePageIsWrittenSaysHowFarItIsAndItsStopGivesThePageUp)
{
    // A spooler that has taken part of the page and reads on only later: the close's box names the
    // output and what was taken of the whole, and its Stop ends the page at once; the frame then
    // closes with no failure's box, and the spooler keeps what it got, unfinished.
    const QString path = dir.filePath("spooler.pdf");
    CPipeReader reader(path, true);
    ASSERT_TRUE(reader.ok);
    CFrameWithPane window;
    ASSERT_TRUE(window.ok);
    PrintToPipe(*window.pPane, path, reader);
    ASSERT_TRUE(DispatchUntil([&] { return reader.Filling() || reader.TimedOut(); }));
    window.CloseBox();
    QMessageBox* pBox = nullptr;
    // The whole is known once the page is made, while its reader still reads nothing.
    ASSERT_TRUE(DispatchUntil([&] {
        pBox = ShownCloseNotice();
        return pBox != nullptr && pBox->text().contains(" of ");
    })) << "no box says what the close waits for";
    const QString text = pBox->text();
    EXPECT_TRUE(text.startsWith("The page is still being printed to " + path + ".")) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(R"(\n\n0 KB of \d+ KB taken so far\.\n\n)"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith("Its reader keeps an unfinished document.")) << text.toStdString();
    EXPECT_TRUE(::IsWindow(window.hFrame));

    for (QAbstractButton* pButton : pBox->buttons())
        if (pButton->text() == "Stop printing")
            pButton->click();
    reader.Read();
    ASSERT_TRUE(DispatchUntil([&] { return !::IsWindow(window.hFrame) && reader.Done(); }));
    EXPECT_FALSE(AfxBackgroundWorkRunning());
    EXPECT_TRUE(messages.empty()) << "the user asked for the stop";
    EXPECT_FALSE(reader.TimedOut());
    EXPECT_TRUE(reader.Bytes().startsWith("%PDF"));
    EXPECT_FALSE(reader.Bytes().contains("%%EOF"));
}

TEST_F(PanePrintJobTest, AReaderSlowerThanAPipesPagePerGraceKeepsThePageAfterAClose)
{
    // A spooler reading 1 KiB each time the grace's clock moves 1.5 s, from a pipe that holds one
    // 4 KiB page: the pipe takes more only every 6 s, longer than the grace, yet the spooler never
    // pauses, and must get the whole page. The clock moves only when the test steps it.
    auto now = std::chrono::steady_clock::now();
    AfxSetBackgroundWorkClock([&now] { return now; });
    CFrameWithPane window;
    ASSERT_TRUE(window.ok);
    const int fd = PrintToOnePagePipeThenClose(window, dir.filePath("slower.pdf"));
    ASSERT_GE(fd, 0);
    // Held: the page waits for the full pipe, and the close's grace has begun.
    ASSERT_TRUE(DispatchUntil([] { return AfxPollBackgroundWork() > 0; }));

    QByteArray bytes;
    bool bEnd = false;
    const QDeadlineTimer deadline(kHangDeadline);
    while (!bEnd && !deadline.hasExpired()) {
        // Whatever the writer's pace, a step reads only once there is something to read.
        pollfd ready{fd, POLLIN, 0};
        ::poll(&ready, 1, 1000);
        char buffer[1024];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, static_cast<qsizetype>(n));
        bEnd = n == 0;
        if (n <= 0)
            continue;
        now += std::chrono::milliseconds(1500);
        AfxPollBackgroundWork();
    }
    ::close(fd);
    ASSERT_TRUE(DispatchUntil([&] { return !::IsWindow(window.hFrame); }));
    AfxSetBackgroundWorkClock({});
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("%%EOF")) << bytes.size() << " bytes came";
    EXPECT_GT(bytes.size(), 4 * 4096) << "the page is too small to outlast the grace";
}
