/*
 * Fixed HTTP replies are fed to the parser as bytes in memory, without a socket, and the resulting
 * state, body and headers are compared with what is expected. A parser takes bytes through Feed
 * until it reports Done or Failed. FinishOnClose then plays the part of the peer closing, which
 * completes a body without a stated length and fails a reply that is still short. The table test
 * runs each reply whole and in single bytes, while the later tests use Feed alone to check what
 * must be settled before any close.
 */
#include "online/CHttpReplyParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Marks a failed parse. An empty string would not do, because a reply with Content-Length 0 is
// done and has an empty body.
const std::string kFail = "<fails>";

// Returns the body when the parser ends in Done and kFail for any other final state. A new parser
// for each call keeps state from passing between replies.
std::string Parse(const std::string& reply, std::size_t piece)
{
    CHttpReplyParser parser;
    // The test with < relies on the unfinished states being numbered below Done. The last piece is
    // cut to what is left: 8 bytes in pieces of 5 go in as 5 and 3.
    for (std::size_t i = 0; i < reply.size() && parser.GetState() < CHttpReplyParser::Done; i += piece)
        parser.Feed(reply.data() + i, std::min(piece, reply.size() - i));
    // Without this call a body that runs until the close would not reach Done. It also follows
    // replies that are already complete, and their result must survive it.
    parser.FinishOnClose();
    return parser.GetState() == CHttpReplyParser::Done ? std::string(parser.GetBody()) : kFail;
}

} // namespace

