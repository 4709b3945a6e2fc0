/*
 * Sends one prepared request over a socket and keeps the reply's head fields and body in the
 * object. SetRequest must come before Execute, which clears the last result, feeds received bytes
 * to the reply parser until it leaves its Head and Body states, and then copies out head and body.
 * Socket failures do not reach the caller as exceptions: they leave an empty body and length 0.
 * The object owns the body buffer and replaces it on each Execute.
 */
#include "online/CWebRequest.h"

#include "online/CHttpReplyParser.h"
#include "online/CHttpSocket.h"
#include "online/OnlineSettings.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int kWaitSeconds = 10;
constexpr int kUntilCloseWaitSeconds = 3;
// Zero bytes behind the body, which let GetBody read it as a C string.
constexpr std::size_t kSpareBytes = 100;

template <std::size_t N>
void Store(char (&field)[N], std::string_view value)
{
    const std::size_t n = std::min(value.size(), N - 1);
    std::memcpy(field, value.data(), n);
    field[n] = '\0';
}

// Tests a prefix, folding only the letters A to Z, so the result does not depend on the locale.
bool StartsWithNoCase(std::string_view line, std::string_view name)
{
    if (line.size() < name.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char a = line[i], b = name[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a + 32);
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b + 32);
        if (a != b)
            return false;
    }
    return true;
}

} // namespace

CWebRequest::CWebRequest() : m_bChunked(FALSE), m_nContentLength(0), m_pBody(nullptr)
{
    m_szRequest[0] = '\0';
    ClearHead();
}

CWebRequest::~CWebRequest() { delete[] m_pBody; }

void CWebRequest::ClearHead()
{
    m_szResponseHeader[0] = m_szTransferEncoding[0] = m_szExpires[0] = m_szLastModified[0] = '\0';
    m_szCacheControl[0] = m_szContentEncoding[0] = m_szETag[0] = m_szSetCookie[0] = '\0';
    m_szServer[0] = m_szDate[0] = m_szContentType[0] = m_szConnection[0] = m_szLocation[0] = '\0';
    m_bChunked = FALSE;
}

void CWebRequest::SetEmptyBody()
{
    delete[] m_pBody;
    m_pBody = new char[kSpareBytes]();
    m_nContentLength = 0;
}

BOOL CWebRequest::SetRequest(const CString& strRequest)
{
    // The array must also hold the final zero, so a text of exactly its size is refused. Emptying
    // the request makes a later Execute fail instead of sending an older one.
    if (static_cast<std::size_t>(strRequest.GetLength()) >= sizeof(m_szRequest)) {
        m_szRequest[0] = '\0';
        return FALSE;
    }
    std::memcpy(m_szRequest, static_cast<LPCTSTR>(strRequest), static_cast<std::size_t>(strRequest.GetLength()) + 1);
    return TRUE;
}

// Ends at the first zero byte in the body, while m_nContentLength counts the bytes beyond it too.
CString CWebRequest::GetBody() const { return m_pBody ? CString(m_pBody) : CString(); }

// The name includes its colon. "ETag:  abc \r\n" with name "ETag:" gives "abc"; a value too long
// for the buffer is cut. The value is emptied even when the line does not match.
BOOL CWebRequest::MatchHeader(const char* pszLine, const char* pszName, char* pszValue, std::size_t nValueSize)
{
    if (pszValue && nValueSize > 0)
        pszValue[0] = '\0';
    std::string_view line(pszLine ? pszLine : "");
    const std::string_view name(pszName ? pszName : "");
    if (!StartsWithNoCase(line, name))
        return FALSE;
    line.remove_prefix(name.size());
    // The line feed has to go first, since the carriage return stands before it.
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    if (pszValue && nValueSize > 0) {
        const std::size_t n = std::min(line.size(), nValueSize - 1);
        std::memcpy(pszValue, line.data(), n);
        pszValue[n] = '\0';
    }
    return TRUE;
}

