#pragma once

/// Parses one HTTP/1.x reply as its bytes arrive, in pieces of any size: the status line and the
/// header lines up to the empty line, then the body by its Content-Length, in chunks, or until the
/// server closes. Careful and bounded: header names compare without regard to case; a header line
/// holds at most 999 characters and the whole head at most 2047; a Content-Length that is not a
/// plain decimal number, is above the body limit or conflicts with another fails; a body cut short,
/// broken chunk framing or a chunk size that overflows fails, and so do a body read until close that
/// runs past the body limit and a transfer coding other than plain "chunked". Interim replies
/// (status 1xx) are skipped: head and headers are those of the reply that follows. A reply naming a
/// Location has an empty body. Beyond that the status code decides nothing.

#include "online/CChunkedDecoder.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CHttpReplyParser {
public:
    static constexpr std::size_t kMaxLine = 999;
    static constexpr std::size_t kMaxHead = 2047;
    static constexpr std::size_t kMaxBody = 200000;

    enum EState { Head, Body, Done, Failed };
    enum EBodyMode { NoBody, Length, Chunked, UntilClose };

    explicit CHttpReplyParser(std::size_t nMaxBody = kMaxBody);
    CHttpReplyParser(const CHttpReplyParser&) = delete;
    CHttpReplyParser& operator=(const CHttpReplyParser&) = delete;

    /// Takes the next received bytes; returns how many belong to the reply (the rest, after Done
    /// or Failed, is not read).
    std::size_t Feed(const char* pData, std::size_t nBytes);
    /// The server closed the connection: a body read until close is complete; anything else not
    /// yet done fails.
    void FinishOnClose();

    EState GetState() const { return m_eState; }
    EBodyMode GetBodyMode() const { return m_eMode; }
    /// The head as received, every line with its line end, through the empty line.
    const std::string& GetRawHead() const { return m_strHead; }
    /// The body bytes (decoded when chunked).
    std::string_view GetBody() const;
    /// The value of the last header line of that name (any case), blanks around it removed; empty
    /// when there is none.
    std::string GetHeader(std::string_view name) const;
    /// Header lines as (name, value) pairs in arrival order.
    const std::vector<std::pair<std::string, std::string>>& GetHeaders() const { return m_headers; }

    /// A whole reply given at once, ended by the server's close; TRUE when it parsed to the end.
    static bool ParseAll(std::string_view reply, std::string& body);

private:
    std::size_t FeedHead(const char* pData, std::size_t nBytes);
    bool TakeLine(std::string_view line);
    void StartBody();
    void Fail() { m_eState = Failed; }

    std::size_t m_nMaxBody;
    EState m_eState = Head;
    EBodyMode m_eMode = NoBody;
    std::string m_strHead;
    std::string m_strLine;
    bool m_bStatusSeen = false;
    bool m_bInterim = false;
    std::vector<std::pair<std::string, std::string>> m_headers;
    std::string m_body;
    std::size_t m_nExpected = 0;
    std::optional<CChunkedDecoder> m_chunks;
};
