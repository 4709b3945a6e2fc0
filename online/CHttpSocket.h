#pragma once

/// A CMySocket with a 1000-byte read buffer for reading an HTTP reply: header lines, then a body
/// of known length or in chunks. Bytes received beyond a line stay in the buffer for the next read.

#include "online/CMySocket.h"

#include <cstddef>
#include <memory>

class CHttpSocket : public CMySocket {
    DECLARE_DYNAMIC(CHttpSocket)
public:
    static constexpr int kReadBufSize = 1000;
    /// The most a chunked read stores unless told otherwise.
    static constexpr std::size_t kMaxChunkedBody = 200000;

    CHttpSocket();
    ~CHttpSocket() override;

    /// The next line through its line feed, at most nSize - 1 characters of it and a zero (a longer
    /// line is cut; the whole line leaves the buffer). Returns the characters copied. Throws
    /// "ReadHeaderLine" when the peer closes before the line feed or the line (999 characters at
    /// most before its line feed) does not fit the read buffer; receive failures pass through.
    int ReadHeaderLine(char* pszLine, int nSize, int nSeconds);
    /// nCount bytes: first those held in the read buffer, then received straight into the
    /// destination. Returns the bytes stored, fewer than nCount when the peer closed early.
    int ReadFixed(char* pDest, int nCount, int nSeconds);
    /// A chunked body decoded into the destination (at most nCapacity data bytes); returns the data
    /// bytes stored. Throws "ReadChunked" on broken framing, a size beyond the capacity, or a peer
    /// that closes before the zero-size chunk: a body cut short is never taken as whole.
    int ReadChunked(char* pDest, int nSeconds, std::size_t nCapacity = kMaxChunkedBody);

    char* m_pReadBuf;
    int m_nReadBuf = 0;

private:
    void Consume(int nBytes);
};
