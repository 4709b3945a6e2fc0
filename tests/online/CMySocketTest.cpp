#include "HeldResolver.h"
#include "StopWhileWaiting.h"
#include "TestHttpServer.h"
#include "UnknownHostResolver.h"

#include "online/CMySocket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the call and returns the operation name of the CSocketException it throws ("" when none).
template <typename F>
std::string ThrownOperation(F&& call, int* pError = nullptr)
{
    try {
        call();
    } catch (CSocketException* e) {
        std::string op = e->m_szOperation;
        if (pError)
            *pError = e->m_nError;
        e->Delete();
        return op;
    }
    return {};
}

SOCKADDR_IN Loopback(unsigned short port) { return CMySocket::GetHostByName("127.0.0.1", port); }

} // namespace

TEST(CMySocket, GetHostByNameGivesPortInNetworkOrder)
{
    const SOCKADDR_IN addr = CMySocket::GetHostByName("127.0.0.1", 80);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&addr.sin_port);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0x50);
    EXPECT_EQ(addr.sin_family, AF_INET);
    EXPECT_EQ(ntohl(addr.sin_addr.s_addr), 0x7F000001u);
    EXPECT_EQ(sizeof(addr), 16u);
    {
        const CUnknownHostResolver unknown;
        EXPECT_EQ(ThrownOperation([] { CMySocket::GetHostByName("no-such-host.invalid", 80); }), "GetHostByName");
    }
    EXPECT_EQ(ThrownOperation([] { CMySocket::GetHostByName("", 80); }), "GetHostByName");
}

TEST(CMySocket, RefusedConnectReportsTheWindowsErrorNumber)
{
    CMySocket s;
    s.Create(SOCK_STREAM);
    EXPECT_NE(s.m_hSocket, 0);
    const SOCKADDR_IN addr = Loopback(CTestHttpServer::ClosedPort());
    int error = 0;
    EXPECT_EQ(ThrownOperation([&] { s.Connect(reinterpret_cast<const SOCKADDR*>(&addr)); }, &error), "Connect");
    EXPECT_EQ(error, WSAECONNREFUSED);
    s.Close();
    EXPECT_EQ(s.m_hSocket, 0);
    s.Close(); // a second close does nothing
}

TEST(CMySocket, CloseAfterFailedCreateDoesNothing)
{
    CMySocket s;
    EXPECT_EQ(ThrownOperation([&] { s.Create(12345); }), "Create");
    EXPECT_EQ(s.m_hSocket, 0);
    EXPECT_EQ(ThrownOperation([&] { s.Close(); }), "");
}

TEST(CMySocket, ReceiveTimesOutAndSeesTheClose)
{
    // The server's bytes are held until the receive has timed out, however late that is.
    CTestHttpServer server;
    server.HoldReplies(true);
    server.Script(ReplyScript{{ReplyStep{"abc", 0, 0}}, 0, false});
    CMySocket s;
    s.Create();
    const SOCKADDR_IN addr = Loopback(server.Port());
    s.Connect(reinterpret_cast<const SOCKADDR*>(&addr));
    char buf[16];
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(ThrownOperation([&] { s.Receive(buf, sizeof(buf), 1); }), "Receive timeout");
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(900));
    server.HoldReplies(false);
    int n = 0;
    while (n < 3) {
        const int got = s.Receive(buf + n, sizeof(buf) - n, 60);
        ASSERT_GT(got, 0);
        n += got;
    }
    EXPECT_EQ(std::string(buf, 3), "abc");
    EXPECT_EQ(s.Receive(buf, sizeof(buf), 60), 0); // the peer closed
    s.Close();
}

TEST(CMySocket, SendToAPeerThatDoesNotReadTimesOut)
{
    // The peer stays a minute, far longer than the test: only the send's own time-out ends it.
    CTestHttpServer server;
    server.Script(ReplyScript{{}, 60000, false});
    CMySocket s;
    s.Create();
    const SOCKADDR_IN addr = Loopback(server.Port());
    s.Connect(reinterpret_cast<const SOCKADDR*>(&addr));
    const std::string chunk(1 << 16, 'x');
    EXPECT_EQ(ThrownOperation([&] {
                  for (int i = 0; i < 10000; ++i)
                      s.SendAll(chunk.data(), static_cast<int>(chunk.size()), 1);
              }),
              "Send timeout");
    s.Close();
}

TEST(CMySocket, SendToAClosedPeerFailsWithoutSigpipe)
{
    // The default SIGPIPE action would end the test program.
    ASSERT_NE(std::signal(SIGPIPE, SIG_DFL), SIG_ERR);
    CTestHttpServer server;
    server.Script(ReplyScript{{}, 0, false});
    CMySocket s;
    s.Create();
    const SOCKADDR_IN addr = Loopback(server.Port());
    s.Connect(reinterpret_cast<const SOCKADDR*>(&addr));
    char buf[4];
    EXPECT_EQ(s.Receive(buf, sizeof(buf), 5), 0);
    int error = 0;
    const std::string chunk(4096, 'x');
    EXPECT_EQ(ThrownOperation(
                  [&] {
                      for (int i = 0; i < 100; ++i)
                          s.SendAll(chunk.data(), static_cast<int>(chunk.size()), 1);
                  },
                  &error),
              "Send");
    EXPECT_EQ(error, WSAECONNRESET);
    s.Close();
}

