/*
 * Runs single HTTP exchanges against a scripted local server and checks the request sent, the body
 * returned and the time taken. A test puts the request text into the object, calls Execute with
 * host and port, and reads the body, its length and the header values from the same object.
 * Failures are not thrown to the caller: they appear as an empty body, so the tests compare texts
 * for good and bad replies alike. The tests of waiting also set the exchange's deadline in the
 * profile before they start.
 */
#include "OnlineTestEnv.h"
#include "HeldResolver.h"
#include "UnknownHostResolver.h"

#include "online/CWebRequest.h"

#include <chrono>
#include <cstring>
#include <string>

namespace {

const char kRequest[] = "GET /x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// Each test has its own settings, so that the exchange's deadline can be set.
class CWebRequestTest : public OnlineTestEnv {
protected:
    // Runs one exchange against the test server with the given reply; returns the body.
    std::string Exchange(ReplyScript script, CWebRequest& request)
    {
        // The script must be in place before Execute, which does the whole exchange before it
        // returns.
        m_server.Script(std::move(script));
        std::strcpy(request.m_szRequest, kRequest);
        request.Execute("127.0.0.1", m_server.Port());
        // Takes the reported length, not the terminator, so a length that does not fit the body
        // shows up in the comparison.
        return std::string(request.m_pBody, static_cast<std::size_t>(request.m_nContentLength));
    }
    std::string Exchange(ReplyScript script)
    {
        CWebRequest request;
        return Exchange(std::move(script), request);
    }
};

// Only the status line: a reply built from it still needs its headers and the blank line that ends
// them.
const std::string kOk = "HTTP/1.1 200 OK\r\n";

} // namespace

TEST_F(CWebRequestTest, SendsTheRequestByteForByte)
{
    CWebRequest request;
    const std::string body = "&modus=x";
    // The length 8 covers "&modus=x"; the line break after the body is sent but not counted.
    const std::string text = "POST /PHP/a.php  HTTP/1.1\r\nReferer: GetData\r\nContent-Length: 8\r\n\r\n" + body +
                             "\r\n";
    request.SetRequest(text.c_str());
    m_server.Script(SimpleReply(kOk + "Content-Length: 2\r\n\r\nok"));
    request.Execute("127.0.0.1", m_server.Port());
    EXPECT_EQ(m_server.LastRequest(), text);
    EXPECT_STREQ(request.m_pBody, "ok");
}

