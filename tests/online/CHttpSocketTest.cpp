/*
 * These tests read scripted bytes through a real connection to a local server and check how
 * CHttpSocket splits them into header lines, fixed-length bodies and chunked bodies. The fixture
 * connects one socket for each test, while the chunk table opens a server and a socket for each
 * case. Reads that must fail are recognised by the operation name in the thrown exception.
 */
#include "TestHttpServer.h"

#include "online/CHttpSocket.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A CHttpSocket connected to a server that plays the script without reading.
class CHttpSocketTest : public ::testing::Test {
protected:
    void Connect(ReplyScript script)
    {
        script.readRequest = false;
        m_server.Script(std::move(script));
        m_socket.Create();
        const SOCKADDR_IN addr = CMySocket::GetHostByName("127.0.0.1", m_server.Port());
        m_socket.Connect(reinterpret_cast<const SOCKADDR*>(&addr));
    }
    // Runs also when a test fails, so the connection ends before the fixture's members are
    // destroyed.
    void TearDown() override { m_socket.Close(); }

    // Reads one line into a buffer of the given size, which includes the closing zero, and checks
    // that the returned count equals the text's length.
    std::string Line(int size = 1000)
    {
        std::vector<char> buf(static_cast<std::size_t>(size) + 8, '#');
        const int n = m_socket.ReadHeaderLine(buf.data(), size, 5);
        EXPECT_EQ(static_cast<std::size_t>(n), std::strlen(buf.data()));
        return std::string(buf.data());
    }

    // Returns the operation name of the exception, or an empty string when the call throws none.
    // The name is copied before Delete, since the exception must not be used after it.
    std::string Failure(const std::function<void()>& call)
    {
        try {
            call();
        } catch (CSocketException* e) {
            std::string op = e->m_szOperation;
            e->Delete();
            return op;
        }
        return {};
    }

    CTestHttpServer m_server;
    CHttpSocket m_socket;
};

} // namespace

TEST_F(CHttpSocketTest, HeaderLinesAndTheBodyBehindThem)
{
    Connect(SimpleReply("HTTP/1.1 200 OK\r\nA: 1\r\n\r\n0123456789ABCDEFGHIJKLMNO"));
    EXPECT_EQ(Line(), "HTTP/1.1 200 OK\r\n");
    EXPECT_EQ(Line(), "A: 1\r\n");
    EXPECT_EQ(Line(), "\r\n");
    char body[32] = {};
    // More than 10 body bytes were sent with the head. Those that arrived while lines were being
    // read must be handed on from the first one, not lost.
    EXPECT_EQ(m_socket.ReadFixed(body, 10, 5), 10);
    EXPECT_EQ(std::string(body, 10), "0123456789");
}

TEST_F(CHttpSocketTest, LongLinesAreCutOrRefused)
{
    const std::string l600(600, 'a'), l999(999, 'b'), l1000(1000, 'c');
    Connect(SimpleReply(l600 + "\nnext\n" + l999 + "\n" + l1000 + "\n"));
    // Size 500 leaves room for 499 characters and the zero. The other 101 are dropped along with
    // the line feed, so the next call starts at "next".
    EXPECT_EQ(Line(500), std::string(499, 'a'));
    EXPECT_EQ(Line(), "next\n");
    // 999 characters, the line feed and the zero fill 1001 bytes exactly. The following line is
    // one character longer and is refused although a buffer of 2000 could hold it.
    EXPECT_EQ(Line(1001), l999 + "\n");
    EXPECT_EQ(Failure([&] { Line(2000); }), "ReadHeaderLine");
}

TEST_F(CHttpSocketTest, PeerClosingBeforeTheLineFeedFails)
{
    Connect(SimpleReply("no line feed"));
    EXPECT_EQ(Failure([&] { Line(); }), "ReadHeaderLine");
}

TEST_F(CHttpSocketTest, ReadFixedStopsWhenThePeerCloses)
{
    Connect(ReplyScript{{ReplyStep{"abcd", 1, 0}}, 0, false});
    char body[16] = {};
    // The bytes are sent singly, so the call has to collect them; at the close it returns the 4 it
    // has instead of failing.
    EXPECT_EQ(m_socket.ReadFixed(body, 10, 5), 4);
    EXPECT_EQ(std::string(body, 4), "abcd");
}

TEST_F(CHttpSocketTest, ChunkedBodiesDecode)
{
    struct Case {
        const char* name;
        std::string wire;
        // Bytes per send; 0 sends everything at once.
        std::size_t piece;
        std::string expected; // "!" = the read fails
    };
    // 30D41 is hexadecimal for 200001. The overflowing size is 2^64 + 5: were its top digit lost,
    // it would read as 5 and fit "Hello". In the last case X stands where the chunk's line end
    // must be.
    const std::vector<Case> cases = {
        {"one receive", "5\r\nHello\r\n7\r\n, world\r\n0\r\n\r\n", 0, "Hello, world"},
        {"one byte per send", "5\r\nHello\r\n7\r\n, world\r\n0\r\n\r\n", 1, "Hello, world"},
        {"extension", "5;name=value\r\nHello\r\n0\r\n\r\n", 1, "Hello"},
        {"upper-case hex", "A\r\n0123456789\r\n0\r\n\r\n", 0, "0123456789"},
        {"closed before the last chunk", "5\r\nHello\r\n", 0, "!"},
        {"closed inside a chunk", "5\r\nHel", 0, "!"},
        {"not a number", "zz\r\nHello\r\n0\r\n\r\n", 0, "!"},
        {"size beyond the limit", "30D41\r\n", 0, "!"},
        {"size that overflows", "10000000000000005\r\nHello\r\n0\r\n\r\n", 0, "!"},
        {"data without its line end", "5\r\nHelloX\r\n0\r\n\r\n", 0, "!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestHttpServer server;
        server.Script(ReplyScript{{ReplyStep{c.wire, c.piece, 0}}, 0, false});
        CHttpSocket s;
        s.Create();
        const SOCKADDR_IN addr = CMySocket::GetHostByName("127.0.0.1", server.Port());
        s.Connect(reinterpret_cast<const SOCKADDR*>(&addr));
        // ReadChunked is given no buffer size, so the buffer must hold the largest body it
        // accepts.
        std::vector<char> body(CHttpSocket::kMaxChunkedBody + 100, '\0');
        if (c.expected == "!") {
            EXPECT_EQ(Failure([&] { s.ReadChunked(body.data(), 5); }), "ReadChunked");
        } else {
            const int n = s.ReadChunked(body.data(), 5);
            EXPECT_EQ(std::string(body.data(), static_cast<std::size_t>(n)), c.expected);
        }
        s.Close();
    }
}
