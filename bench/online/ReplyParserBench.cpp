// The reply parser on a 200,000-byte chunked reply delivered one byte per piece (target: under
// 20 ms), and the same reply in 1000-byte receives for comparison.

#include "online/CHttpReplyParser.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Builds a reply whose body is exactly the parser's limit. Chunk sizes double from 1 to 4096 and
// start again at 1, the last one cut to what is left, so tiny and large chunks both occur. Sizes
// are hexadecimal with an extension the parser has to skip: 4096 bytes are announced as
// "1000;ext=1".
std::string ChunkedReply()
{
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";
    std::size_t left = CHttpReplyParser::kMaxBody;
    std::size_t chunk = 1;
    while (left > 0) {
        const std::size_t n = std::min(chunk, left);
        char size[32];
        std::snprintf(size, sizeof(size), "%zx;ext=1\r\n", n);
        reply += size;
        reply.append(n, static_cast<char>('a' + n % 26));
        reply += "\r\n";
        left -= n;
        chunk = chunk * 2 > 4096 ? 1 : chunk * 2;
    }
    return reply + "0\r\n\r\n";
}

// Feeds the whole reply to a new parser in each pass; the last piece may be shorter than the
// others.
void Parse(benchmark::State& state, std::size_t piece)
{
    const std::string reply = ChunkedReply();
    for (auto _ : state) {
        CHttpReplyParser parser;
        for (std::size_t i = 0; i < reply.size(); i += piece)
            parser.Feed(reply.data() + i, std::min(piece, reply.size() - i));
        // Guards against timing a parser that gave up early.
        if (parser.GetState() != CHttpReplyParser::Done || parser.GetBody().size() != CHttpReplyParser::kMaxBody)
            state.SkipWithError("reply not parsed");
        benchmark::DoNotOptimize(parser.GetBody().data());
    }
    // Counts the bytes fed, headers and chunk framing included, not just the body.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}

void BM_ChunkedReplyOneBytePieces(benchmark::State& state) { Parse(state, 1); }
void BM_ChunkedReplyReceiveSizedPieces(benchmark::State& state) { Parse(state, 1000); }

} // namespace

BENCHMARK(BM_ChunkedReplyOneBytePieces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkedReplyReceiveSizedPieces)->Unit(benchmark::kMillisecond);
