/*
 * Reads lines and fixed-size blocks through one buffer. ReadHeaderLine may receive bytes past its
 * line; they stay at the front of m_pReadBuffer, counted by m_nReadCount, and the next
 * ReadHeaderLine or ReadFixed uses them before receiving more. A direct Receive would miss these
 * held bytes.
 */
#include "online/CHttpBlockingSocket.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CHttpBlockingSocket, CBlockingSocket)

CHttpBlockingSocket::CHttpBlockingSocket() : m_pReadBuffer(new char[kReadBufferSize]) {}

CHttpBlockingSocket::~CHttpBlockingSocket() { delete[] m_pReadBuffer; }

int CHttpBlockingSocket::ReadHeaderLine(char* pszBuffer, int nSize, int nSeconds)
{
    int nSearched = 0;
    const char* pFeed = nullptr;
    while (!(pFeed = static_cast<const char*>(
                 std::memchr(m_pReadBuffer + nSearched, '\n', static_cast<std::size_t>(m_nReadCount - nSearched))))) {
        nSearched = m_nReadCount;
        if (m_nReadCount >= kReadBufferSize) {
            // No socket call failed here, so the error is cleared to keep an old number out of the
            // message.
            WSASetLastError(0);
            throw new CBlockingSocketException("ReadHeaderLine");
        }
        const int n = Receive(m_pReadBuffer + m_nReadCount, kReadBufferSize - m_nReadCount, nSeconds);
        if (n == 0)
            throw new CBlockingSocketException("ReadHeaderLine");
        m_nReadCount += n;
    }
    const int nLine = static_cast<int>(pFeed - m_pReadBuffer) + 1;
    int nCopy = 0;
    if (pszBuffer && nSize > 0) {
        // A 14-byte line with nSize 10 gives 9 bytes and a zero; the whole line still leaves the
        // buffer below.
        nCopy = std::min(nLine, nSize - 1);
        std::memcpy(pszBuffer, m_pReadBuffer, static_cast<std::size_t>(nCopy));
        pszBuffer[nCopy] = '\0';
    }
    std::memmove(m_pReadBuffer, m_pReadBuffer + nLine, static_cast<std::size_t>(m_nReadCount - nLine));
    m_nReadCount -= nLine;
    return nCopy;
}

int CHttpBlockingSocket::ReadFixed(char* pBuffer, int nSize, int nSeconds)
{
    if (nSize <= 0)
        return 0;
    const int nHeld = std::min(m_nReadCount, nSize);
    std::memcpy(pBuffer, m_pReadBuffer, static_cast<std::size_t>(nHeld));
    std::memmove(m_pReadBuffer, m_pReadBuffer + nHeld, static_cast<std::size_t>(m_nReadCount - nHeld));
    m_nReadCount -= nHeld;
    int nStored = nHeld;
    while (nStored < nSize) {
        // Asks for no more than is missing, so bytes beyond nSize stay in the socket for the next
        // read.
        const int n = Receive(pBuffer + nStored, std::min(kReadBufferSize, nSize - nStored), nSeconds);
        // A close by the peer gives a short count instead of an exception, so the caller must
        // compare it with nSize.
        if (n == 0)
            break;
        nStored += n;
    }
    return nStored;
}