TEST_F(CWebRequestTest, ScriptedReplies)
{
    struct Case {
        const char* name;
        ReplyScript script;
        std::string expected;
    };
    // The sizes are hex: 5 bytes "Hello", then 7 bytes ", world", whose extension after the
    // semicolon is ignored. The chunk of size 0 ends the body, which makes 12 characters.
    const std::string chunked = kOk + "Transfer-Encoding: chunked\r\n\r\n5\r\nHello\r\n7;x=y\r\n, world\r\n0\r\n\r\n";
    // The status does not decide: a 404 still gives its body. A body without a length runs to the
    // close, so 300 bytes pass while 250000 exceed the limit. One that ends before its length or
    // its last chunk is dropped whole, not returned in part. A Location header empties the result
    // even when the body arrived complete, and an interim 100 reply is skipped in favour of the
    // one after it.
    const std::vector<Case> cases = {
        {"content length", SimpleReply(kOk + "Content-Length: 5\r\n\r\nHello"), "Hello"},
        {"status 404", SimpleReply("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"), "gone"},
        {"chunked one byte per send", ReplyScript{{ReplyStep{chunked, 1, 0}}, 0, true}, "Hello, world"},
        {"until close", SimpleReply(kOk + "\r\n" + std::string(300, 'q')), std::string(300, 'q')},
        {"until close past the limit", SimpleReply(kOk + "\r\n" + std::string(250000, 'r')), ""},
        {"interim reply first", SimpleReply("HTTP/1.1 100 Continue\r\n\r\n" + kOk + "Content-Length: 2\r\n\r\nok"),
         "ok"},
        {"coding other than chunked", SimpleReply(kOk + "Transfer-Encoding: gzip, chunked\r\n\r\n1\r\nx\r\n0\r\n\r\n"),
         ""},
        {"closed early", SimpleReply(kOk + "Content-Length: 10\r\n\r\nHello"), ""},
        {"chunked closed early", SimpleReply(kOk + "Transfer-Encoding: chunked\r\n\r\n5\r\nHel"), ""},
        {"location", SimpleReply("HTTP/1.1 302 Found\r\nLocation: http://x/\r\nContent-Length: 5\r\n\r\nHello"), ""},
        {"oversized header", SimpleReply(kOk + "X-Big: " + std::string(3000, 'h') + "\r\n\r\n"), ""},
        {"oversized body", SimpleReply(kOk + "Content-Length: 300000\r\n\r\n" + std::string(300000, 'b')), ""},
        {"negative length", SimpleReply(kOk + "Content-Length: -1\r\n\r\n"), ""},
        {"nothing at all", SimpleReply(""), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWebRequest request;
        EXPECT_EQ(Exchange(c.script, request), c.expected);
        EXPECT_EQ(request.m_nContentLength, static_cast<LONG>(c.expected.size()));
        // The body pointer is set after failures too, so callers can read it without a null check;
        // the next line relies on that and finds the terminator right behind the last character.
        ASSERT_NE(request.m_pBody, nullptr);
        EXPECT_EQ(request.m_pBody[c.expected.size()], '\0');
    }
}

TEST_F(CWebRequestTest, KeepsTheHeaderValues)
{
    CWebRequest request;
    Exchange(SimpleReply(kOk +
                         "server: Test/1\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\nContent-Type: text/plain\r\n"
                         "Transfer-Encoding: chunked\r\nDate: " +
                         std::string(100, 'd') + "\r\n\r\n0\r\n\r\n"),
             request);
    // The name was sent in lower case and is still recognised.
    EXPECT_STREQ(request.m_szServer, "Test/1");
    // When a header comes twice, the later value replaces the earlier one.
    EXPECT_STREQ(request.m_szSetCookie, "b=2");
    EXPECT_STREQ(request.m_szContentType, "text/plain");
    EXPECT_EQ(request.m_bChunked, TRUE);
    // The value of 100 characters is cut to 63 and stays terminated; the exchange goes on.
    EXPECT_EQ(std::string(request.m_szDate), std::string(63, 'd'));
    EXPECT_EQ(std::string(request.m_szResponseHeader).substr(0, kOk.size()), kOk);
}

// In both, the server keeps the connection open for a minute, within the exchange's deadline: an
// exchange that waited for the close would reach the bound, which is far above what it takes.
TEST_F(CWebRequestTest, LengthGivenAndConnectionKeptOpenReturnsAtOnce)
{
    Profile().WriteProfileInt(kOnlineSection, kExchangeDeadlineEntry, 120);
    const auto t0 = std::chrono::steady_clock::now();
    // The fifth body byte completes the reply, so nothing is left to wait for.
    EXPECT_EQ(Exchange(SimpleReply(kOk + "Content-Length: 5\r\n\r\nHello", 60000)), "Hello");
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30));
}

TEST_F(CWebRequestTest, ServerSilentAfterAHeadWithoutLengthFailsAfterThreeSeconds)
{
    Profile().WriteProfileInt(kOnlineSection, kExchangeDeadlineEntry, 120);
    const auto t0 = std::chrono::steady_clock::now();
    // Without a length only the close marks the end. Silence is therefore a failure, and the seven
    // bytes already received are thrown away.
    EXPECT_EQ(Exchange(SimpleReply(kOk + "\r\npartial", 60000)), "");
    const auto took = std::chrono::steady_clock::now() - t0;
    // A little under three seconds, to leave room for the rounding of timers.
    EXPECT_GE(took, std::chrono::milliseconds(2900));
    EXPECT_LT(took, std::chrono::seconds(30));
}

