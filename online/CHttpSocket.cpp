/*
 * Reads an HTTP reply from a socket through one buffer, whose first m_nReadBuf bytes are those
 * received but not yet handed out. Each read serves itself from these first, then receives more,
 * and Consume moves what remains to the front. The caller reads the header lines first and then
 * picks the body read that fits them.
 */
#include "online/CHttpSocket.h"

#include "online/CChunkedDecoder.h"

#include <algorithm>
#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CHttpSocket, CMySocket)

CHttpSocket::CHttpSocket() : m_pReadBuf(new char[kReadBufSize]) {}

CHttpSocket::~CHttpSocket() { delete[] m_pReadBuf; }

void CHttpSocket::Consume(int nBytes)
{
    // The two ranges may overlap, which memcpy does not allow.
    std::memmove(m_pReadBuf, m_pReadBuf + nBytes, static_cast<std::size_t>(m_nReadBuf - nBytes));
    m_nReadBuf -= nBytes;
}

int CHttpSocket::ReadHeaderLine(char* pszLine, int nSize, int nSeconds)
{
    int nSearched = 0;
    const char* pFeed = nullptr;
    for (;;) {
        pFeed = static_cast<const char*>(
            std::memchr(m_pReadBuf + nSearched, '\n', static_cast<std::size_t>(m_nReadBuf - nSearched)));
        if (pFeed)
            break;
        // The next search starts at the new bytes, as those before hold no line feed.
        nSearched = m_nReadBuf;
        if (m_nReadBuf >= kReadBufSize) {
            WSASetLastError(0);
            throw new CSocketException("ReadHeaderLine");
        }
        const int n = Receive(m_pReadBuf + m_nReadBuf, kReadBufSize - m_nReadBuf, nSeconds);
        if (n == 0)
            throw new CSocketException("ReadHeaderLine");
        m_nReadBuf += n;
    }
    const int nLine = static_cast<int>(pFeed - m_pReadBuf) + 1;
    int nCopy = 0;
    if (pszLine && nSize > 0) {
        // With nSize 10, a line of 15 gives 9 characters and the zero, yet all 15 leave the
        // buffer. A null pszLine skips the line and returns 0.
        nCopy = std::min(nLine, nSize - 1);
        std::memcpy(pszLine, m_pReadBuf, static_cast<std::size_t>(nCopy));
        pszLine[nCopy] = '\0';
    }
    Consume(nLine);
    return nCopy;
}

int CHttpSocket::ReadFixed(char* pDest, int nCount, int nSeconds)
{
    // A negative count would become a huge size in the memcpy below.
    if (nCount <= 0)
        return 0;
    int nStored = std::min(m_nReadBuf, nCount);
    std::memcpy(pDest, m_pReadBuf, static_cast<std::size_t>(nStored));
    Consume(nStored);
    while (nStored < nCount) {
        const int n = Receive(pDest + nStored, std::min(kReadBufSize, nCount - nStored), nSeconds);
        if (n == 0)
            break;
        nStored += n;
    }
    return nStored;
}

int CHttpSocket::ReadChunked(char* pDest, int nSeconds, std::size_t nCapacity)
{
    // Decoding goes into a string first, so pDest stays untouched when the body turns out broken
    // or cut.
    std::string data;
    CChunkedDecoder decoder(data, nCapacity);
    const std::size_t nUsed = decoder.Feed(m_pReadBuf, static_cast<std::size_t>(m_nReadBuf));
    Consume(static_cast<int>(nUsed));
    while (decoder.GetState() == CChunkedDecoder::Running) {
        // Receiving at the buffer's start relies on a decoder that is still running having used
        // every byte before.
        const int n = Receive(m_pReadBuf, kReadBufSize, nSeconds);
        if (n == 0)
            break;
        m_nReadBuf = n;
        Consume(static_cast<int>(decoder.Feed(m_pReadBuf, static_cast<std::size_t>(n))));
    }
    if (decoder.GetState() != CChunkedDecoder::Done) {
        WSASetLastError(0);
        throw new CSocketException("ReadChunked");
    }
    std::memcpy(pDest, data.data(), data.size());
    return static_cast<int>(data.size());
}
