#include "OnlineTestEnv.h"
#include "HeldResolver.h"

#include "online/CMySocket.h"
#include "online/CWebRequest.h"
#include "online/ExchangeStop.h"

#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

class ExchangeStopTest : public OnlineTestEnv {
protected:
    void TearDown() override
    {
        RequestExchangeStop(false);
        OnlineTestEnv::TearDown();
    }

    // Starts one exchange on a thread of its own; its future holds the body.
    std::future<std::string> StartExchange(const char* pszHost, unsigned short nPort)
    {
        return std::async(std::launch::async, [nPort, host = std::string(pszHost)] {
            CWebRequest request;
            request.SetRequest("GET /x HTTP/1.1\r\nHost: h\r\n\r\n");
            request.Execute(host.c_str(), nPort);
            return request.GetBody().Str();
        });
    }
};

} // namespace

TEST_F(ExchangeStopTest, StopWakesEveryWaitAndTheExchangeFailsAtOnce)
{
    // Each wait would outlast the test: the reply trickles in for minutes, the look-up is held,
    // and the exchange's deadline is a minute. Only a stop ends either before the deadline, so the
    // test's bound, far below it and far above a stop's moment, is reached only by a missed stop.
    constexpr std::chrono::seconds kHangDeadline{20};
    Profile().WriteProfileInt(kOnlineSection, kExchangeDeadlineEntry, 60);
    struct Case {
        const char* name;
        bool bHoldLookUp;
    };
    const Case cases[] = {{"waiting for the reply", false}, {"waiting for the name look-up", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestHttpServer server;
        server.Script(Trickling());
        std::optional<CHeldResolver> resolver;
        if (c.bHoldLookUp)
            resolver.emplace();
        std::future<std::string> body = StartExchange("127.0.0.1", server.Port());
        // The exchange waits once the server has its request, or its look-up has reached the hold.
        if (c.bHoldLookUp) {
            ASSERT_TRUE(CHeldResolver::WaitStarted(1));
        } else {
            while (server.Requests().empty())
                std::this_thread::sleep_for(10ms);
        }
        ASSERT_EQ(body.wait_for(0ms), std::future_status::timeout) << "the exchange ended before the stop";
        const auto stopped = std::chrono::steady_clock::now();
        RequestExchangeStop(true);
        ASSERT_EQ(body.wait_for(kHangDeadline * 3), std::future_status::ready);
        EXPECT_LT(std::chrono::steady_clock::now() - stopped, kHangDeadline);
        EXPECT_EQ(body.get(), "");
        RequestExchangeStop(false);
        // The dropped look-up was still held when the exchange ended, and ends before the test does.
        if (resolver) {
            EXPECT_FALSE(CHeldResolver::GaveUp());
            CHeldResolver::Open();
            EXPECT_TRUE(CHeldResolver::WaitFinished(1));
        }
    }
}

TEST_F(ExchangeStopTest, DuringAStopNothingStartsAndAfterItExchangesWorkAgain)
{
    m_server.Script(SimpleReply("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    RequestExchangeStop(true);
    EXPECT_EQ(StartExchange("127.0.0.1", m_server.Port()).get(), "");
    EXPECT_EQ(m_server.Connections(), 0);
    CMySocket socket;
    socket.Create();
    try {
        CMySocket::GetHostByName("127.0.0.1", 80);
        ADD_FAILURE() << "a look-up during a stop succeeded";
    } catch (CSocketException* e) {
        EXPECT_EQ(e->m_nError, WSAEINTR);
        EXPECT_STREQ(e->m_szOperation, "GetHostByName");
        e->Delete();
    }
    socket.Close();

    RequestExchangeStop(false);
    EXPECT_EQ(StartExchange("127.0.0.1", m_server.Port()).get(), "ok");
}