void CWebRequest::ParseHeaders(const char* pszHeader)
{
    struct Field {
        const char* pszName;
        char* pszValue;
        std::size_t nSize;
    };
    const Field fields[] = {
        {"Server:", m_szServer, sizeof(m_szServer)},
        {"ETag:", m_szETag, sizeof(m_szETag)},
        {"Set-Cookie:", m_szSetCookie, sizeof(m_szSetCookie)},
        {"Date:", m_szDate, sizeof(m_szDate)},
        {"Content-Type:", m_szContentType, sizeof(m_szContentType)},
        {"Connection:", m_szConnection, sizeof(m_szConnection)},
        {"Location:", m_szLocation, sizeof(m_szLocation)},
        {"Content-Encoding:", m_szContentEncoding, sizeof(m_szContentEncoding)},
        {"Cache-Control:", m_szCacheControl, sizeof(m_szCacheControl)},
        {"Expires:", m_szExpires, sizeof(m_szExpires)},
        {"Last-Modified:", m_szLastModified, sizeof(m_szLastModified)},
        {"Transfer-Encoding:", m_szTransferEncoding, sizeof(m_szTransferEncoding)},
    };
    std::string_view text(pszHeader ? pszHeader : "");
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        const std::string line(text.substr(0, feed));
        // A last line without a line feed takes all the rest; npos + 1 would wrap to 0, remove
        // nothing and loop forever.
        text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
        for (const Field& f : fields) {
            // A buffer in between is needed because MatchHeader empties its output on a mismatch,
            // which would wipe a field found on an earlier line. When a header repeats, the last
            // one stays.
            std::string value(f.nSize, '\0');
            if (MatchHeader(line.c_str(), f.pszName, value.data(), value.size())) {
                std::memcpy(f.pszValue, value.data(), f.nSize);
                break;
            }
        }
    }
    // Length and prefix together demand the whole word: "Chunked" counts, "gzip, chunked" does
    // not.
    m_bChunked = std::string_view(m_szTransferEncoding).size() == 7 &&
                 StartsWithNoCase(m_szTransferEncoding, "chunked");
}

void CWebRequest::Execute(const char* pszHost, unsigned short nPort)
{
    m_nContentLength = 0;
    const int nRequestLength = static_cast<int>(strnlen(m_szRequest, sizeof(m_szRequest)));
    ClearHead();
    delete[] m_pBody;
    m_pBody = nullptr;

    CHttpSocket socket;
    // One deadline covers the name lookup and the socket's work, so the waits per call cannot add
    // up without limit.
    const ExchangeClock::time_point deadline = ExchangeClock::now() + std::chrono::seconds(GetExchangeDeadline());
    socket.SetDeadline(deadline);
    try {
        // An empty request takes the same way out as a socket failure.
        if (nRequestLength == 0 || nRequestLength >= static_cast<int>(sizeof(m_szRequest)))
            throw new CSocketException("Send");
        socket.Create(SOCK_STREAM);
        const SOCKADDR_IN address = CMySocket::GetHostByName(pszHost, nPort, deadline);
        socket.Connect(reinterpret_cast<const SOCKADDR*>(&address));
        socket.SendAll(m_szRequest, nRequestLength, kWaitSeconds);

        CHttpReplyParser parser;
        char buffer[CHttpSocket::kReadBufSize];
        while (parser.GetState() == CHttpReplyParser::Head || parser.GetState() == CHttpReplyParser::Body) {
            // A body that ends only when the connection closes gets the shorter wait of 3 seconds
            // instead of 10.
            const bool bUntilClose = parser.GetState() == CHttpReplyParser::Body &&
                                     parser.GetBodyMode() == CHttpReplyParser::UntilClose;
            const int n = socket.Receive(buffer, sizeof(buffer), bUntilClose ? kUntilCloseWaitSeconds : kWaitSeconds);
            // Zero bytes mean the peer has closed; the parser then decides whether the reply is
            // complete.
            if (n == 0)
                parser.FinishOnClose();
            else
                parser.Feed(buffer, static_cast<std::size_t>(n));
        }
        // Stored before the completeness test, so the head fields stay filled even when the body
        // turns out cut short.
        Store(m_szResponseHeader, parser.GetRawHead());
        ParseHeaders(m_szResponseHeader);
        if (parser.GetState() != CHttpReplyParser::Done) {
            // The exception's constructor reads the thread's last error, and an old number there
            // would be taken for this failure's cause.
            WSASetLastError(0);
            throw new CSocketException("Receive");
        }
        const std::string_view body = parser.GetBody();
        m_pBody = new char[body.size() + kSpareBytes]();
        std::memcpy(m_pBody, body.data(), body.size());
        m_nContentLength = static_cast<LONG>(body.size());
    } catch (CSocketException* e) {
        e->Delete();
        // m_pBody is still null if the exchange threw, and delete[] accepts null.
        SetEmptyBody();
    } catch (const std::bad_alloc&) {
        SetEmptyBody();
    }
    // Closing has its own handler, so a failure here leaves the body already received in place.
    try {
        socket.Close();
    } catch (CSocketException* e) {
        e->Delete();
    }
}
