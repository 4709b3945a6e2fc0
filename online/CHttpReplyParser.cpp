/*
 * Turns the bytes of one HTTP reply into headers and a body, keeping its place between calls so
 * that a line or a body may be split anywhere. While the state is Head, FeedHead gathers whole
 * lines for TakeLine, and the empty line ending the head lets StartBody choose how the body is
 * measured. Feed then gives the rest of the same piece to the body. Once the state is Done or
 * Failed, further bytes are not taken. A body without a stated length is only complete after
 * FinishOnClose.
 */
#include "online/CHttpReplyParser.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// The sizes are compared first because std::equal, given no end for b, would read past a shorter
// one. Only A to Z are folded, whatever the locale.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// "HTTP/1.x 1xx ...": a status code of three digits beginning with 1.
bool IsInterimStatus(std::string_view line)
{
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return false;
    // Four characters are taken so that a longer number is told apart: "100 " out of "HTTP/1.1 100
    // Continue" matches, "1000" does not.
    const std::string_view code = line.substr(space + 1, 4);
    return code.size() >= 3 && code[0] == '1' && code[1] >= '0' && code[1] <= '9' && code[2] >= '0' && code[2] <= '9' &&
           (code.size() == 3 || code[3] == ' ');
}

} // namespace

CHttpReplyParser::CHttpReplyParser(std::size_t nMaxBody) : m_nMaxBody(nMaxBody) {}

std::string_view CHttpReplyParser::GetBody() const { return m_body; }

std::string CHttpReplyParser::GetHeader(std::string_view name) const
{
    for (auto it = m_headers.rbegin(); it != m_headers.rend(); ++it)
        if (EqualNoCase(it->first, name))
            return it->second;
    return {};
}

std::size_t CHttpReplyParser::Feed(const char* pData, std::size_t nBytes)
{
    std::size_t nUsed = 0;
    if (m_eState == Head)
        nUsed = FeedHead(pData, nBytes);
    if (m_eState != Body || nUsed == nBytes)
        return nUsed;
    pData += nUsed;
    nBytes -= nUsed;
    switch (m_eMode) {
    case Chunked: {
        const std::size_t n = m_chunks->Feed(pData, nBytes);
        if (m_chunks->GetState() == CChunkedDecoder::Done)
            m_eState = Done;
        else if (m_chunks->GetState() == CChunkedDecoder::Failed)
            Fail();
        return nUsed + n;
    }
    case Length: {
        // With 10 bytes expected and 7 held, a piece of 5 gives 3 to the body; the other 2 are
        // left to the caller, as the returned count shows.
        const std::size_t n = std::min(nBytes, m_nExpected - m_body.size());
        m_body.append(pData, n);
        if (m_body.size() == m_nExpected)
            m_eState = Done;
        return nUsed + n;
    }
    case UntilClose: {
        // A body that runs past the limit is not the whole body: cutting it would pass off a
        // part as all of it.
        if (nBytes > m_nMaxBody - m_body.size()) {
            Fail();
            return nUsed;
        }
        m_body.append(pData, nBytes);
        return nUsed + nBytes;
    }
    case NoBody: break;
    }
    return nUsed;
}

std::size_t CHttpReplyParser::FeedHead(const char* pData, std::size_t nBytes)
{
    std::size_t i = 0;
    while (i < nBytes && m_eState == Head) {
        const char* pFeed = static_cast<const char*>(std::memchr(pData + i, '\n', nBytes - i));
        const std::size_t nPart = pFeed ? static_cast<std::size_t>(pFeed - (pData + i)) + 1 : nBytes - i;
        // Checked before anything is stored, so neither string outgrows its limit. The extra 1 is
        // for the line feed: 999 characters and the feed make 1000 and pass, while a line still
        // without a feed fails at its 1001st byte.
        if (m_strLine.size() + nPart > kMaxLine + 1 || m_strHead.size() + nPart > kMaxHead) {
            Fail();
            return i;
        }
        m_strLine.append(pData + i, nPart);
        m_strHead.append(pData + i, nPart);
        i += nPart;
        if (!pFeed)
            break;
        std::string_view line(m_strLine);
        line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!TakeLine(line)) {
            Fail();
            return i;
        }
        // The view given to TakeLine points into m_strLine, so the string may be cleared only
        // after that call.
        m_strLine.clear();
    }
    return i;
}

