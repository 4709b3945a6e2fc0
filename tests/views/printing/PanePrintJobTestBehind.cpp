// The page of a navigation pane's print job is made and written behind the window: the window goes
// on dispatching, nothing keeps its thread from its event loop for long, and a second Print
// meanwhile starts nothing and says where the page is still being printed to.

#include "PanePrintJobTestFixture.h"

#include "platform/gdi/GdiPrintTestSeam.h"
#include "platform/ui/CUiThreadStalls.h"

#include <QCursor>
#include <QMetaObject>
#include <QTimer>

#include <optional>

namespace {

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


// The longest the user interface thread may be kept from its event loop's wait during a print,
// less its waits for a processor: the page's drawing and the window's repaints take a quiet machine
// a few milliseconds here. What goes over it is the thread blocked (a sleep, a read, a join, a lock
// the worker holds) or running work of its own for that long. Not caught: a spin until a wall-clock
// time has passed counts only its share of a processor, so beside busy loops it stays under the
// bound; and a wait on a starved X server or worker counts in full, so a load that starves those
// can push a sound print over it.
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

} // namespace

TEST_F(PanePrintJobTest, ThePageIsWrittenWhileTheWindowAnswersAndASecondPrintSaysItStartsNothing)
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

    // A second Print while the page is written: no dialog, no page, and a box that says why.
    Answer(IDOK, dir.filePath("second.pdf"), DMORIENT_PORTRAIT);
    CRecordingPane second;
    RunPanePrintJob(second, DMORIENT_PORTRAIT);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(second.calls.empty());
    EXPECT_EQ(messages, std::vector<std::string>{"The page is still being printed to " + path.toStdString() + "."});
    messages.clear();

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

TEST_F(PanePrintJobTest, ThePrintTouchesItsFileOnlyOffTheWindowsThread)
{
    // A share may answer each request after seconds: binding and opening the output, and giving
    // up a file begun, run on a worker. The opening is held until the window's thread has run an
    // event meanwhile; a step taken on the window's thread itself is not held, and fails.
    const std::thread::id window = std::this_thread::get_id();
    std::mutex mutex;
    std::vector<std::pair<std::string, bool>> steps; // the step, taken on the window's thread
    std::optional<CGate> gate;
    KpPrintSwapSeam seam;
    seam.fnStep = [&](const char* pszStep) {
        const bool bWindow = std::this_thread::get_id() == window;
        {
            const std::lock_guard lock(mutex);
            steps.emplace_back(pszStep, bWindow);
        }
        if (std::string_view(pszStep) == "opening output" && !bWindow)
            gate->Wait();
    };
    KpSetPrintSwapSeam(seam);
    QFile old(dir.filePath("old.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old page") == 8);
    old.close();
    struct Case {
        const char* name;
        const char* output;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"a new file", "new.pdf", {"opening output"}},
        {"a file replaced", "old.pdf", {"opening output", "page made", "page whole"}},
        {"a folder that is not there", "gone/page.pdf", {"opening output", "giving up output"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steps.clear();
        gate.emplace();
        messages.clear();
        const QString path = dir.filePath(c.output);
        bool bTicked = false;
        Answer(IDOK, path, DMORIENT_PORTRAIT, [&] {
            QTimer::singleShot(0, [&] {
                bTicked = true;
                gate->Open();
            });
        });
        CRecordingPane pane;
        RunPanePrintJob(pane, DMORIENT_PORTRAIT);
        ASSERT_TRUE(DispatchUntil([] { return !AfxBackgroundWorkRunning(); }));
        EXPECT_TRUE(bTicked);
        EXPECT_FALSE(gate->TimedOut()) << "the window's thread did not answer while the output was opened";
        const std::lock_guard lock(mutex);
        for (const std::string& step : c.steps) {
            const auto it = std::ranges::find(steps, step, &std::pair<std::string, bool>::first);
            ASSERT_NE(it, steps.end()) << step;
            EXPECT_FALSE(it->second) << step << " ran on the window's thread";
        }
    }
    KpSetPrintSwapSeam({});
}
