#pragma once

/// Decodes the HTTP/1.1 chunked transfer coding as bytes come in, in pieces of any size, appending
/// the data to a caller's string up to a fixed capacity. A chunk-size line is a hexadecimal number followed by
/// optional extensions (";name=value") and CR LF; a size of 0 ends the body (trailers are not
/// read). Fails, storing nothing beyond the capacity, on a size line that does not start with a
/// hex digit, one longer than 999 characters, a size that overflows or would pass the capacity,
/// and chunk data not followed by its line end.

#include <cstddef>
#include <cstdint>
#include <string>

class CChunkedDecoder {
public:
    enum EState { Running, Done, Failed };

    CChunkedDecoder(std::string& strDest, std::size_t nCapacity) : m_strDest(strDest), m_nCapacity(nCapacity) {}

    /// Takes up to nBytes; returns how many were consumed (fewer only once Done or Failed: the
    /// rest is not part of the body).
    std::size_t Feed(const char* pData, std::size_t nBytes);

    EState GetState() const { return m_eState; }
    /// Data bytes stored so far (framing not counted).
    std::size_t GetCount() const { return m_nCount; }

    static constexpr std::size_t kMaxSizeLine = 999;

private:
    enum EPhase { SizeDigits, SizeRest, SizeLF, Data, DataCR, DataLF };

    std::string& m_strDest;
    std::size_t m_nCapacity;
    std::size_t m_nCount = 0;
    EState m_eState = Running;
    EPhase m_ePhase = SizeDigits;
    std::uint64_t m_nChunk = 0;
    std::size_t m_nDigits = 0;
    std::size_t m_nLineLength = 0;
    bool m_bSawDigit = false;
};
