#include "OnlineTestEnv.h"

#include "online/CWebRequest.h"
#include "online/OnlineWorkers.h"

#include <atomic>
#include <chrono>

namespace {

using namespace std::chrono_literals;

struct Exchange {
    unsigned short nPort = 0;
    std::atomic<bool> bStarted{false};
    std::atomic<bool> bDone{false};
};

// A worker that runs one exchange against the test server, then marks that it has ended.
DWORD WINAPI ExchangeWorker(LPVOID pParameter)
{
    auto* pExchange = static_cast<Exchange*>(pParameter);
    pExchange->bStarted = true;
    CWebRequest request;
    request.SetRequest("GET /x HTTP/1.1\r\nHost: h\r\n\r\n");
    request.Execute("127.0.0.1", pExchange->nPort);
    std::this_thread::sleep_for(50ms); // work after the exchange must be over too
    pExchange->bDone = true;
    return 0;
}

// Stalled exchanges that only a stop ends: each worker's server trickles its reply, and the exchange
// deadline is a minute, so a worker that the stop missed holds its stop for that minute. A stop and
// its join take a moment; the test's bound on them is only reached by such a worker.
class OnlineWorkersTest : public OnlineTestEnv {
protected:
    static constexpr std::chrono::seconds kHangDeadline{20};

    void SetUp() override
    {
        OnlineTestEnv::SetUp();
        Profile().WriteProfileInt(kOnlineSection, kExchangeDeadlineEntry, 60);
    }

    // Waits until the server has the worker's request: its exchange then waits for the reply.
    static void WaitForRequest(const CTestHttpServer& server)
    {
        while (server.Requests().empty())
            std::this_thread::sleep_for(10ms);
    }
};

} // namespace

TEST_F(OnlineWorkersTest, StopCancelsStalledExchangesAndJoinsEveryWorker)
{
    CTestHttpServer servers[2];
    Exchange exchanges[2];
    for (int i = 0; i < 2; ++i) {
        servers[i].Script(Trickling());
        exchanges[i].nPort = servers[i].Port();
        ASSERT_TRUE(StartOnlineWorker(ExchangeWorker, &exchanges[i]));
    }
    for (const CTestHttpServer& server : servers)
        WaitForRequest(server);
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
    m_server.Script(Trickling());
    CTestHttpServer other;
    other.Script(Trickling());
    Exchange mine, others;
    mine.nPort = m_server.Port();
    others.nPort = other.Port();
    const OnlineWorkerId id = StartOnlineWorkerWithId([&mine] { ExchangeWorker(&mine); });
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(StartOnlineWorker(ExchangeWorker, &others));
    WaitForRequest(m_server);
    WaitForRequest(other);

    auto t0 = std::chrono::steady_clock::now();
    StopOnlineWorker(id);
    JoinOnlineWorker(id);
    EXPECT_TRUE(mine.bDone);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, kHangDeadline);
    EXPECT_FALSE(others.bDone) << "the other worker's exchange was stopped too";
    JoinOnlineWorker(id); // a worker that has ended: at once

    // The exit's stop reaches a worker with an id as it reaches every other.
    CTestHttpServer third; // each test server answers one connection at a time
    third.Script(Trickling());
    Exchange later;
    later.nPort = third.Port();
    const OnlineWorkerId laterId = StartOnlineWorkerWithId([&later] { ExchangeWorker(&later); });
    ASSERT_NE(laterId, 0u);
    EXPECT_NE(laterId, id);
    WaitForRequest(third);
    t0 = std::chrono::steady_clock::now();
    StopOnlineWorkers();
    EXPECT_TRUE(later.bDone);
    EXPECT_TRUE(others.bDone);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, kHangDeadline);
}
