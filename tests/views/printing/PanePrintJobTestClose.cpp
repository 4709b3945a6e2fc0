// A close of the frame while a navigation pane's page is written: it waits for the page while the
// output's reader has taken part of it, however slowly it reads and however long it pauses; its box
// tells how far the page is and offers to stop it, whatever dialog is open.

#include "PanePrintJobTestFixture.h"

#include "platform/gdi/GdiPrintTestSeam.h"
#include "platform/ui/BackgroundWorkTestSeam.h"
#include "views/printing/PrintAmountText.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string_view>
#include <thread>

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
                                            FailureText(bReader ? "The program reading %s stopped before receiving anything."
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
    PrintUntilThePipeFills(*window.pPane, path, reader);
    window.CloseBox();
    QMessageBox* pBox = nullptr;
    // The whole is known once the page is made, while its reader still reads nothing.
    ASSERT_TRUE(DispatchUntil([&] {
        pBox = ShownCloseNotice();
        return pBox != nullptr && pBox->text().contains(" of ");
    })) << "no box says what the close waits for";
    const QString text = pBox->text();
    EXPECT_TRUE(text.startsWith("The page is still being printed to " + path + ".")) << text.toStdString();
    EXPECT_TRUE(text.contains(
        QRegularExpression(R"(\n\nThe program reading it has received 0\x{00A0}B of [\d.]+\x{00A0}[kMG]?B so far\.)")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("Stop printing now? The document will remain incomplete.")) << text.toStdString();
    EXPECT_TRUE(::IsWindow(window.hFrame));

    // The output is given up by the writing as it stops: a file on a share answers late.
    const std::thread::id windowThread = std::this_thread::get_id();
    std::atomic<int> nGivenUp{0};
    std::atomic<int> nGivenUpHere{0};
    KpPrintSwapSeam seam;
    seam.fnStep = [&](const char* pszStep) {
        if (std::string_view(pszStep) == "giving up output") {
            ++nGivenUp;
            nGivenUpHere += std::this_thread::get_id() == windowThread ? 1 : 0;
        }
    };
    KpSetPrintSwapSeam(seam);
    for (QAbstractButton* pButton : pBox->buttons())
        if (pButton->text() == "Stop printing")
            pButton->click();
    reader.Read();
    ASSERT_TRUE(DispatchUntil([&] { return !::IsWindow(window.hFrame) && reader.Done(); }));
    KpSetPrintSwapSeam({});
    EXPECT_EQ(nGivenUp, 1);
    EXPECT_EQ(nGivenUpHere, 0) << "the stop gave the output up on the window's thread";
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

namespace {

// A reader on the test's own thread that takes the page from the pipe's reading end only when the
// test says, as many bytes as it says; the clock of the background work (its grace, the pauses and
// pace it tells) moves from the reader's making on only when the test steps it.
class CSteppedReader {
public:
    CSteppedReader() { AfxSetBackgroundWorkClock([this] { return m_now; }); }
    ~CSteppedReader()
    {
        AfxSetBackgroundWorkClock({});
    }
    CSteppedReader(const CSteppedReader&) = delete;
    CSteppedReader& operator=(const CSteppedReader&) = delete;

    /// Reads from fd, which it closes.
    void Attach(int fd) { m_fd.Reset(fd); }

    /// Takes n bytes, waiting for each to come; false at the pipe's end or the hang's deadline.
    bool Take(qsizetype n)
    {
        const QDeadlineTimer deadline(kHangDeadline);
        while (n > 0 && !deadline.hasExpired()) {
            pollfd ready{m_fd.Get(), POLLIN, 0};
            ::poll(&ready, 1, 100);
            char buffer[4096];
            const ssize_t nRead = ::read(m_fd.Get(), buffer, static_cast<size_t>(std::min<qsizetype>(n, sizeof buffer)));
            if (nRead == 0)
                return false;
            if (nRead > 0) {
                bytes.append(buffer, static_cast<qsizetype>(nRead));
                n -= nRead;
            }
        }
        return n == 0;
    }
    /// Takes the rest, to the writer's end.
    void TakeTheRest() { ReadPipeToTheEnd(m_fd.Get(), bytes); }
    /// The reader goes away.
    void Quit() { m_fd.Reset(); }
    /// The clock moves on, and the background work is polled as its timer would.
    void Pass(std::chrono::milliseconds time)
    {
        m_now += time;
        AfxPollBackgroundWork();
    }

    QByteArray bytes;

private:
    CFileDescriptor m_fd;
    std::chrono::steady_clock::time_point m_now = std::chrono::steady_clock::now();
};

// The close's box as a close shows it now; empty when none shows.
QString CloseBoxText(const CFrameWithPane& window)
{
    window.CloseBox();
    QCoreApplication::sendPostedEvents();
    const QMessageBox* pBox = ShownCloseNotice();
    return pBox != nullptr ? pBox->text() : QString();
}

// Polls, the clock standing, until the close's box tells what the reader has taken: the output's
// count may lag a poll while the writer holds it.
bool SeenTaken(const CFrameWithPane& window, CSteppedReader& reader)
{
    const QString taken =
        QStringLiteral("received %1 ").arg(QString::fromUtf8(static_cast<LPCTSTR>(PrintSizeText(static_cast<ULONGLONG>(reader.bytes.size())))));
    return DispatchUntil([&] {
        reader.Pass(std::chrono::milliseconds(0));
        return CloseBoxText(window).contains(taken);
    });
}

} // namespace

TEST_F(PanePrintJobTest, AReaderThatHasTakenPartOfThePageIsWaitedForHoweverLongItPauses)
{
    // After a close, a spooler that has taken part of the page and pauses (a printer waking up), or
    // one that takes a byte every 3 s, must get the whole page, however far past the grace that
    // goes; the close's box says how long it has taken nothing. An output nobody ever took
    // anything from is given up after the grace.
    struct Case {
        const char* name;
        qsizetype nFirst; // what it takes before it pauses
        int nSteps;       // the pauses, each followed by one byte
        std::chrono::milliseconds pause;
        bool bReadsOn; // else it never takes anything
    };
    using std::chrono::milliseconds;
    const Case cases[] = {{"takes 8 KiB, pauses 3 s", 8192, 1, milliseconds(3000), true},
                          {"takes 8 KiB, pauses 10 s", 8192, 1, milliseconds(10000), true},
                          {"takes 8 KiB, then a byte every 3 s", 8192, 40, milliseconds(3000), true},
                          {"takes nothing", 0, 1, milliseconds(3000), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        CFrameWithPane window;
        ASSERT_TRUE(window.ok);
        const QString path = dir.filePath(QString::fromUtf8(c.name) + ".pdf");
        CSteppedReader reader;
        reader.Attach(PrintToOnePagePipeThenClose(window, path));
        ASSERT_TRUE(DispatchUntil([] { return ShownCloseNotice() != nullptr; }));
        ASSERT_TRUE(reader.Take(c.nFirst));
        ASSERT_TRUE(!c.bReadsOn || SeenTaken(window, reader));
        for (int i = 0; i < c.nSteps && c.bReadsOn; ++i) {
            // The grace's poll runs all through the pause.
            for (milliseconds passed(0); passed < c.pause; passed += milliseconds(500))
                reader.Pass(milliseconds(500));
            ASSERT_TRUE(AfxBackgroundWorkRunning()) << "given up after " << reader.bytes.size() << " bytes";
            if (i == 0) {
                const QString text = CloseBoxText(window);
                const QString told =
                    QStringLiteral("It has received nothing for %1\u00A0s.").arg(c.pause.count() / 1000);
                EXPECT_TRUE(text.contains(told)) << text.toStdString();
            }
            ASSERT_TRUE(reader.Take(1));
        }
        if (!c.bReadsOn) {
            // Held: the page waits for the full pipe, and the close's grace has begun.
            ASSERT_TRUE(DispatchUntil([] { return AfxPollBackgroundWork() > 0; }));
            reader.Pass(c.pause);
            reader.Pass(milliseconds(100));
        } else {
            reader.TakeTheRest();
        }
        ASSERT_TRUE(DispatchUntil([&] { return !::IsWindow(window.hFrame); }));
        if (c.bReadsOn) {
            EXPECT_TRUE(messages.empty());
            EXPECT_TRUE(reader.bytes.startsWith("%PDF"));
            EXPECT_TRUE(reader.bytes.contains("%%EOF")) << reader.bytes.size() << " bytes came";
        } else {
            EXPECT_EQ(messages, (std::vector<std::string>{FailureText("Nobody reads %s.", path)}));
        }
    }
}

TEST_F(PanePrintJobTest, TheClosesBoxSaysHowFarTheReaderIsHowLongTheRestTakesAndHowLongItHasPaused)
{
    CFrameWithPane window;
    ASSERT_TRUE(window.ok);
    CSteppedReader reader;
    reader.Attach(PrintToOnePagePipeThenClose(window, dir.filePath("pace.pdf")));
    const auto boxText = [&] { return CloseBoxText(window); };
    // The whole is known once the page is made, while its reader still reads nothing.
    ASSERT_TRUE(DispatchUntil([&] { return boxText().contains(" of "); }));

    // 32 KiB at once, as a spooler takes its first part, then 1 KiB a second for 35 s: the rest
    // takes as many seconds as it has KiB at the pace of late.
    ASSERT_TRUE(reader.Take(32768));
    for (int i = 0; i < 35; ++i) {
        ASSERT_TRUE(reader.Take(1024));
        reader.Pass(std::chrono::milliseconds(1000));
        ASSERT_TRUE(SeenTaken(window, reader));
    }
    QString text = boxText();
    const QRegularExpressionMatch pace =
        QRegularExpression(R"(\n\nThe program reading it has received 68\.6\x{00A0}kB of ([\d.]+)\x{00A0}kB so far\. )"
                           R"(About (\d+)\x{00A0}s to go at this pace\.\n\n)")
            .match(text);
    ASSERT_TRUE(pace.hasMatch()) << text.toStdString();
    // The rest, 1 KiB a second.
    EXPECT_NEAR(pace.captured(2).toInt(), (pace.captured(1).toDouble() * 1000 - 68608) / 1024, 2.0)
        << text.toStdString();
    EXPECT_FALSE(text.contains("nothing")) << text.toStdString();

    // Then nothing for 12 s.
    reader.Pass(std::chrono::milliseconds(12000));
    text = boxText();
    EXPECT_TRUE(text.contains(QRegularExpression(
        R"(received 68\.6\x{00A0}kB of [\d.]+\x{00A0}kB so far\. It has received nothing for 12\x{00A0}s\.\n)")))
        << text.toStdString();
    EXPECT_FALSE(text.contains("About")) << text.toStdString();
    reader.TakeTheRest();
    ASSERT_TRUE(DispatchUntil([&] { return !::IsWindow(window.hFrame); }));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(reader.bytes.contains("%%EOF"));
}

TEST_F(PanePrintJobTest, AReaderThatQuitsIsToldWithWhatItGot)
{
    // A spooler that quits after 8 KiB of the page: the failure says so, with what it got of the
    // whole, not with what was written into its pipe.
    CFrameWithPane window;
    ASSERT_TRUE(window.ok);
    const QString path = dir.filePath("quits.pdf");
    CSteppedReader reader;
    reader.Attach(PrintToOnePagePipeThenClose(window, path));
    ASSERT_TRUE(DispatchUntil([] {
        const QMessageBox* pBox = ShownCloseNotice();
        return pBox != nullptr && pBox->text().contains(" of ");
    }));
    ASSERT_TRUE(reader.Take(8192));
    reader.Quit();
    ASSERT_TRUE(DispatchUntil([&] { return !::IsWindow(window.hFrame); }));
    ASSERT_EQ(messages.size(), 1u);
    const std::string expected = FailureText("The program reading %s stopped after receiving 8.2\u00A0kB of ", path);
    EXPECT_EQ(messages[0].substr(0, expected.size()), expected);
    EXPECT_TRUE(QString::fromStdString(messages[0]).contains(QRegularExpression(R"(of [\d.]+\x{00A0}[kMG]?B\.$)")))
        << messages[0];
}

TEST_F(PanePrintJobTest, TheClosesBoxTakesItsPressesWhateverDialogIsOpen)
{
    // Preferences (a dialog the frame owns) or a box of the whole program is open when the window
    // manager's close comes during a slow print: the close's box stands above it, and its Stop,
    // pressed as the user would, ends the page and lets the frame close.
    struct Case {
        const char* name;
        Qt::WindowModality modality;
        bool bOwned;
    };
    const Case cases[] = {{"a dialog the frame owns", Qt::WindowModal, true},
                          {"a box of the whole program", Qt::ApplicationModal, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const QString path = dir.filePath(QString::fromUtf8(c.name) + ".pdf");
        CPipeReader reader(path, true);
        ASSERT_TRUE(reader.ok);
        CFrameWithPane window;
        ASSERT_TRUE(window.ok);
        PrintUntilThePipeFills(*window.pPane, path, reader);
        QPointer<QDialog> pDialog = new QDialog(c.bOwned ? AfxGetTopWidget(window.pFrame) : nullptr);
        const std::unique_ptr<QDialog> pLone(c.bOwned ? nullptr : pDialog.data());
        pDialog->setWindowModality(c.modality);
        pDialog->show();
        ASSERT_TRUE(DispatchUntil([&] { return QGuiApplication::modalWindow() == pDialog->windowHandle(); }));

        window.CloseBox();
        // The stop ends the page, and the page's end deletes the box: a guarded pointer sees that.
        QPointer<QMessageBox> pBox;
        ASSERT_TRUE(DispatchUntil([&] { return (pBox = ShownCloseNotice()) != nullptr; }));
        EXPECT_EQ(pBox->windowHandle()->transientParent(), pDialog->windowHandle()) << "the box is not kept above it";
        QAbstractButton* pStop = nullptr;
        for (QAbstractButton* pButton : pBox->buttons())
            if (pButton->text() == "Stop printing")
                pStop = pButton;
        ASSERT_NE(pStop, nullptr);
        // Through the window, as the window system hands it over: a window a modal one blocks drops it.
        QTest::mouseClick(pBox->windowHandle(), Qt::LeftButton, {}, pStop->mapTo(pBox, pStop->rect().center()));
        ASSERT_TRUE(pBox.isNull() || !pBox->isVisible()) << "the press did not reach the box";
        reader.Read();
        ASSERT_TRUE(DispatchUntil([&] { return !::IsWindow(window.hFrame) && reader.Done(); }));
        EXPECT_TRUE(messages.empty());
        EXPECT_FALSE(reader.TimedOut());
        EXPECT_FALSE(reader.Bytes().contains("%%EOF"));
    }
}
