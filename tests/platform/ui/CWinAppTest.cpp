// The application object's part in settings that wait for another program's lock on the settings
// file: the message loop writes them once the lock is free, the user is told once a run while they
// wait, and the exit gives them a bounded last try and tells when they are lost.

#include "platform/ui/CWinApp.h"

#include "platform/sys/CProfileStore.h"
#include "platform/sys/CProfileStoreTestSeam.h"
#include "platform/ui/CWnd.h"
#include "tests/common/SettingsLockHolder.h"
#include "tests/common/UserFolderFixture.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class CNoticeApp : public CWinApp {
public:
    CNoticeApp() : CWinApp("NoticeTest") {}
    std::vector<BOOL> m_notices;
    std::function<void()> m_whileShown; // what happens while the notice stands
    void OnSettingsNotSaved(BOOL bAtExit) override
    {
        m_notices.push_back(bAtExit);
        if (m_whileShown)
            m_whileShown();
    }
};

class CWinAppTest : public UserFolderFixture {
protected:
    std::string File() const { return m_strFolder + "/KovraPlanetarium.ini"; }
    int Stored(const char* pszEntry) const
    {
        return static_cast<int>(CProfileStore(File()).GetProfileInt("Config", pszEntry, -1));
    }
};

} // namespace

TEST_F(CWinAppTest, KeptSettingsAreWrittenOnceTheLockIsFreeAndToldOnceARun)
{
    CNoticeApp app;
    int told = app.WriteKeptSettings();
    EXPECT_EQ(told, 0);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        {
            CSettingsLockHolder other(File());
            ASSERT_TRUE(other.IsHeld());
            testing::internal::CaptureStderr();
            EXPECT_TRUE(app.WriteProfileInt("Config", "Round", round));
            told += app.WriteKeptSettings();
            told += app.WriteKeptSettings();
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(app.GetProfileInt("Config", "Round", -1), static_cast<UINT>(round));
            EXPECT_EQ(Stored("Round"), round - 1 == 0 ? -1 : round - 1);
        }
        told += app.WriteKeptSettings();
        EXPECT_FALSE(AfxGetProfileStore().HasPendingWrites());
        EXPECT_EQ(Stored("Round"), round);
        EXPECT_EQ(told, 1);
    }
}

TEST_F(CWinAppTest, TheLoopsRetriesLookAtTheSettingsFileOnlyWhileSettingsAreKept)
{
    CNoticeApp app;
    ASSERT_TRUE(app.WriteProfileInt("Config", "Written", 1));
    int looks = 0;
    CProfileStoreTestSeam::SetFileLookNotice(AfxGetProfileStore(), [&looks] { ++looks; });
    // A program at rest: each of its retries (once a second) finds nothing kept.
    constexpr int kTurns = 20;
    for (int turn = 0; turn < kTurns; ++turn)
        EXPECT_FALSE(app.WriteKeptSettings());
    EXPECT_EQ(looks, 0);
    // While settings are kept, each retry looks at the file, to write them once the lock is free.
    {
        CSettingsLockHolder other(File());
        ASSERT_TRUE(other.IsHeld());
        testing::internal::CaptureStderr();
        app.WriteProfileInt("Config", "Kept", 1);
        looks = 0;
        for (int turn = 0; turn < kTurns; ++turn)
            app.WriteKeptSettings();
        testing::internal::GetCapturedStderr();
        EXPECT_GE(looks, kTurns);
    }
    EXPECT_FALSE(app.WriteKeptSettings());
    CProfileStoreTestSeam::SetFileLookNotice(AfxGetProfileStore(), {});
    EXPECT_FALSE(AfxGetProfileStore().HasPendingWrites());
    EXPECT_EQ(Stored("Kept"), 1);
}

namespace {

// Whether the thread sleeps now (in a timed sleep, as a wait that looks again after a pause does).
bool Sleeping(pid_t tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long nr = -1;
    return in >> nr && (nr == SYS_clock_nanosleep || nr == SYS_nanosleep);
}

} // namespace

