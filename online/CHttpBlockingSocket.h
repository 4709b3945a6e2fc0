#pragma once

/// A CBlockingSocket with a 1000-byte read buffer for reading an HTTP message line by line and
/// then a body of known length. Bytes received beyond a line stay in the buffer.

#include "online/CBlockingSocket.h"

class CHttpBlockingSocket : public CBlockingSocket {
    DECLARE_DYNAMIC(CHttpBlockingSocket)
public:
    static constexpr int kReadBufferSize = 1000;

    CHttpBlockingSocket();
    ~CHttpBlockingSocket() override;

    /// The next line through its line feed (carriage return kept), at most nSize - 1 characters of
    /// it and a zero; the whole line leaves the buffer. Returns the characters copied. Throws
    /// "ReadHeaderLine" when the peer closes first or the line does not fit the read buffer.
    int ReadHeaderLine(char* pszBuffer, int nSize, int nSeconds);
    /// Up to nSize bytes: the buffered ones first (and they leave the buffer), then received ones,
    /// until nSize or the peer closes. Returns the count; no zero is added.
    int ReadFixed(char* pBuffer, int nSize, int nSeconds);

    char* m_pReadBuffer;
    int m_nReadCount = 0;
};
