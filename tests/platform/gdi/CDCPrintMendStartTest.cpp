// The program's start never waits for the mend of a stopped print: a recorded file on a share
// that does not answer holds only the mend's own thread, and the user is told once it answers.

#include "tests/platform/gdi/PrintInPlaceFixture.h"
#include "tests/platform/ui/StalledMountFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

using namespace inplace;

namespace {

// What a print killed while it wrote over path leaves in the state folder: the old content's copy
// is <state>/kovraplanetarium/print-9.old, named kept-9-<its name> once told of.
void LeaveStoppedPrint(const QString& state, const QByteArray& path)
{
    const QString copies = state + "/kovraplanetarium";
    ASSERT_TRUE(QDir().mkdir(copies));
    ASSERT_EQ(::chmod(Native(copies).c_str(), 0700), 0);
    WriteFile(copies + "/print-9.page", "page");
    WriteFile(copies + "/print-9.old", "old page");
    WriteFile(copies + "/print-9.record", "kovraplanetarium print in place 1\n1 2 644\n" + path);
}

// The seam while it lives, fnStep seeing each step first; it notes when the copies told of were
// forgotten, so that a test ends only once its mend's threads are done: none runs on into the next
// test, nor reads the seam as that one sets it.
class CForgetWatch {
public:
    explicit CForgetWatch(std::function<void(const char*)> fnStep = {})
    {
        KpPrintSwapSeam seam;
        seam.fnStep = [pbForgotten = m_pbForgotten, fnStep = std::move(fnStep)](const char* pszStep) {
            if (fnStep)
                fnStep(pszStep);
            if (std::string_view(pszStep) == "told forgotten")
                *pbForgotten = true;
        };
        KpSetPrintSwapSeam(seam);
    }
    ~CForgetWatch() { KpSetPrintSwapSeam({}); }
    CForgetWatch(const CForgetWatch&) = delete;
    CForgetWatch& operator=(const CForgetWatch&) = delete;

    // Whether the copies told of were forgotten, events processed meanwhile; 60 s is only a
    // deadline for a hang.
    bool WaitForgotten()
    {
        const QDeadlineTimer hang(std::chrono::seconds(60));
        while (!*m_pbForgotten && !hang.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return *m_pbForgotten;
    }

private:
    std::shared_ptr<std::atomic<bool>> m_pbForgotten = std::make_shared<std::atomic<bool>>(false);
};

} // namespace

TEST(CDCPrintMendStartTest, TheStartNeverWaitsForAFileThatDoesNotAnswer)
{
    CStalledMount mount;
    if (!mount.skip.empty())
        GTEST_SKIP() << mount.skip;
    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    const CStateHome stateHome(state.path());
    const QString copies = state.path() + "/kovraplanetarium";
    ASSERT_NO_FATAL_FAILURE(LeaveStoppedPrint(state.path(), QFile::encodeName(mount.point) + "/sub/page.pdf"));
    mount.Stall();
    CForgetWatch watch;

    // Only a deadline for a hang: a start that waits is let go after a minute, and fails.
    std::mutex mutex;
    std::condition_variable returned;
    bool bReturned = false;
    bool bHeld = false;
    std::thread deadline([&] {
        std::unique_lock lock(mutex);
        if (!returned.wait_for(lock, std::chrono::seconds(60), [&] { return bReturned; })) {
            bHeld = true;
            mount.Release();
        }
    });
    std::vector<KpKeptCopy> told;
    bool bOnThisThread = false;
    ::MendStoppedPrintsAside([&](const KpKeptCopy& kept) {
        told.push_back(kept);
        bOnThisThread = QThread::currentThread() == qApp->thread();
        return true;
    });
    {
        const std::lock_guard lock(mutex);
        bReturned = true;
    }
    returned.notify_all();
    deadline.join();
    EXPECT_FALSE(bHeld) << "the start waited for the mend";

    // Once the share answers, the user is told, on the window's thread.
    mount.Release();
    const QDeadlineTimer hang(std::chrono::seconds(60));
    while (told.empty() && !hang.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(bOnThisThread);
    EXPECT_EQ(told[0].why, KpKeptWhy::CannotTell) << "on another device, telling no marks, it does not hold the page";
    EXPECT_EQ(told[0].strCopy, Native(copies) + "/kept-9-page.pdf");
    EXPECT_TRUE(watch.WaitForgotten());
}

TEST(CDCPrintMendStartTest, TheMendLooksInTheStateFolderOfItsStart)
{
    // The print dialog names the home folder otherwise for a moment, on the window's thread: a
    // mend begun before it looks where the copies were as it began, whenever its thread runs.
    QTemporaryDir pages;
    ASSERT_TRUE(pages.isValid());
    QTemporaryDir atStart;
    QTemporaryDir afterwards;
    ASSERT_TRUE(atStart.isValid() && afterwards.isValid());
    // The file each wrote over is gone since: its copy is kept, and told.
    const QByteArray gone = QFile::encodeName(pages.filePath("gone.pdf"));
    ASSERT_NO_FATAL_FAILURE(LeaveStoppedPrint(atStart.path(), gone));
    ASSERT_NO_FATAL_FAILURE(LeaveStoppedPrint(afterwards.path(), gone));
    const CStateHome stateHome(atStart.path());
    // The mend's thread held at its first step until the environment has changed.
    std::promise<void> changed;
    std::shared_future<void> hold = changed.get_future().share();
    CForgetWatch watch([hold](const char* pszStep) {
        if (std::string_view(pszStep) == "mend begun")
            hold.wait_for(std::chrono::minutes(1)); // only a deadline for a hang
    });
    std::vector<KpKeptCopy> told;
    ::MendStoppedPrintsAside([&](const KpKeptCopy& kept) {
        told.push_back(kept);
        return true;
    });
    ::setenv("XDG_STATE_HOME", Native(afterwards.path()).c_str(), 1);
    changed.set_value();

    const QDeadlineTimer hang(std::chrono::seconds(60));
    while (told.empty() && !hang.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].strCopy, Native(atStart.path()) + "/kovraplanetarium/kept-9-gone.pdf");
    EXPECT_TRUE(watch.WaitForgotten());
}

TEST(CDCPrintMendStartTest, ACopyIsForgottenOnlyOnceItsBoxWasShown)
{
    // A box asked for while the session ends or a close waits returns at once, unseen: its copy is
    // told again by the next start.
    for (const bool bShown : {true, false}) {
        SCOPED_TRACE(bShown ? "its box shown" : "its box never shown");
        QTemporaryDir state;
        ASSERT_TRUE(state.isValid());
        const CStateHome stateHome(state.path());
        // Another file at the name since, which the mend does not recognise: its copy is kept.
        const QString path = state.filePath("page.pdf");
        WriteFile(path, "another file");
        ASSERT_NO_FATAL_FAILURE(LeaveStoppedPrint(state.path(), QFile::encodeName(path)));
        CForgetWatch watch;
        std::vector<KpKeptCopy> told;
        ::MendStoppedPrintsAside([&](const KpKeptCopy& kept) {
            told.push_back(kept);
            return bShown;
        });
        ASSERT_TRUE(watch.WaitForgotten());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].why, KpKeptWhy::CannotTell);
        const std::vector<KpKeptCopy> again = ::MendStoppedPrints();
        EXPECT_EQ(again.size(), bShown ? 0u : 1u) << "told again only where its box never showed";
        EXPECT_EQ(ReadAll(path), "another file");
    }
}
