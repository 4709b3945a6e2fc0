// The interface thread's stalls: whatever keeps it from its event loop's wait counts (its work, a
// sleep, a blocking read, a lock another thread holds), within an event, a nested loop or after
// one; the wait itself does not, in the loop or a nested one, nor does a wait for a processor.

#include "platform/ui/CUiThreadStalls.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <iterator>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;

// Only a hang reaches it: every step here takes a few seconds at most.
constexpr auto kHangDeadline = std::chrono::minutes(1);
// What the event loop waits for between steps, or a nested loop in them: longer than every bound
// below, so that a wait counted as a stall fails.
constexpr int kWaitMs = 1000;

void Sleep(int ms) { std::this_thread::sleep_for(milliseconds(ms)); }

// Waits until the thread given is blocked (asleep in the kernel), or the hang's deadline passed.
void WaitUntilBlocked(pid_t tid)
{
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
    const QDeadlineTimer deadline(kHangDeadline);
    while (!deadline.hasExpired()) {
        std::ifstream stat(path);
        const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t end = text.rfind(')');
        if (end != std::string::npos && end + 2 < text.size() && (text[end + 2] == 'S' || text[end + 2] == 'D'))
            return;
        Sleep(1);
    }
}

// The waits below last the time given from the moment the calling thread has blocked in them: a
// wait of that thread's for a processor just before cannot shorten them.

// A blocking read of a pipe that another thread writes once the reader has waited for it.
void ReadPipeWrittenAfter(int ms)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::promise<void> blocking;
    const pid_t tid = ::gettid();
    std::thread writer([&] {
        blocking.get_future().wait();
        WaitUntilBlocked(tid);
        Sleep(ms);
        EXPECT_EQ(::write(ends[1], "x", 1), 1);
    });
    blocking.set_value();
    char c = 0;
    EXPECT_EQ(::read(ends[0], &c, 1), 1);
    writer.join();
    ::close(ends[0]);
    ::close(ends[1]);
}

// Takes a lock that another thread holds until the caller has waited for it.
void LockHeldElsewhereFor(int ms)
{
    std::mutex mutex;
    std::promise<void> held;
    std::promise<void> blocking;
    const pid_t tid = ::gettid();
    std::thread holder([&] {
        const std::lock_guard lock(mutex);
        held.set_value();
        blocking.get_future().wait();
        WaitUntilBlocked(tid);
        Sleep(ms);
    });
    held.get_future().wait();
    blocking.set_value();
    {
        const std::lock_guard lock(mutex);
    }
    holder.join();
}

std::int64_t ThreadProcessorNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Work of the thread's own that takes the processor time given, however fast the processor.
void WorkFor(int ms)
{
    const std::int64_t until = ThreadProcessorNs() + std::int64_t(ms) * 1000000;
    while (ThreadProcessorNs() < until) {
    }
}

// Waits in a nested event loop (a modal dialog's, say) for the time given, running fnInside from an
// event of that loop meanwhile.
void WaitInNestedLoop(int ms, const std::function<void()>& fnInside = {})
{
    QEventLoop loop;
    if (fnInside)
        QTimer::singleShot(0, &loop, fnInside);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the steps on the thread's event loop, each from an event of its own, the loop waiting
// kWaitMs between two of them, and once more after the last, whose stretch then ends; whether they
// all ran before the hang's deadline.
bool RunFromTheLoop(const std::vector<std::function<void()>>& steps)
{
    QEventLoop loop;
    std::size_t next = 0;
    std::function<void()> runNext = [&] {
        steps[next++]();
        // A timer, not a posted quit: the loop must wait for it, on any dispatcher, which ends
        // the last step's stretch.
        if (next == steps.size())
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
        else
            QTimer::singleShot(kWaitMs, &loop, runNext);
    };
    QTimer::singleShot(0, &loop, runNext);
    bool bHung = false;
    QTimer::singleShot(std::chrono::duration_cast<milliseconds>(kHangDeadline), &loop, [&] {
        bHung = true;
        loop.quit();
    });
    loop.exec();
    return !bHung;
}

// Linux now and then counts a sleep of the thread as a wait for a processor (at load 50 to 60 here,
// about one sleep in 370), and the measure then misses that stall. A try that falls short of
// atLeastMs only so, a stretch of that wall time counted as mostly a wait for a processor, is made
// again, twice at most; a shortfall of the measure's own fails every try.
constexpr int kTries = 3;

// The longest stall, in milliseconds, of the steps run from the loop (see RunFromTheLoop), each
// given the measure; none when the steps hung.
std::optional<std::int64_t> LongestStallMs(const std::vector<std::function<void(CUiThreadStalls&)>>& steps,
                                           int atLeastMs)
{
    std::int64_t longestMs = 0;
    for (int nTry = 0; nTry < kTries; ++nTry) {
        bool bMiscounted = false;
        CUiThreadStalls stalls([&](const CUiThreadStalls::Stretch& stretch) {
            if (stretch.nWallUs / 1000 >= atLeastMs && stretch.StallUs() / 1000 < atLeastMs)
                bMiscounted = true;
        });
        EXPECT_TRUE(stalls.IsMeasuring());
        std::vector<std::function<void()>> bound;
        for (const auto& step : steps)
            bound.emplace_back([&] { step(stalls); });
        if (!RunFromTheLoop(bound))
            return std::nullopt;
        longestMs = stalls.LongestUs() / 1000;
        if (longestMs >= atLeastMs || !bMiscounted)
            break;
    }
    return longestMs;
}

} // namespace

