#pragma once

// What the tests of a navigation pane's print job share: a pane that records its print slots, a
// frame holding it, a pipe whose reader reads only when told, the dialog's answer and the boxes.

#include "PrintTestSupport.h"

#include "platform/core/CFileDescriptor.h"
#include "platform/ui/BackgroundWork.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CPrintDialog.h"
#include "platform/ui/CView.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtBridge.h"
#include "tests/common/NoisePixels.h"
#include "tests/common/PipeEnd.h"
#include "views/printing/PanePrintJob.h"
#include "views/printing/PanePrintJobTestSeam.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// A pane that records the print slots and the page it was given.
class CRecordingPane : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnBeginPrinting(CDC* pDC, CPrintInfo*) override
    {
        calls.push_back(pDC->IsPrinting() ? "begin" : "?");
        hPrinting = pDC->m_hDC;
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
        if (noisy)
            DrawNoise(*pDC, 100, 100);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { calls.push_back("end"); }

    std::vector<std::string> calls;
    std::function<void()> atBegin;
    std::function<void()> duringPage;
    std::atomic<HDC> hPrinting{nullptr}; // the context printed to, from OnBeginPrinting on
    bool noisy = false;
    int width = 0, height = 0, page = 0;
    CRect rectDraw;
};

// The deadline of a wait in these tests: only a hang reaches it, a quiet machine takes well under a
// second for what it bounds.
constexpr auto kHangDeadline = std::chrono::minutes(1);

// Processes events until the condition holds or the hang's deadline has passed; whether it holds.
inline bool DispatchUntil(const std::function<bool()>& condition)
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
            m_fd.Reset(::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
            m_nCapacity = ::fcntl(m_fd.Get(), F_GETPIPE_SZ);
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
        return m_order == kNone && m_fd.Valid() && ::ioctl(m_fd.Get(), FIONREAD, &nHeld) == 0 && nHeld > 0;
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
            if (!m_fd.Valid())
                m_fd.Reset(::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
            if (m_bTimedOut)
                ReadOnceAWriterCame();
            else
                ReadToTheEnd();
        }
        m_fd.Reset();
        m_bDone = true;
    }

    // Reads until the end; a pipe without a writer ends at once.
    void ReadToTheEnd() { ReadPipeToTheEnd(m_fd.Get(), m_bytes); }
    // Reads until the end of what a writer wrote: a writer held up may open the pipe only now that
    // it has a reader, and an end read before its first byte is only the pipe without a writer yet.
    void ReadOnceAWriterCame()
    {
        char buffer[65536];
        while (!m_bClosing) {
            pollfd ready{m_fd.Get(), POLLIN, 0};
            ::poll(&ready, 1, 100);
            const ssize_t n = ::read(m_fd.Get(), buffer, sizeof buffer);
            if (n > 0)
                m_bytes.append(buffer, static_cast<qsizetype>(n));
            else if (n == 0 ? !m_bytes.isEmpty() : errno != EAGAIN && errno != EINTR)
                break;
        }
    }

    std::string m_path;
    CFileDescriptor m_fd;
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


// The failure's box as the user reads it: the sentence, then the cause with the output's name.
inline std::string FailureText(const char* cause, const QString& output)
{
    QString text = QString::fromUtf8(cause);
    text.replace(QStringLiteral("%s"), output);
    return "The page could not be printed.\n\n" + text.toStdString();
}

// The box a close shows while the page is written, once the event loop has shown it; null when none
// shows.
inline QMessageBox* ShownCloseNotice()
{
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (auto* pBox = qobject_cast<QMessageBox*>(pWidget); pBox != nullptr && pBox->isVisible())
            return pBox;
    return nullptr;
}
// A named pipe at path that holds one 4 KiB page, opened for reading without waiting for its
// writer; -1 when it could not be made.
inline int OpenOnePagePipe(const QString& path)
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

    // The same, and waits until the writer has begun to fill the pipe, which its reader does not read.
    void PrintUntilThePipeFills(CRecordingPane& pane, const QString& path, CPipeReader& reader)
    {
        PrintToPipe(pane, path, reader);
        ASSERT_TRUE(DispatchUntil([&] { return reader.Filling() || reader.TimedOut(); }));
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
