#include "StopWhileWaiting.h"
#include "UnknownHostResolver.h"

#include "online/CBlockingSocket.h"
#include "online/CHttpBlockingSocket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// Runs the call and returns the operation named in the exception, or an empty string if nothing
// was thrown. pError is written only when something was thrown.
template <typename F>
std::string Thrown(F&& call, int* pError = nullptr)
{
    try {
        call();
    } catch (CBlockingSocketException* e) {
        // The text and the error number are copied first, because Delete ends the life of the
        // exception object.
        std::string op = e->m_strOperation.Str();
        if (pError)
            *pError = e->m_nError;
        e->Delete();
        return op;
    }
    return {};
}

// A listening socket on 127.0.0.1 and a client connected to it, both built on the classes.
class CBlockingSocketTest : public ::testing::Test {
protected:
    // One thread can do all this because the system completes a connection to a listening socket
    // before Accept is called. Port 0 lets the system choose a free port, so GetSockName has to
    // read the real one before the client connects.
    void SetUp() override
    {
        m_listener.Create(SOCK_STREAM);
        CSocketAddress any = CBlockingSocket::GetHostByName("127.0.0.1", 0);
        m_listener.Bind(any);
        m_listener.Listen();
        m_listener.GetSockName(m_address);
        m_client.Create(SOCK_STREAM);
        m_client.Connect(m_address);
        CSocketAddress peer;
        ASSERT_TRUE(m_listener.Accept(m_server, peer));
        EXPECT_EQ(ntohl(peer.sin_addr.s_addr), 0x7F000001u);
    }
    // Tests may have closed the server side already, so both ends of the connection are closed
    // with the variant that doesn't throw.
    void TearDown() override
    {
        m_client.CloseQuietly();
        m_server.CloseQuietly();
        m_listener.Close();
    }
    void Send(const std::string& bytes) { m_server.SendAll(bytes.data(), static_cast<int>(bytes.size()), 5); }
    // The size includes the terminating zero, so at most size - 1 characters come back: Line(500)
    // gives up to 499.
    std::string Line(int size = 1000)
    {
        std::string buf(static_cast<std::size_t>(size), '#');
        const int n = m_client.ReadHeaderLine(buf.data(), size, 5);
        return buf.substr(0, static_cast<std::size_t>(n));
    }

    CBlockingSocket m_listener;
    CBlockingSocket m_server;
    CHttpBlockingSocket m_client;
    CSocketAddress m_address;
};

} // namespace

TEST_F(CBlockingSocketTest, BothSidesTalk)
{
    CSocketAddress peer;
    m_client.GetPeerName(peer);
    EXPECT_EQ(peer.sin_port, m_address.sin_port);
    // Two header lines, the blank line and the body arrive in one piece. Reading a line must leave
    // the bytes behind it for the next call, or the body would lose its start.
    Send("HTTP/1.1 200 OK\r\nLength: 3\r\n\r\nabcdefg");
    EXPECT_EQ(Line(), "HTTP/1.1 200 OK\r\n");
    EXPECT_EQ(Line(), "Length: 3\r\n");
    EXPECT_EQ(Line(5), "\r\n");
    char body[8] = {};
    EXPECT_EQ(m_client.ReadFixed(body, 3, 5), 3);
    EXPECT_EQ(std::string(body, 3), "abc");
    m_server.Close();
    // Eight bytes are wanted but only "defg" is left before the close, so the count is short and
    // no exception is thrown.
    EXPECT_EQ(m_client.ReadFixed(body, 8, 5), 4);
    EXPECT_EQ(std::string(body, 4), "defg");
}

TEST_F(CBlockingSocketTest, LinesAreCutAndTheCloseIsSeen)
{
    // The 600-character line is cut to 499 and the remaining 101 are dropped, so the next call
    // starts at "next". The final "rest" has no line end before the close, which makes
    // ReadHeaderLine throw.
    Send(std::string(600, 'a') + "\nnext\nrest");
    m_server.Close();
    EXPECT_EQ(Line(500), std::string(499, 'a'));
    EXPECT_EQ(Line(), "next\n");
    EXPECT_EQ(Thrown([&] { Line(); }), "ReadHeaderLine");
    char buf[8];
    EXPECT_EQ(m_client.Receive(buf, sizeof(buf), 5), 0);
}

TEST_F(CBlockingSocketTest, ReadFixedStopsAtTheClose)
{
    Send("1234");
    m_server.Close();
    char buf[16];
    EXPECT_EQ(m_client.ReadFixed(buf, 10, 5), 4);
}

TEST_F(CBlockingSocketTest, ReceiveTimesOut)
{
    char buf[4];
    EXPECT_EQ(Thrown([&] { m_client.Receive(buf, sizeof(buf), 1); }), "Receive timeout");
}