TEST(CMySocket, TheDeadlineCutsTheConnectAndTheLookUp)
{
    // A listener with a full backlog that never accepts drops further handshakes: the first
    // connects get through, the next one waits for its time-out, here the deadline's 300 ms
    // rather than the platform's 10 s, made a minute here so that only a connect that missed the
    // deadline reaches the test's bound.
    CMySocket listener;
    listener.Create(SOCK_STREAM);
    SOCKADDR_IN addr = Loopback(0);
    socklen_t len = sizeof(addr);
    ASSERT_EQ(::bind(listener.m_hSocket, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(::listen(listener.m_hSocket, 0), 0);
    ::getsockname(listener.m_hSocket, reinterpret_cast<sockaddr*>(&addr), &len);
    ASSERT_EQ(GetConnectTimeout(), 10000u);
    SetConnectTimeout(60000);

    std::vector<std::unique_ptr<CMySocket>> clients;
    std::string op;
    int error = 0;
    std::chrono::steady_clock::duration took{};
    for (int i = 0; i < 16 && op.empty(); ++i) {
        clients.push_back(std::make_unique<CMySocket>());
        CMySocket& s = *clients.back();
        s.Create(SOCK_STREAM);
        const auto t0 = std::chrono::steady_clock::now();
        s.SetDeadline(t0 + std::chrono::milliseconds(300));
        op = ThrownOperation([&] { s.Connect(reinterpret_cast<const SOCKADDR*>(&addr)); }, &error);
        took = std::chrono::steady_clock::now() - t0;
    }
    SetConnectTimeout(10000);
    EXPECT_EQ(op, "Connect");
    EXPECT_EQ(error, WSAETIMEDOUT);
    EXPECT_GE(took, std::chrono::milliseconds(250));
    EXPECT_LT(took, std::chrono::seconds(30));

    // Once the deadline has passed, neither starts.
    CMySocket late;
    late.Create(SOCK_STREAM);
    const auto past = std::chrono::steady_clock::now() - std::chrono::milliseconds(1);
    late.SetDeadline(past);
    error = 0;
    EXPECT_EQ(ThrownOperation([&] { late.Connect(reinterpret_cast<const SOCKADDR*>(&addr)); }, &error), "Connect");
    EXPECT_EQ(error, WSAETIMEDOUT);
    error = 0;
    EXPECT_EQ(ThrownOperation([&] { CMySocket::GetHostByName("127.0.0.1", 80, past); }, &error), "GetHostByName");
    EXPECT_EQ(error, WSAETIMEDOUT);
    for (auto& c : clients)
        c->Close();
    late.Close();
    listener.Close();

    // A look-up held until the call has ended ends with the deadline.
    const CHeldResolver held;
    error = 0;
    EXPECT_EQ(ThrownOperation(
                  [&] {
                      CMySocket::GetHostByName("127.0.0.1", 80,
                                               std::chrono::steady_clock::now() + std::chrono::milliseconds(200));
                  },
                  &error),
              "GetHostByName");
    EXPECT_EQ(error, WSAETIMEDOUT);
    EXPECT_FALSE(CHeldResolver::GaveUp());
    CHeldResolver::Open();
    EXPECT_TRUE(CHeldResolver::WaitFinished(1));
}

// A stop request while a call waits ends the call at once, as cancelled.
TEST(CMySocket, AStopWakesAPendingConnectOrSend)
{
    const CFullListener full;
    const DWORD dwTimeout = GetConnectTimeout();
    SetConnectTimeout(60000);
    CMySocket connecting;
    connecting.Create();
    int error = 0;
    EXPECT_EQ(StopWhileWaiting([&] {
                  return ThrownOperation(
                      [&] { connecting.Connect(reinterpret_cast<const SOCKADDR*>(&full.Address())); }, &error);
              }),
              "Connect");
    EXPECT_EQ(error, WSAEINTR);
    SetConnectTimeout(dwTimeout);
    connecting.Close();

    // A peer that never reads: once the send buffer is full, a send waits, here up to a minute.
    CTestHttpServer server;
    server.Script(ReplyScript{{}, 60000, false});
    CMySocket sending;
    sending.Create();
    const SOCKADDR_IN addr = Loopback(server.Port());
    sending.Connect(reinterpret_cast<const SOCKADDR*>(&addr));
    const std::string chunk(1 << 16, 'x');
    while (::send(sending.m_hSocket, chunk.data(), chunk.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) {
    }
    ASSERT_EQ(errno, EAGAIN);
    error = 0;
    EXPECT_EQ(StopWhileWaiting([&] {
                  return ThrownOperation([&] { sending.Send(chunk.data(), static_cast<int>(chunk.size()), 60); },
                                         &error);
              }),
              "Send");
    EXPECT_EQ(error, WSAEINTR);
    sending.Close();
}