TEST(CHttpReplyParser, RepliesAsACarefulClientReadsThem)
{
    struct Case {
        const char* name;
        std::string reply;
        std::string expected;
    };
    const std::string head = "HTTP/1.1 200 OK\r\n";
    // Bytes behind a complete body stay out of it: length 5 with "HelloXYZ" gives "Hello". In the
    // chunked case the sizes 5 and 7 add up to the 12 characters of "Hello, world". The two cases
    // built on kMaxBody fix the border: exactly that many bytes pass, one more fails.
    const std::vector<Case> cases = {
        {"content length", head + "Content-Length: 5\r\n\r\nHelloXYZ", "Hello"},
        {"name in any case", head + "content-length: 5\r\n\r\nHello", "Hello"},
        {"small l", head + "Content-length: 5\r\n\r\nHello", "Hello"},
        {"no blank after the colon", head + "Content-Length:12\r\n\r\n0123456789AB", "0123456789AB"},
        {"explicit zero length", head + "Content-Length: 0\r\n\r\n", ""},
        {"error status keeps its body", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nnop", "nop"},
        {"no length: until close", head + "\r\nuntil the end", "until the end"},
        {"chunked", head + "Transfer-Encoding: chunked\r\n\r\n5\r\nHello\r\n7\r\n, world\r\n0\r\n\r\n", "Hello, world"},
        {"chunked in capitals", head + "Transfer-Encoding: Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", "abc"},
        {"chunked wins over length",
         head + "Content-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n\r\n", "x"},
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", "ok"},
        {"location gives no body", head + "Location: http://elsewhere/\r\nContent-Length: 5\r\n\r\nHello", ""},
        {"negative length", head + "Content-Length: -5\r\n\r\nHello", kFail},
        {"absurd length", head + "Content-Length: 99999999999999999999\r\n\r\n", kFail},
        {"length above the limit", head + "Content-Length: 200001\r\n\r\n", kFail},
        {"length with junk", head + "Content-Length: 5x\r\n\r\nHello", kFail},
        {"empty length", head + "Content-Length: \r\n\r\nHello", kFail},
        {"conflicting lengths", head + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nHello!", kFail},
        {"body cut short", head + "Content-Length: 10\r\n\r\nHello", kFail},
        {"chunked cut short", head + "Transfer-Encoding: chunked\r\n\r\n5\r\nHello\r\n", kFail},
        {"chunk size overflows", head + "Transfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFF\r\n", kFail},
        {"head cut short", head + "Content-Length: 5\r\n", kFail},
        {"not HTTP", "SMTP ready\r\n\r\n", kFail},
        {"header line too long", head + "X: " + std::string(997, 'a') + "\r\n\r\n", kFail},
        {"interim reply skipped", "HTTP/1.1 100 Continue\r\n\r\n" + head + "Content-Length: 2\r\n\r\nok", "ok"},
        {"several interim replies",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\nContent-Length: 9\r\n\r\n" + head + "\r\nbody",
         "body"},
        {"interim reply and then nothing", "HTTP/1.1 100 Continue\r\n\r\n", kFail},
        {"coding before chunked", head + "Transfer-Encoding: gzip, chunked\r\n\r\n1\r\nx\r\n0\r\n\r\n", kFail},
        {"unknown coding", head + "Transfer-Encoding: gzip\r\n\r\nraw", kFail},
        {"coding on two lines", head + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         kFail},
        {"until close at the limit", head + "\r\n" + std::string(CHttpReplyParser::kMaxBody, 'u'),
         std::string(CHttpReplyParser::kMaxBody, 'u')},
        {"until close past the limit", head + "\r\n" + std::string(CHttpReplyParser::kMaxBody + 1, 'u'), kFail},
        {"head too long",
         head + std::string(40, 'X') + ": " + std::string(990, 'a') + "\r\n" + std::string(40, 'Y') + ": " +
             std::string(990, 'a') + "\r\n\r\n",
         kFail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A piece one byte longer than the reply delivers it in a single Feed. Both runs must
        // agree, so the parser has to keep its place when a line, a number or a line end is split
        // between calls.
        EXPECT_EQ(Parse(c.reply, c.reply.size() + 1), c.expected);
        EXPECT_EQ(Parse(c.reply, 1), c.expected); // one byte at a time
    }
}

TEST(CHttpReplyParser, UntilClosePastTheLimitFailsAtOnce)
{
    // A cut body must not pass for the whole one, and the parser must not wait for the close.
    const std::string reply = "HTTP/1.1 200 OK\r\n\r\n" + std::string(250000, 'z');
    CHttpReplyParser parser;
    // FinishOnClose is left out on purpose, so the failure has to come from Feed itself.
    parser.Feed(reply.data(), reply.size());
    EXPECT_EQ(parser.GetState(), CHttpReplyParser::Failed);
}

TEST(CHttpReplyParser, KeepsHeadersAndTheRawHead)
{
    const std::string reply = "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nset-cookie:  b=2 \r\nContent-Length: 0\r\n\r\n";
    CHttpReplyParser parser;
    parser.Feed(reply.data(), reply.size());
    EXPECT_EQ(parser.GetState(), CHttpReplyParser::Done);
    // The name matches in any case, the later of two equal headers wins, and the blanks around its
    // value are removed.
    EXPECT_EQ(parser.GetHeader("SET-COOKIE"), "b=2");
    EXPECT_EQ(parser.GetHeader("Server"), "");
    // The body is empty, so the raw head, from the status line through the blank line, equals the
    // whole reply.
    EXPECT_EQ(parser.GetRawHead(), reply);
    // Both cookie lines count separately, and the status line is not counted as a header.
    EXPECT_EQ(parser.GetHeaders().size(), 3u);

    // An interim reply must leave nothing behind: neither its header nor its raw head may show up
    // in the final reply.
    CHttpReplyParser afterInterim;
    const std::string interim = "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n";
    afterInterim.Feed(interim.data(), interim.size());
    afterInterim.Feed(reply.data(), reply.size());
    EXPECT_EQ(afterInterim.GetState(), CHttpReplyParser::Done);
    EXPECT_EQ(afterInterim.GetRawHead(), reply);
    EXPECT_EQ(afterInterim.GetHeader("X-Interim"), "");
}