bool CHttpReplyParser::TakeLine(std::string_view line)
{
    if (!m_bStatusSeen) {
        m_bStatusSeen = true;
        m_bInterim = IsInterimStatus(line);
        return line.substr(0, 7) == "HTTP/1.";
    }
    if (line.empty()) {
        if (m_bInterim) {
            // An interim reply (100 Continue and the like) carries no body: the real one follows.
            m_bStatusSeen = false;
            m_headers.clear();
            // FeedHead has already stored this empty line, so clearing here drops the interim head
            // completely and the reply that follows has the full head limit to itself.
            m_strHead.clear();
            return true;
        }
        StartBody();
        return m_eState != Failed;
    }
    const std::size_t colon = line.find(':');
    // A line without a name (or a folded continuation) carries nothing we use.
    if (colon == std::string_view::npos || colon == 0 || line.front() == ' ' || line.front() == '\t')
        return true;
    m_headers.emplace_back(std::string(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1))));
    return true;
}

void CHttpReplyParser::StartBody()
{
    bool bHasLength = false;
    std::size_t nLength = 0;
    bool bChunked = false;
    for (const auto& [name, value] : m_headers) {
        if (EqualNoCase(name, "Content-Length")) {
            std::size_t n = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // The number must fill the whole value: "12x" and "5, 5" stop early and fail, and "-1"
            // is no unsigned number. A repeated header passes if both numbers are equal.
            if (value.empty() || ec != std::errc() || end != value.data() + value.size() || n > m_nMaxBody ||
                (bHasLength && n != nLength)) {
                Fail();
                return;
            }
            bHasLength = true;
            nLength = n;
        } else if (EqualNoCase(name, "Transfer-Encoding")) {
            // Only plain chunked is decoded; any other coding (gzip, chunked) would hand over
            // bytes that are not the body.
            if (bChunked || !EqualNoCase(value, "chunked")) {
                Fail();
                return;
            }
            bChunked = true;
        }
    }
    m_eState = Body;
    // This comes after the loop, so a bad length or coding fails even a reply with a Location.
    // Chunked is tested before the length: when both are present, the length is checked but does
    // not end the body.
    if (!GetHeader("Location").empty()) {
        m_eMode = NoBody;
        m_eState = Done;
    } else if (bChunked) {
        m_eMode = Chunked;
        m_chunks.emplace(m_body, m_nMaxBody);
    } else if (bHasLength) {
        m_eMode = Length;
        m_nExpected = nLength;
        // The length was held to m_nMaxBody above, so the server's number cannot ask for more
        // memory than that.
        m_body.reserve(nLength);
        if (nLength == 0)
            m_eState = Done;
    } else {
        m_eMode = UntilClose;
        m_nExpected = m_nMaxBody;
    }
}

void CHttpReplyParser::FinishOnClose()
{
    // A close during the head, or before a stated length or the last chunk is reached, means a cut
    // reply and fails.
    if (m_eState == Body && m_eMode == UntilClose)
        m_eState = Done;
    else if (m_eState != Done)
        Fail();
}

bool CHttpReplyParser::ParseAll(std::string_view reply, std::string& body)
{
    CHttpReplyParser parser;
    parser.Feed(reply.data(), reply.size());
    parser.FinishOnClose();
    if (parser.GetState() != Done)
        return false;
    // On failure body keeps its former content. Bytes behind a finished reply are ignored, as the
    // count from Feed is not looked at.
    body.assign(parser.GetBody());
    return true;
}