TEST_F(CBlockingSocketTest, TheDeadlineBoundsAReadThatKeepsGettingBytes)
{
    // One byte every 50 ms never lets a single 5-second wait run out, for a minute: only the
    // deadline ends the line before that, and the test's bound is far above the deadline.
    std::atomic<bool> bEnd{false};
    std::thread trickle([this, &bEnd] {
        for (int i = 0; i < 1200 && !bEnd; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // MSG_NOSIGNAL turns a broken connection into an error result; without it the signal
            // could end the whole test program.
            if (::send(m_server, "x", 1, MSG_NOSIGNAL) != 1)
                break;
        }
    });
    const auto t0 = std::chrono::steady_clock::now();
    m_client.SetDeadline(t0 + std::chrono::milliseconds(400));
    EXPECT_EQ(Thrown([&] { Line(); }), "Receive timeout");
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, std::chrono::milliseconds(390));
    EXPECT_LT(took, std::chrono::seconds(20));
    // The thread uses m_server, so it is ended and joined before this thread sends on the same
    // socket and before TearDown closes it.
    bEnd = true;
    trickle.join();
    Send("late"); // waiting bytes do not make up for a deadline that has passed
    char c;
    EXPECT_EQ(Thrown([&] { m_client.Receive(&c, 1, 5); }), "Receive timeout");
}

TEST_F(CBlockingSocketTest, AStopWakesAPendingSendOrConnect)
{
    // The server side never reads: once the client's send buffer is full, a send waits.
    const std::string chunk(1 << 16, 'x');
    while (::send(m_client, chunk.data(), chunk.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) {
    }
    // EAGAIN shows that the loop ended because the buffer was full and not because the connection
    // broke.
    ASSERT_EQ(errno, EAGAIN);
    int error = 0;
    // The send may wait 60 seconds, so an early return with WSAEINTR can only come from the stop.
    EXPECT_EQ(StopWhileWaiting([&] {
                  return Thrown([&] { m_client.Send(chunk.data(), static_cast<int>(chunk.size()), 60); }, &error);
              }),
              "Send");
    EXPECT_EQ(error, WSAEINTR);

    const CFullListener full;
    // The connect timeout is shared by all sockets. It is raised to 60 seconds so that it can't
    // end the wait before the stop does, and put back afterwards.
    const DWORD dwTimeout = GetConnectTimeout();
    SetConnectTimeout(60000);
    CBlockingSocket connecting;
    connecting.Create();
    error = 0;
    EXPECT_EQ(StopWhileWaiting([&] {
                  return Thrown([&] { connecting.Connect(reinterpret_cast<const SOCKADDR*>(&full.Address())); },
                                &error);
              }),
              "Connect");
    EXPECT_EQ(error, WSAEINTR);
    SetConnectTimeout(dwTimeout);
    connecting.Close();
}

TEST(CBlockingSocket, CloseRulesAndMessages)
{
    // Closing a socket that was never created does nothing and doesn't throw. CloseQuietly also
    // accepts INVALID_SOCKET and sets the handle to 0, the value for no socket.
    CBlockingSocket none;
    none.Close();
    none.m_hSocket = INVALID_SOCKET;
    none.CloseQuietly();
    EXPECT_EQ(none.m_hSocket, 0);

    // The exception takes over the last error when it is built; with 0 the message has no number.
    WSASetLastError(0);
    CBlockingSocketException timeout("Send timeout");
    char text[64];
    EXPECT_TRUE(timeout.GetErrorMessage(text, sizeof(text)));
    EXPECT_STREQ(text, "Send timeout Fehler");

    CBlockingSocket client;
    client.Create();
    const CSocketAddress refused = CBlockingSocket::GetHostByName("127.0.0.1", 1);
    try {
        client.Connect(refused);
        ADD_FAILURE() << "connect to port 1 succeeded";
    } catch (CBlockingSocketException* e) {
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof(text)));
        EXPECT_STREQ(text, "Connect Fehler #10061");
        // With room for 4 bytes the text is cut to three characters and the terminating zero.
        EXPECT_TRUE(e->GetErrorMessage(text, 4));
        EXPECT_STREQ(text, "Con");
        e->Delete();
    }
    client.Close();

    const CSocketAddress http = CBlockingSocket::GetHostByName("127.0.0.1", 80);
    // The port is kept in network byte order: 80 is 0x0050, high byte first, whatever the
    // machine's own order.
    const auto* port = reinterpret_cast<const unsigned char*>(&http.sin_port);
    EXPECT_EQ(port[0], 0x00);
    EXPECT_EQ(port[1], 0x50);
    const CUnknownHostResolver unknown;
    EXPECT_EQ(Thrown([] { CBlockingSocket::GetHostByName("no-such-host.invalid", 80); }), "GetHostByName");
}