TEST_F(CWebRequestTest, NetworkFailuresGiveTheEmptyBody)
{
    struct Case {
        const char* name;
        const char* host;
        unsigned short port;
    };
    // One case fails when connecting, the other already when looking up the name; the caller sees
    // the same result.
    const Case cases[] = {
        {"refused", "127.0.0.1", CTestHttpServer::ClosedPort()},
        {"unknown host", "no-such-host.invalid", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CUnknownHostResolver unknown;
        CWebRequest request;
        std::strcpy(request.m_szRequest, kRequest);
        request.Execute(c.host, c.port);
        ASSERT_NE(request.m_pBody, nullptr);
        EXPECT_STREQ(request.m_pBody, "");
        EXPECT_EQ(request.m_nContentLength, 0);
    }
}

TEST_F(CWebRequestTest, ASecondExecuteStartsAfresh)
{
    CWebRequest request;
    EXPECT_EQ(Exchange(SimpleReply(kOk + "Server: one\r\nContent-Length: 3\r\n\r\nabc"), request), "abc");
    EXPECT_EQ(Exchange(SimpleReply(kOk + "Content-Length: 1\r\n\r\nd"), request), "d");
    // The second reply has no Server header, so the value of the first must have been cleared.
    EXPECT_STREQ(request.m_szServer, "");
    // A request of 2176 characters is too long and is refused. Executing after that gives an empty
    // body, neither the "d" from before nor a new answer to the earlier request.
    EXPECT_FALSE(request.SetRequest(CString(std::string(2176, 'x'))));
    request.Execute("127.0.0.1", m_server.Port());
    EXPECT_STREQ(request.m_pBody, "");
}

class CWebRequestDeadlineTest : public OnlineTestEnv {};

TEST_F(CWebRequestDeadlineTest, TheExchangeDeadlineBoundsTheNameLookUp)
{
    // The look-up is held until the exchange has ended: one that waited for it would get the
    // server's answer once the hold gave up by itself.
    Profile().WriteProfileInt(kOnlineSection, kExchangeDeadlineEntry, 1);
    m_server.Script(SimpleReply(kOk + "Content-Length: 2\r\n\r\nok"));
    // Created before Execute, so that the look-up runs into the closed gate.
    const CHeldResolver held;
    CWebRequest request;
    std::strcpy(request.m_szRequest, kRequest);
    request.Execute("127.0.0.1", m_server.Port());
    // Has to be asked while the gate is still closed: it shows that the exchange ended by its own
    // deadline of one second and not because the look-up went on.
    EXPECT_FALSE(CHeldResolver::GaveUp());
    ASSERT_NE(request.m_pBody, nullptr);
    EXPECT_STREQ(request.m_pBody, "");
    CHeldResolver::Open();
    // The abandoned look-up is still running after Execute has returned; the test waits for it so
    // that it does not reach into the next one.
    EXPECT_TRUE(CHeldResolver::WaitFinished(1));
}

TEST(CWebRequestHeaders, MatchHeaderIgnoresCaseAndBoundsTheValue)
{
    // Eight bytes hold seven characters and the terminator, so 0123456789 comes back as 0123456.
    char value[8] = "junk";
    EXPECT_FALSE(CWebRequest::MatchHeader("Server", "Server:", value, sizeof(value)));
    // A line that does not match, here for want of the colon, also empties the value, so old
    // content cannot pass for a result.
    EXPECT_STREQ(value, "");
    // Blanks on both sides of the value and the line break are removed.
    EXPECT_TRUE(CWebRequest::MatchHeader("SERVER:  apache \r\n", "Server:", value, sizeof(value)));
    EXPECT_STREQ(value, "apache");
    EXPECT_TRUE(CWebRequest::MatchHeader("Server: 0123456789\r\n", "Server:", value, sizeof(value)));
    EXPECT_STREQ(value, "0123456");
    // A header with nothing after the colon is still a match; the result tells it from a missing
    // one.
    EXPECT_TRUE(CWebRequest::MatchHeader("Server:\r\n", "Server:", value, sizeof(value)));
    EXPECT_STREQ(value, "");
}
