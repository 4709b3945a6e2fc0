// An end while a navigation pane's page starts (its output bound and opened, its white page made):
// whatever step it comes at, the thread that began the file gives it up, never the window's, and
// the exit returns only once nothing begun for the page is left at the name or beside it, as the
// process may end right after.

#include "PanePrintJobTestFixture.h"

#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiPrintTestSeam.h"
#include "platform/ui/BackgroundWorkTestSeam.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QMetaObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> Names(const QTemporaryDir& dir)
{
    std::vector<std::string> names;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

// Waits on the print's thread until the job is stopped; false only at the hang's deadline.
bool WaitUntilStopped(HDC hDC)
{
    const auto deadline = std::chrono::steady_clock::now() + kHangDeadline;
    while (::PrinterOutputError(hDC) != ERROR_CANCELLED) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(PanePrintJobTest, AnEndAtAnyStepOfThePagesStartLeavesNothingTheUserDidNotHave)
{
    // The exit's clock stands still: the exit waits for the start's worker however slow it is.
    const auto now = std::chrono::steady_clock::now();
    AfxSetBackgroundWorkClock([now] { return now; });
    const std::thread::id windowThread = std::this_thread::get_id();
    struct Case {
        const char* step; // "white page": just before the page is made, its file open
        const char* output;
    };
    const Case cases[] = {{"opening output", "new.pdf"},
                          {"opening output", "old.pdf"},
                          {"page made", "old.pdf"},
                          {"white page", "new.pdf"},
                          {"white page", "old.pdf"}};
    enum class End { Exit, Close };
    for (const End end : {End::Exit, End::Close})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(end == End::Exit ? "the exit at " : "the window's close at ") + c.step + " of " +
                         c.output);
            for (const std::string& name : Names(dir))
                ASSERT_TRUE(QFile::remove(dir.filePath(QString::fromStdString(name))));
            QFile old(dir.filePath("old.pdf"));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old page") == 8);
            old.close();
            CFrameWithPane frame;
            ASSERT_TRUE(frame.ok);
            CRecordingPane* pPane = frame.pPane;
            std::mutex mutex;
            std::vector<std::string> onWindow;  // steps taken on the window's thread
            std::vector<std::string> afterExit; // steps taken once the exit returned
            std::atomic<bool> bExited{false};
            std::vector<std::string> leftAtExit;
            std::atomic<bool> bHeld{false};
            bool bStopped = true;
            const auto hold = [&] {
                bHeld = true;
                const HDC hDC = pPane->hPrinting; // read before the close frees the pane
                QMetaObject::invokeMethod(
                    qApp,
                    [&] {
                        if (end == End::Exit) {
                            AfxStopBackgroundWork(); // what the exit does
                            bExited = true;
                            leftAtExit = Names(dir);
                        } else {
                            frame.pFrame->DestroyWindow();
                        }
                    },
                    Qt::QueuedConnection);
                bStopped = WaitUntilStopped(hDC);
            };
            KpPrintSwapSeam seam;
            seam.fnStep = [&](const char* pszStep) {
                {
                    const std::lock_guard lock(mutex);
                    if (std::this_thread::get_id() == windowThread)
                        onWindow.emplace_back(pszStep);
                    if (bExited)
                        afterExit.emplace_back(pszStep);
                }
                if (!bHeld && std::string_view(pszStep) == c.step)
                    hold();
            };
            KpSetPrintSwapSeam(seam);
            SetPanePrintPageStartHook(std::string_view(c.step) == "white page" ? std::function<void()>(hold)
                                                                               : std::function<void()>());
            Answer(IDOK, dir.filePath(c.output), DMORIENT_PORTRAIT);
            RunPanePrintJob(*pPane, DMORIENT_PORTRAIT);
            ASSERT_TRUE(DispatchUntil([] { return !AfxBackgroundWorkRunning(); }));
            KpSetPrintSwapSeam({});
            SetPanePrintPageStartHook({});

            ASSERT_TRUE(bHeld);
            EXPECT_TRUE(bStopped) << "the end did not stop the print";
            const std::lock_guard lock(mutex);
            EXPECT_EQ(onWindow, std::vector<std::string>()) << "the window's thread touched the print's file";
            EXPECT_EQ(afterExit, std::vector<std::string>()) << "the print went on after the exit";
            if (end == End::Exit) {
                EXPECT_EQ(leftAtExit, std::vector<std::string>{"old.pdf"}) << "left when the exit returned";
            }
            EXPECT_EQ(Names(dir), std::vector<std::string>{"old.pdf"});
            EXPECT_EQ(ReadAll(dir.filePath("old.pdf")), "old page");
        }
    AfxSetBackgroundWorkClock({});
}

TEST_F(PanePrintJobTest, ACloseWhileThePageStartsSaysWhatItWaitsForAndItsStopEndsIt)
{
    // A share that does not answer while the output is opened: the close's box names it, and its
    // Stop gives the start up (the worker removes what it made) and closes the frame, untold.
    const QString path = dir.filePath("new.pdf");
    CFrameWithPane frame;
    ASSERT_TRUE(frame.ok);
    CRecordingPane* pPane = frame.pPane;
    QObject context; // what is still pending goes with it
    QString text;
    bool bStopped = false;
    KpPrintSwapSeam seam;
    seam.fnStep = [&](const char* pszStep) {
        if (std::string_view(pszStep) != "opening output")
            return;
        const HDC hDC = pPane->hPrinting;
        QMetaObject::invokeMethod(
            &context,
            [&] {
                frame.CloseBox();
                auto* pLook = new QTimer(&context);
                QObject::connect(pLook, &QTimer::timeout, &context, [&, pLook] {
                    QMessageBox* pBox = ShownCloseNotice();
                    if (pBox == nullptr)
                        return;
                    pLook->stop();
                    text = pBox->text();
                    for (QAbstractButton* pButton : pBox->buttons())
                        if (pButton->text() == "Stop printing")
                            pButton->click();
                });
                pLook->start(10);
            },
            Qt::QueuedConnection);
        bStopped = WaitUntilStopped(hDC);
    };
    KpSetPrintSwapSeam(seam);
    Answer(IDOK, path, DMORIENT_PORTRAIT);
    RunPanePrintJob(*pPane, DMORIENT_PORTRAIT);
    ASSERT_TRUE(DispatchUntil([&] { return !::IsWindow(frame.hFrame); }));
    KpSetPrintSwapSeam({});
    EXPECT_TRUE(bStopped) << "no box's Stop stopped the start";
    EXPECT_EQ(text.toStdString(), "Waiting for " + path.toStdString() +
                                      " to answer before the page can be printed.\n\nThe window closes once the page "
                                      "is out.\n\nStop printing now? The incomplete file will be removed.");
    EXPECT_TRUE(messages.empty()) << "the user asked for the stop";
    EXPECT_EQ(Names(dir), std::vector<std::string>());
}