TEST(CUiThreadStallsTest, WhatKeepsTheThreadFromItsLoopCountsAndTheLoopsWaitDoesNot)
{
    struct Case {
        const char* name;
        std::function<void(CUiThreadStalls&)> step;
        std::vector<int> laterStepsMs; // stalls of further steps, after the loop's wait
        int atLeastMs;
        int belowMs;
    };
    const int none = 1 << 30;
    const Case cases[] = {
        {"a sleep", [](CUiThreadStalls&) { Sleep(300); }, {}, 300, none},
        {"a blocking read of a pipe written later", [](CUiThreadStalls&) { ReadPipeWrittenAfter(300); }, {}, 300, none},
        {"a lock another thread holds", [](CUiThreadStalls&) { LockHeldElsewhereFor(300); }, {}, 300, none},
        {"work of the thread's own", [](CUiThreadStalls&) { WorkFor(300); }, {}, 300, none},
        {"stalls of two steps with the loop's wait between them",
         [](CUiThreadStalls&) { Sleep(100); },
         {300},
         300,
         kWaitMs - 100},
        {"a stall within a nested loop's wait",
         [](CUiThreadStalls&) { WaitInNestedLoop(kWaitMs, [] { Sleep(300); }); },
         {},
         300,
         kWaitMs - 100},
        {"stalls before and after a nested loop's wait",
         [](CUiThreadStalls&) {
             Sleep(100);
             WaitInNestedLoop(kWaitMs);
             Sleep(300);
         },
         {},
         300,
         kWaitMs - 100},
        {"a restart, which forgets the stall before it and counts the one under way from then",
         [](CUiThreadStalls& stalls) {
             Sleep(500);
             stalls.Restart();
             Sleep(100);
         },
         {},
         100,
         400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::function<void(CUiThreadStalls&)>> steps{c.step};
        for (const int ms : c.laterStepsMs)
            steps.emplace_back([ms](CUiThreadStalls&) { Sleep(ms); });
        const std::optional<std::int64_t> longestMs = LongestStallMs(steps, c.atLeastMs);
        ASSERT_TRUE(longestMs.has_value());
        EXPECT_GE(*longestMs, c.atLeastMs);
        EXPECT_LT(*longestMs, c.belowMs);
    }
}

TEST(CUiThreadStallsTest, TheWaitForAProcessorIsTakenOff)
{
    std::vector<CUiThreadStalls::Stretch> ended;
    CUiThreadStalls stalls([&](const CUiThreadStalls::Stretch& stretch) { ended.push_back(stretch); });
    ASSERT_TRUE(stalls.SubtractsProcessorWait()) << "the kernel gives no thread's wait for a processor";
    // The thread and three busy threads on one processor: the thread waits for it about three times
    // as long as it works.
    cpu_set_t before;
    ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(::sched_getcpu(), &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    std::atomic<bool> bStop{false};
    std::vector<std::thread> busy;
    for (int i = 0; i < 3; ++i)
        busy.emplace_back([&] {
            ::sched_setaffinity(0, sizeof one, &one);
            while (!bStop) {
            }
        });
    const bool bRan = RunFromTheLoop({[] { WorkFor(200); }});
    bStop = true;
    for (std::thread& t : busy)
        t.join();
    ::sched_setaffinity(0, sizeof before, &before);
    ASSERT_TRUE(bRan);

    CUiThreadStalls::Stretch longest;
    for (const CUiThreadStalls::Stretch& stretch : ended)
        if (stretch.StallUs() > longest.StallUs())
            longest = stretch;
    EXPECT_GE(longest.StallUs() / 1000, 200);
    EXPECT_LT(longest.StallUs() / 1000, 400) << "wall " << longest.nWallUs / 1000 << " ms";
    EXPECT_GE(longest.nQueuedUs / 1000, 200) << "the busy threads did not share the processor";
}

TEST(CUiThreadStallsTest, TheProgramsLogOfStallsIsOffUnlessTheLoggingRulesAskForIt)
{
    struct Case {
        const char* name;
        const char* rules;
        bool bLogged;
    };
    const Case cases[] = {{"no rule", "", false}, {"the rule that asks", "kp.ui.stalls.info=true", true}};
    static QStringList lines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        QLoggingCategory::setFilterRules(QString::fromUtf8(c.rules));
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& message) {
                if (QString::fromUtf8(context.category) == "kp.ui.stalls")
                    lines.append(message);
            });
        {
            const auto pStalls = CUiThreadStalls::StartIfLogged();
            EXPECT_EQ(pStalls != nullptr, c.bLogged);
            // Work rather than a sleep, which the kernel may count as a wait for a processor.
            EXPECT_TRUE(RunFromTheLoop({[] { WorkFor(300); }}));
        }
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        double longestMs = 0;
        const QRegularExpression stall(QStringLiteral("^stall ([0-9.]+) ms \\(wall [0-9.]+ ms, waiting for a "
                                                      "processor [0-9.]+ ms, on one [0-9.]+ ms\\)$"));
        for (const QString& line : lines) {
            const QRegularExpressionMatch match = stall.match(line);
            EXPECT_TRUE(match.hasMatch()) << line.toStdString();
            longestMs = std::max(longestMs, match.captured(1).toDouble());
        }
        EXPECT_EQ(longestMs >= 300, c.bLogged) << lines.join('\n').toStdString();
    }
}
