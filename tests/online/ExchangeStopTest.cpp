#include "OnlineTestEnv.h"
#include "SlowResolver.h"

#include "online/CMySocket.h"
#include "online/CWebRequest.h"
#include "online/ExchangeStop.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A server that takes the request and then never answers.
ReplyScript Stalling() { return ReplyScript{{}, 60000, true}; }

class ExchangeStopTest : public OnlineTestEnv {
protected:
    void TearDown() override
    {
        RequestExchangeStop(false);
        OnlineTestEnv::TearDown();
    }

    // Starts one exchange on a thread of its own; its future holds the body.
    std::future<std::string> StartExchange(const char* pszHost)
    {
        return std::async(std::launch::async, [this, host = std::string(pszHost)] {
            CWebRequest request;
            request.SetRequest("GET /x HTTP/1.1\r\nHost: h\r\n\r\n");
            request.Execute(host.c_str(), m_server.Port());
            return request.GetBody().Str();
        });
    }
};

} // namespace

TEST_F(ExchangeStopTest, StopWakesEveryWaitAndTheExchangeFailsAtOnce)
{
    // Each wait would last seconds: the receive 10 s, the look-up 4 s; a stop ends either at once.
    struct Case {
        const char* name;
        std::chrono::milliseconds lookupDelay;
    };
    const Case cases[] = {{"waiting for the reply", 0ms}, {"waiting for the name look-up", 4000ms}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.Script(Stalling());
        std::optional<CSlowResolver> resolver;
        if (c.lookupDelay > 0ms)
            resolver.emplace(c.lookupDelay);
        std::future<std::string> body = StartExchange("127.0.0.1");
        std::this_thread::sleep_for(300ms);
        ASSERT_EQ(body.wait_for(0ms), std::future_status::timeout) << "the exchange ended before the stop";
        const auto stopped = std::chrono::steady_clock::now();
        RequestExchangeStop(true);
        ASSERT_EQ(body.wait_for(5s), std::future_status::ready);
        EXPECT_LT(std::chrono::steady_clock::now() - stopped, 2s);
        EXPECT_EQ(body.get(), "");
        RequestExchangeStop(false);
        // The dropped look-up still ends before the test does.
        if (resolver) {
            EXPECT_TRUE(CSlowResolver::WaitFinished(1));
        }
    }
}

TEST_F(ExchangeStopTest, DuringAStopNothingStartsAndAfterItExchangesWorkAgain)
{
    m_server.Script(SimpleReply("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    RequestExchangeStop(true);
    EXPECT_EQ(StartExchange("127.0.0.1").get(), "");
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
    EXPECT_EQ(StartExchange("127.0.0.1").get(), "ok");
}
