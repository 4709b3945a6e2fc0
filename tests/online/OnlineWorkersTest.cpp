#include "OnlineTestEnv.h"
#include "StopWhileWaiting.h"

#include "online/CWebRequest.h"
#include "online/OnlineWorkers.h"
#include "platform/sys/WinSock.h"

#include <arpa/inet.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

namespace {

using namespace std::chrono_literals;

struct Exchange {
    unsigned short nPort = 0;
    std::atomic<pid_t> tid{0};
    std::atomic<bool> bDone{false};
};

// A worker that runs one exchange against the given port, then marks that it has ended.
DWORD WINAPI ExchangeWorker(LPVOID pParameter)
{
    auto* pExchange = static_cast<Exchange*>(pParameter);
    pExchange->tid = static_cast<pid_t>(::syscall(SYS_gettid));
    CWebRequest request;
    request.SetRequest("GET /x HTTP/1.1\r\nHost: h\r\n\r\n");
    request.Execute("127.0.0.1", pExchange->nPort);
    std::this_thread::sleep_for(50ms); // work after the exchange must be over too
    pExchange->bDone = true;
    return 0;
}

// Stalled exchanges that only a stop ends: each worker's connect waits for a listener whose backlog
// is full, and both the connect's time-out and the exchange's deadline are a minute, so a worker
// that the stop missed holds its stop for that minute. A stop and its join take a moment; the
// test's bound on them is only reached by such a worker.
class OnlineWorkersTest : public OnlineTestEnv {
protected:
    static constexpr std::chrono::seconds kHangDeadline{20};

    void SetUp() override
    {
        OnlineTestEnv::SetUp();
        Profile().WriteProfileInt(kOnlineSection, kExchangeDeadlineEntry, 60);
        m_dwConnectTimeout = GetConnectTimeout();
        SetConnectTimeout(60000);
    }
    void TearDown() override
    {
        OnlineTestEnv::TearDown();
        SetConnectTimeout(m_dwConnectTimeout);
    }

    unsigned short FullPort() const { return ntohs(m_full.Address().sin_port); }

    // Waits until the worker's connect waits.
    static void WaitForConnect(const Exchange& e) { ASSERT_TRUE(WaitUntilPolling(e.tid)) << "the worker never waited"; }

    CFullListener m_full;
    DWORD m_dwConnectTimeout = 0;
};

} // namespace

TEST_F(OnlineWorkersTest, StopCancelsStalledExchangesAndJoinsEveryWorker)
{
    Exchange exchanges[2];
    for (Exchange& e : exchanges) {
        e.nPort = FullPort();
        ASSERT_TRUE(StartOnlineWorker(ExchangeWorker, &e));
    }
    for (const Exchange& e : exchanges)
        WaitForConnect(e);
    EXPECT_FALSE(WaitForOnlineWorkers(300));

    const auto t0 = std::chrono::steady_clock::now();
    StopOnlineWorkers();
    // Joined, not just counted: each worker's last step is done when the stop returns.
    for (const Exchange& e : exchanges)
        EXPECT_TRUE(e.bDone);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, kHangDeadline);
    EXPECT_TRUE(WaitForOnlineWorkers(0));

    // Workers start and finish normally again after a stop.
    CTestHttpServer answering;
    answering.Script(SimpleReply("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    Exchange later;
    later.nPort = answering.Port();
    ASSERT_TRUE(StartOnlineWorker(ExchangeWorker, &later));
    EXPECT_TRUE(WaitForOnlineWorkers(60000));
    StopOnlineWorkers();
    EXPECT_TRUE(later.bDone);
    EXPECT_EQ(answering.Requests().size(), 1u);
}

TEST_F(OnlineWorkersTest, AWorkerWithAnIdIsStoppedAndJoinedAloneAndStillStoppedAtExit)
{
    Exchange mine, others;
    mine.nPort = FullPort();
    others.nPort = FullPort();
    const OnlineWorkerId id = StartOnlineWorkerWithId([&mine] { ExchangeWorker(&mine); });
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(StartOnlineWorker(ExchangeWorker, &others));
    WaitForConnect(mine);
    WaitForConnect(others);

    auto t0 = std::chrono::steady_clock::now();
    StopOnlineWorker(id);
    JoinOnlineWorker(id);
    EXPECT_TRUE(mine.bDone);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, kHangDeadline);
    EXPECT_FALSE(others.bDone) << "the other worker's exchange was stopped too";
    JoinOnlineWorker(id); // a worker that has ended: at once

    // The exit's stop reaches a worker with an id as it reaches every other.
    Exchange later;
    later.nPort = FullPort();
    const OnlineWorkerId laterId = StartOnlineWorkerWithId([&later] { ExchangeWorker(&later); });
    ASSERT_NE(laterId, 0u);
    EXPECT_NE(laterId, id);
    WaitForConnect(later);
    t0 = std::chrono::steady_clock::now();
    StopOnlineWorkers();
    EXPECT_TRUE(later.bDone);
    EXPECT_TRUE(others.bDone);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, kHangDeadline);
}