TEST_F(CWinAppTest, ExitWaitsABoundedTimeForTheLockAndTellsWhenTheSettingsAreLost)
{
    {
        CNoticeApp app;
        CSettingsLockHolder other(File());
        ASSERT_TRUE(other.IsHeld());
        testing::internal::CaptureStderr();
        app.WriteProfileInt("Config", "Lost", 1);
        const auto started = Clock::now();
        app.ExitInstance();
        const auto took = Clock::now() - started;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_GE(took, std::chrono::milliseconds(CWinApp::kKeptSettingsExitWaitMs));
        // Only a wait for the other program (minutes) reaches this.
        EXPECT_LT(took, 10 * std::chrono::milliseconds(CWinApp::kKeptSettingsExitWaitMs));
        EXPECT_EQ(app.m_notices, std::vector<BOOL>{TRUE});
        EXPECT_NE(said.find("changes of this run are lost"), std::string::npos) << said;
        EXPECT_EQ(Stored("Lost"), -1);
    }
    // A lock freed during the exit's wait lets the settings through, and nothing is said.
    CNoticeApp app;
    CSettingsLockHolder other(File());
    ASSERT_TRUE(other.IsHeld());
    testing::internal::CaptureStderr();
    app.WriteProfileInt("Config", "Saved", 1);
    // The other program lets go once the exit waits for it, that is once the exit's thread sleeps
    // between its looks at the lock (a minute at most: only an exit that never waited takes that).
    const auto exiting = static_cast<pid_t>(::syscall(SYS_gettid));
    std::thread releaser([&] {
        const auto deadline = Clock::now() + 1min;
        while (!Sleeping(exiting) && Clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        other.Release();
    });
    app.ExitInstance();
    releaser.join();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(app.m_notices.empty());
    EXPECT_EQ(Stored("Saved"), 1);
}

TEST_F(CWinAppTest, TheMessageLoopWritesKeptSettingsOnceTheLockIsFree)
{
    // A quit left pending by an earlier test would end the loop at once: take it up first.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();

    CNoticeApp app;
    CWnd main; // the loop runs while the application has a main window
    app.m_pMainWnd = &main;
    auto other = std::make_unique<CSettingsLockHolder>(File());
    ASSERT_TRUE(other->IsHeld());
    testing::internal::CaptureStderr();
    app.WriteProfileInt("Config", "Looped", 1);
    // Once the user was told, the other program lets go; once written, the loop is left.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (other && !app.m_notices.empty())
            other.reset();
        if (!other && !AfxGetProfileStore().HasPendingWrites())
            QCoreApplication::exit(0);
    });
    watch.start(20);
    QTimer::singleShot(30000, &watch, [] { QCoreApplication::exit(1); });
    app.Run();
    testing::internal::GetCapturedStderr();
    app.m_pMainWnd = nullptr;
    EXPECT_EQ(app.m_notices, std::vector<BOOL>{FALSE});
    EXPECT_EQ(Stored("Looped"), 1);
}

TEST_F(CWinAppTest, KeptSettingsReachTheFileWhileTheNoticeStands)
{
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();

    CNoticeApp app;
    CWnd main;
    app.m_pMainWnd = &main;
    auto other = std::make_unique<CSettingsLockHolder>(File());
    ASSERT_TRUE(other->IsHeld());
    testing::internal::CaptureStderr();
    app.WriteProfileInt("Config", "Looped", 1);
    // The notice stands as a message box does, in a loop of its own that nobody answers; meanwhile
    // the other program lets go. It is given up after 15 s, long after the next retries.
    bool bWrittenWhileShown = false;
    app.m_whileShown = [&] {
        other.reset();
        QEventLoop box;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (Stored("Looped") == 1) {
                bWrittenWhileShown = true;
                box.quit();
            }
        });
        poll.start(20);
        QTimer::singleShot(15000, &box, [&box] { box.quit(); });
        box.exec();
        QCoreApplication::exit(0);
    };
    app.Run();
    testing::internal::GetCapturedStderr();
    app.m_pMainWnd = nullptr;
    EXPECT_EQ(app.m_notices, std::vector<BOOL>{FALSE});
    EXPECT_TRUE(bWrittenWhileShown);
}

TEST_F(CWinAppTest, TheLoopRetriesOnlyWhileSettingsAreKept)
{
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();

    CNoticeApp app;
    CWnd main;
    app.m_pMainWnd = &main;
    std::unique_ptr<CSettingsLockHolder> other;
    // Each time the loop is about to wait: whether settings were kept, and whether its retry
    // timer ran. The loop is woken again at once (a posted call) but for the retry's own turn.
    struct Wait {
        bool m_bKept;
        bool m_bRetrying;
        bool operator==(const Wait&) const = default;
    };
    std::vector<Wait> waits;
    constexpr std::size_t kIdleWaits = 5;
    QMetaObject::Connection watch;
    QTimer::singleShot(0, [&] {
        // Connected from the loop, after its own connection: it sees what that one did.
        watch = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
            const auto* retry = QCoreApplication::instance()->findChild<QTimer*>(CWinApp::kKeptSettingsRetryName);
            waits.push_back({AfxGetProfileStore().HasPendingWrites() == TRUE, retry && retry->isActive()});
            if (waits.size() == kIdleWaits) {
                other = std::make_unique<CSettingsLockHolder>(File());
                app.WriteProfileInt("Config", "Kept", 1);
            } else if (waits.size() == kIdleWaits + 1) {
                other.reset(); // the retry's next turn writes them
                return;
            } else if (waits.size() > kIdleWaits + 1) {
                // What an earlier test left may wake the loop before the retry's turn comes.
                if (!waits.back().m_bKept)
                    QCoreApplication::exit(0);
                return;
            }
            QTimer::singleShot(0, [] {});
        });
    });
    QObject deadline; // a hang's, gone with the test
    QTimer::singleShot(60000, &deadline, [] { QCoreApplication::exit(1); });
    testing::internal::CaptureStderr();
    app.Run();
    testing::internal::GetCapturedStderr();
    QObject::disconnect(watch);
    app.m_pMainWnd = nullptr;
    waits.erase(std::unique(waits.begin() + kIdleWaits, waits.end()), waits.end());
    std::vector<Wait> expected(kIdleWaits, Wait{false, false});
    expected.push_back({true, true});
    expected.push_back({false, false});
    EXPECT_EQ(waits, expected);
    EXPECT_EQ(Stored("Kept"), 1);
    EXPECT_TRUE(app.m_notices.empty());
}
