/*
 * Runs a state machine over the incoming bytes and keeps its phase, counts and half-read size in
 * members, so a size line, data or line end may be split between Feed calls at any point. m_nChunk
 * first gathers the size and then counts down the data still to come, so it is back at 0 when the
 * next size line starts.
 */
#include "online/CChunkedDecoder.h"

#include <algorithm>
#include <cstring>

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::size_t CChunkedDecoder::Feed(const char* pData, std::size_t nBytes)
{
    std::size_t i = 0;
    while (i < nBytes && m_eState == Running) {
        const char c = pData[i];
        switch (m_ePhase) {
        case Data: {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(m_nChunk, nBytes - i));
            m_strDest.append(pData + i, n);
            m_nCount += n;
            m_nChunk -= n;
            i += n;
            if (m_nChunk == 0)
                m_ePhase = DataCR;
            // i has already moved past the data, so the ++i below the switch must be skipped.
            continue;
        }
        case DataCR:
            // A bare LF is taken as the line end too.
            if (c == '\r')
                m_ePhase = DataLF;
            else if (c == '\n')
                m_ePhase = SizeDigits;
            else
                m_eState = Failed;
            break;
        case DataLF:
            if (c == '\n')
                m_ePhase = SizeDigits;
            else
                m_eState = Failed;
            break;
        case SizeDigits:
        case SizeRest:
        case SizeLF: {
            if (++m_nLineLength > kMaxSizeLine + 1) {
                m_eState = Failed;
                break;
            }
            // Letters in an extension, such as the a in ";name", must not count as digits, so a
            // value is taken only in SizeDigits.
            const int v = m_ePhase == SizeDigits ? HexValue(c) : -1;
            bool bLineEnd = false;
            if (v >= 0) {
                if (m_nChunk != 0 || v != 0)
                    ++m_nDigits; // leading zeros do not count
                // "001A" gives 0, 0, 1, then 16 + 10 = 26, with two digits counted. The test after
                // each digit stops a size before m_nChunk can overflow.
                m_nChunk = m_nChunk * 16 + static_cast<unsigned>(v);
                m_bSawDigit = true;
                // More than eight significant digits exceed any capacity we accept.
                if (m_nDigits > 8 || m_nChunk > m_nCapacity - m_nCount)
                    m_eState = Failed;
            } else if (m_ePhase == SizeLF) {
                if (c == '\n')
                    bLineEnd = true;
                else
                    m_eState = Failed;
            } else if (!m_bSawDigit) {
                m_eState = Failed;
            } else if (c == '\r') {
                m_ePhase = SizeLF;
            } else if (c == '\n') {
                bLineEnd = true;
            } else {
                m_ePhase = SizeRest; // a chunk extension, ignored
            }
            if (bLineEnd) {
                m_nLineLength = 0;
                m_nDigits = 0;
                m_bSawDigit = false;
                // The ++i below still consumes the line feed, so after Done the result of Feed
                // points just past the size line.
                if (m_nChunk == 0)
                    m_eState = Done;
                else
                    m_ePhase = Data;
            }
            break;
        }
        }
        ++i;
    }
    return i;
}
