#pragma once

/// One blocking HTTP/1.1 exchange. The caller writes the whole request text into m_szRequest
/// (request line, header lines, empty line, body) and calls Execute with the host and port; the
/// text goes out byte for byte. The reply is parsed by CHttpReplyParser: the body lands in m_pBody
/// as zero-terminated text, twelve header values in their fields. Every failure (look-up, connect,
/// send, time-out, a reply that is malformed, oversized or cut short) gives the empty body and
/// length 0; nothing is thrown. Waits: 10 s for each send and receive, 3 s for each receive of a
/// body read until the server closes; the connect time-out of the platform; and the whole exchange
/// at most the seconds of the "ExchangeDeadline" setting (GetExchangeDeadline), after which it
/// fails like a time-out. Execute touches no user-interface state, so a dialog that must keep
/// painting may run it on a worker thread and wait for it there.

#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <cstddef>

class CWebRequest : public CObject {
public:
    CWebRequest();
    ~CWebRequest() override;
    CWebRequest(const CWebRequest&) = delete;
    CWebRequest& operator=(const CWebRequest&) = delete;

    /// Runs one exchange; blocks the calling thread until it ends.
    void Execute(const char* pszHost, unsigned short nPort);

    /// Empties the value, then, when the line begins with the name (any case), copies the rest of
    /// the line without its line end and surrounding blanks, cut to nValueSize - 1 characters.
    static BOOL MatchHeader(const char* pszLine, const char* pszName, char* pszValue, std::size_t nValueSize);
    /// Fills the twelve header values and the chunked flag from raw header text (lines split at
    /// line feeds; a name that stands on several lines keeps its last value).
    void ParseHeaders(const char* pszHeader);

    /// Copies the request text; a text that does not fit (2175 characters at most) is refused,
    /// leaving an empty request that Execute does not send. FALSE when refused.
    BOOL SetRequest(const CString& strRequest);
    /// The body as text up to its first zero byte (empty before the first Execute).
    CString GetBody() const;

    char m_szResponseHeader[2048];
    char m_szRequest[2176];
    char m_szTransferEncoding[256];
    char m_szExpires[1024];
    char m_szLastModified[1024];
    char m_szCacheControl[1024];
    char m_szContentEncoding[1024];
    char m_szETag[1024];
    char m_szSetCookie[1024];
    char m_szServer[64];
    char m_szDate[64];
    char m_szContentType[1024];
    char m_szConnection[1024];
    char m_szLocation[1024];
    BYTE m_bChunked;
    LONG m_nContentLength;
    /// The body, owned here: body length + 100 zero bytes, or 100 zero bytes after a failure.
    char* m_pBody;

private:
    void ClearHead();
    void SetEmptyBody();
};
