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

using OnlineWorkersTest = OnlineTestEnv;

} // namespace

TEST_F(OnlineWorkersTest, StopCancelsStalledExchangesAndJoinsEveryWorker)
{
    m_server.Script(ReplyScript{{}, 60000, true}); // takes the request, never answers
    Exchange exchanges[2];
    for (Exchange& e : exchanges) {
        e.nPort = m_server.Port();
        ASSERT_TRUE(StartOnlineWorker(ExchangeWorker, &e));
    }
    // The server holds the first connection; the second waits in its queue for an answer.
    while (m_server.Requests().empty())
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(WaitForOnlineWorkers(300));

    const auto t0 = std::chrono::steady_clock::now();
    StopOnlineWorkers();
    // Joined, not just counted: each worker's last step is done when the stop returns.
    for (const Exchange& e : exchanges)
        EXPECT_TRUE(e.bDone);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 3s);
    EXPECT_TRUE(WaitForOnlineWorkers(0));

    // Workers start and finish normally again after a stop.
    CTestHttpServer answering;
    answering.Script(SimpleReply("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    Exchange later;
    later.nPort = answering.Port();
    ASSERT_TRUE(StartOnlineWorker(ExchangeWorker, &later));
    EXPECT_TRUE(WaitForOnlineWorkers(10000));
    StopOnlineWorkers();
    EXPECT_TRUE(later.bDone);
    EXPECT_EQ(answering.Requests().size(), 1u);
}

TEST_F(OnlineWorkersTest, AWorkerWithAnIdIsStoppedAndJoinedAloneAndStillStoppedAtExit)
{
    m_server.Script(ReplyScript{{}, 60000, true}); // takes the request, never answers
    CTestHttpServer other;
    other.Script(ReplyScript{{}, 60000, true});
    Exchange mine, others;
    mine.nPort = m_server.Port();
    others.nPort = other.Port();
    const OnlineWorkerId id = StartOnlineWorkerWithId([&mine] { ExchangeWorker(&mine); });
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(StartOnlineWorker(ExchangeWorker, &others));
    while (m_server.Requests().empty() || other.Requests().empty())
        std::this_thread::sleep_for(10ms);

    const auto t0 = std::chrono::steady_clock::now();
    StopOnlineWorker(id);
    JoinOnlineWorker(id);
    EXPECT_TRUE(mine.bDone);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 3s);
    EXPECT_FALSE(others.bDone) << "the other worker's exchange was stopped too";
    JoinOnlineWorker(id); // a worker that has ended: at once

    // The exit's stop reaches a worker with an id as it reaches every other.
    CTestHttpServer third; // each test server answers one connection at a time
    third.Script(ReplyScript{{}, 60000, true});
    Exchange later;
    later.nPort = third.Port();
    const OnlineWorkerId laterId = StartOnlineWorkerWithId([&later] { ExchangeWorker(&later); });
    ASSERT_NE(laterId, 0u);
    EXPECT_NE(laterId, id);
    while (third.Requests().empty())
        std::this_thread::sleep_for(10ms);
    StopOnlineWorkers();
    EXPECT_TRUE(later.bDone);
    EXPECT_TRUE(others.bDone);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
}
