// The stream side of the player: frame headers, the first-frame search, re-synchronisation,
// frame reading, the Xing header and opening a file.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "music/MpegAudioTables.h"
#include "music/WFile.h"
#include "music/WMp3.h"

namespace {

constexpr int kChunkSize = 1024;

// Offset of the Xing letters from the frame start: behind the header and the side information.
int XingOffset(int nLsf, int nChannels)
{
    // The four header bytes are followed by 32 bytes of side information for MPEG-1 stereo, 17 for
    // MPEG-1 mono or LSF stereo, and 9 for LSF mono.
    if (nLsf == 0)
        return nChannels == 2 ? 36 : 21;
    return nChannels == 2 ? 21 : 13;
}

int ClampToInt(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

} // namespace

DWORD ReadBigEndian32(const BYTE* pBytes)
{
    // Each byte is widened to DWORD before shifting, so a first byte of 0x80 or more does not run
    // into the sign bit of an int.
    return (static_cast<DWORD>(pBytes[0]) << 24) | (static_cast<DWORD>(pBytes[1]) << 16) |
           (static_cast<DWORD>(pBytes[2]) << 8) | static_cast<DWORD>(pBytes[3]);
}

// Must succeed before OpenMp3File, which refuses to open anything while the decoder library is not
// loaded.
int WMp3::LoadMpglib(const char* pszLibrary)
{
    switch (m_DecoderLibrary.Load(pszLibrary)) {
    case WDecoderLibrary::LoadResult::Loaded: return 1;
    case WDecoderLibrary::LoadResult::NoLibrary: SetError("Can't load mpglib.dll"); return 0;
    default: SetError("Unable to get MPGLIB interfaces"); return 0;
    }
}

// Requires the 11 sync bits and rejects the reserved version, layer, bit-rate and sampling values,
// which keeps the table indexes in ParseFrameHeader meaningful. Bit-rate index 0 passes here, so
// callers that need a frame length test for it themselves.
int WMp3::IsValidHeader(DWORD dwHeader)
{
    return (dwHeader & 0xFFE00000u) == 0xFFE00000u && ((dwHeader >> 19) & 3) != 1 && ((dwHeader >> 17) & 3) != 0 &&
                   ((dwHeader >> 12) & 15) != 15 && ((dwHeader >> 10) & 3) != 3
               ? 1
               : 0;
}

int WMp3::IsValidHeaderBytes(const BYTE* pHeader) { return IsValidHeader(ReadBigEndian32(pHeader)); }

// Decodes four bytes into the shared m_FrameHeader and computes the frame length. An invalid
// header returns 0 and leaves the previous contents in place; a valid one overwrites them, so
// callers must save what they still need before parsing again.
int WMp3::ParseFrameHeader(const BYTE* pHeader)
{
    const DWORD h = ReadBigEndian32(pHeader);
    if (!IsValidHeader(h))
        return 0;
    MpegFrameHeader& f = m_FrameHeader;
    if (h & (1u << 20)) {
        f.nLsf = (h & (1u << 19)) ? 0 : 1;
        f.nMpeg25 = 0;
    } else {
        f.nLsf = 1;
        f.nMpeg25 = 1;
    }
    f.nLayer = 4 - static_cast<int>((h >> 17) & 3);
    f.nCrc = 1 - static_cast<int>((h >> 16) & 1);
    f.nBitrateIndex = static_cast<int>((h >> 12) & 15);
    // The sampling table runs on across versions: 0 to 2 for MPEG-1, 3 to 5 for MPEG-2 and 6 to 8
    // for MPEG-2.5. The index therefore identifies the version as well as the rate.
    f.nSamplingIndex = static_cast<int>((h >> 10) & 3) + (f.nMpeg25 ? 6 : 3 * f.nLsf);
    f.nPadding = static_cast<int>((h >> 9) & 1);
    f.nPrivate = static_cast<int>((h >> 8) & 1);
    f.nMode = static_cast<int>((h >> 6) & 3);
    f.nModeExtension = static_cast<int>((h >> 4) & 3);
    f.nCopyright = static_cast<int>((h >> 3) & 1);
    f.nOriginal = static_cast<int>((h >> 2) & 1);
    f.nEmphasis = static_cast<int>(h & 3);
    f.nChannels = f.nMode == 3 ? 1 : 2;

    // For FF FB 90 00 this is MPEG-1 Layer III at 128 kbit/s and 44100 Hz: 128 * 144000 / 44100
    // truncates to 417 bytes, or 418 with padding.
    const DWORD R = static_cast<DWORD>(MpegAudioTables::kBitrates[f.nLsf][f.nLayer - 1][f.nBitrateIndex]);
    const DWORD F = static_cast<DWORD>(MpegAudioTables::kSamplingRates[f.nSamplingIndex]);
    const DWORD P = static_cast<DWORD>(f.nPadding);
    DWORD length = 0;
    if (f.nLayer == 1)
        length = (R * 12000 / F + P) * 4;
    else if (f.nLayer == 2)
        length = R * 144000 / F + P;
    else
        length = R * 144000 / (f.nLsf ? F * 2 : F) + P;
    f.nFrameLength = static_cast<int>(length);
    return 1;
}

// Moves the shared file pointer and takes no lock itself. A short read can still return success,
// so callers also compare *pnRead with the count they asked for.
int WMp3::ReadAt(int nOffset, void* pBuffer, DWORD nBytes, DWORD* pnRead)
{
    *pnRead = 0;
    if (!m_pFile || nOffset < 0 || !m_pFile->Seek(nOffset, WFile::kFileBegin))
        return 0;
    return m_pFile->Read(pBuffer, nBytes, pnRead);
}

// The chunked search of both FindFirstFrame and FindNextFrame. A candidate is confirmed by the
// header at its computed frame length; free-format headers (bit-rate index 0) are never
// candidates, since their frame length is unknown.
int WMp3::SearchFrame(int nStart, bool bFirst, int* pnOffset)
{
    if (!m_pFile || nStart < 0 || !m_pFile->Seek(nStart, WFile::kFileBegin))
        return 0;
    BYTE chunk[kChunkSize];
    long long base = nStart;
    for (;;) {
        DWORD n = 0;
        if (!m_pFile->Read(chunk, kChunkSize, &n) || n < 4)
            return 0;
        for (DWORD i = 0; i + 4 <= n; ++i) {
            if (chunk[i] != 0xFF || !ParseFrameHeader(chunk + i) || m_FrameHeader.nBitrateIndex == 0)
                continue;
            // Parsing the follower overwrites m_FrameHeader, so the candidate's values are saved
            // first.
            const int nSamplingIndex = m_FrameHeader.nSamplingIndex;
            const int nChannels = m_FrameHeader.nChannels;
            const long long candidate = base + i;
            const long long next = candidate + m_FrameHeader.nFrameLength;
            BYTE follower[4];
            DWORD got = 0;
            const bool bRead = next <= INT_MAX && ReadAt(static_cast<int>(next), follower, 4, &got) && got == 4;
            // With no follower to read, the first-frame search accepts the candidate, so a file
            // holding a single frame can still be opened. Re-synchronisation demands the
            // confirmation and moves on.
            if (!bRead) {
                if (bFirst) {
                    *pnOffset = static_cast<int>(candidate);
                    return 1;
                }
                continue;
            }
            if (!ParseFrameHeader(follower))
                continue;
            const MpegFrameHeader& f = m_FrameHeader;
            // The first search compares the two neighbouring headers with each other; later
            // searches compare the follower with the m_nFirst values OpenMp3File recorded. After a
            // match m_FrameHeader describes the follower, not the frame at *pnOffset.
            const bool bMatch = bFirst ? f.nSamplingIndex == nSamplingIndex && f.nChannels == nChannels
                                       : f.nSamplingIndex == m_nFirstSamplingIndex && f.nChannels == m_nFirstChannels &&
                                             f.nLsf == m_nFirstLsf && f.nMpeg25 == m_nFirstMpeg25;
            if (bMatch) {
                *pnOffset = static_cast<int>(candidate);
                return 1;
            }
        }
        // Consecutive chunks overlap by three bytes, so a header lying across the boundary is
        // still seen: 1024 bytes test starts 0 to 1020 and the next chunk begins at 1021. As n is
        // at least 4, the search always advances.
        base += n - 3;
        // The explicit seek is needed because the follower reads have moved the file pointer.
        if (base > INT_MAX || !m_pFile->Seek(static_cast<LONG>(base), WFile::kFileBegin))
            return 0;
    }
}

int WMp3::FindFirstFrame(int* pnOffset) { return SearchFrame(0, true, pnOffset); }

int WMp3::FindNextFrame(int nStart, int* pnOffset) { return SearchFrame(nStart, false, pnOffset); }

// On entry *pnFrames is the most frames wanted; on return it and *pnBytes describe the whole
// frames stored one after another in pDest. The buffer must have room for kMaxFrameBytes per
// frame.
int WMp3::ReadFrames(int nOffset, BYTE* pDest, int* pnFrames, int* pnBytes)
{
    const int nMax = std::clamp(*pnFrames, 0, kMaxFramesPerRead);
    *pnFrames = 0;
    *pnBytes = 0;
    if (!m_pFile || nOffset < 0 || !m_pFile->Seek(nOffset, WFile::kFileBegin))
        return 0;
    int nBytes = 0;
    for (int k = 0; k < nMax; ++k) {
        DWORD got = 0;
        // A short read returns 0, yet the frames completed before it remain counted in the
        // outputs.
        if (!m_pFile->Read(pDest + nBytes, 4, &got) || got != 4)
            return 0;
        // An unusable header ends the run with 1. If the second header is bad after a 417-byte
        // frame, the caller gets one frame and 417 bytes, and can search on from there.
        if (!ParseFrameHeader(pDest + nBytes) || m_FrameHeader.nBitrateIndex == 0)
            return 1;
        const int nLength = m_FrameHeader.nFrameLength;
        // A length below 4 would wrap the unsigned remainder computed next, and one above the
        // limit could overrun pDest.
        if (nLength < 4 || nLength > kMaxFrameBytes)
            return 1;
        const DWORD nRest = static_cast<DWORD>(nLength - 4);
        if (!m_pFile->Read(pDest + nBytes + 4, nRest, &got) || got != nRest)
            return 0;
        nBytes += nLength;
        *pnBytes = nBytes;
        *pnFrames = k + 1;
    }
    return 1;
}

// Reads the whole frame and leaves m_Xing untouched until the checks have passed. It also
// overwrites m_FrameHeader.
int WMp3::ReadXingHeader(int nOffset)
{
    BYTE header[4];
    DWORD got = 0;
    if (!ReadAt(nOffset, header, 4, &got) || got != 4 || !ParseFrameHeader(header) || m_FrameHeader.nLayer != 3)
        return 0;
    const int nLength = m_FrameHeader.nFrameLength;
    if (nLength <= 0 || nLength > kMaxFrameBytes)
        return 0;
    std::vector<BYTE> frame(static_cast<std::size_t>(nLength));
    if (!ReadAt(nOffset, frame.data(), static_cast<DWORD>(nLength), &got) || got != static_cast<DWORD>(nLength))
        return 0;
    const int nStart = XingOffset(m_FrameHeader.nLsf, m_FrameHeader.nChannels);
    if (nStart + 8 > nLength || std::memcmp(&frame[nStart], "Xing", 4) != 0)
        return 0;
    const DWORD dwFlags = ReadBigEndian32(&frame[nStart + 4]);
    // A header whose announced fields run past its frame counts as absent.
    const int nNeeded = 8 + ((dwFlags & 1) ? 4 : 0) + ((dwFlags & 2) ? 4 : 0) + ((dwFlags & 4) ? 100 : 0) +
                        ((dwFlags & 8) ? 4 : 0);
    // With all four flags set the fields need 8 + 4 + 4 + 100 + 4 = 120 bytes, so an MPEG-1 stereo
    // frame must be at least 156 bytes long.
    if (nStart + nNeeded > nLength)
        return 0;
    int p = nStart + 8;
    m_Xing.dwFlags = dwFlags;
    m_Xing.nQuality = -1;
    // The optional fields are packed in flag order, so p advances only past those present. Absent
    // counts and tables keep their older values in m_Xing; users must check dwFlags before
    // trusting them.
    if (dwFlags & 1) {
        m_Xing.nFrameCount = static_cast<int>(ReadBigEndian32(&frame[p]));
        p += 4;
    }
    if (dwFlags & 2) {
        m_Xing.nByteCount = static_cast<int>(ReadBigEndian32(&frame[p]));
        p += 4;
    }
    if (dwFlags & 4) {
        std::memcpy(m_Xing.toc, &frame[p], 100);
        p += 100;
    }
    if (dwFlags & 8)
        m_Xing.nQuality = static_cast<int>(ReadBigEndian32(&frame[p]));
    return 1;
}

// Returns a bit set whose values match the kinds of LoadID3: 1 for ID3v1, 2 for ID3v2, 3 for both
// and 0 for neither or no open file.
int WMp3::GetTagPresence()
{
    if (!m_pFile)
        return 0;
    int nResult = 0;
    char bytes[3];
    DWORD got = 0;
    {
        CSingleLock lock(&m_Lock, TRUE);
        if (ReadAt(0, bytes, 3, &got) && got == 3 && std::memcmp(bytes, "ID3", 3) == 0)
            nResult |= 2;
    }
    const DWORD nSize = m_pFile->GetSize();
    if (nSize >= 128) {
        CSingleLock lock(&m_Lock, TRUE);
        if (ReadAt(static_cast<int>(nSize - 128), bytes, 3, &got) && got == 3 && std::memcmp(bytes, "TAG", 3) == 0)
            nResult |= 1;
    }
    return nResult;
}

int WMp3::OpenMp3File(const char* pszFileName)
{
    // Without every function of the decoder nothing could play, so the file is not opened either.
    if (!m_DecoderLibrary.IsLoaded()) {
        SetError("Can't load mpglib.dll");
        return 0;
    }
    CSingleLock lock(&m_Lock, TRUE);
    // The previous file is closed before the new one is tried, so a failed open leaves the player
    // without a file.
    m_pFile.reset();
    auto pFile = std::make_unique<WFile>();
    // Offsets are kept as int throughout, so files larger than INT_MAX bytes are refused.
    if (!pszFileName || !pFile->Open(pszFileName, WFile::kGenericRead, WFile::kShareRead, WFile::kOpenExisting) ||
        pFile->GetSize() > static_cast<DWORD>(INT_MAX)) {
        SetError("WMp3::OpenMp3File   *** Can't open file");
        return 0;
    }
    m_pFile = std::move(pFile);
    int nOffset = 0;
    if (!FindFirstFrame(&nOffset)) {
        m_pFile.reset();
        SetError("WMp3::OpenMp3File   *** Can't find first valid mp3 frame");
        return 0;
    }
    const MpegFrameHeader& f = m_FrameHeader;
    // These four values are the reference FindNextFrame compares against, so they must be set
    // before any re-synchronisation.
    m_nFirstSamplingIndex = f.nSamplingIndex;
    m_nFirstChannels = f.nChannels;
    m_nFirstLsf = f.nLsf;
    m_nFirstMpeg25 = f.nMpeg25;
    m_nChannels = f.nChannels;
    m_nSamplingRate = MpegAudioTables::kSamplingRates[f.nSamplingIndex];
    std::snprintf(m_szVersion, sizeof m_szVersion, "%s", MpegAudioTables::kVersionTexts[f.nMpeg25 ? 2 : f.nLsf]);
    std::snprintf(m_szLayer, sizeof m_szLayer, "%s", MpegAudioTables::kLayerTexts[f.nLayer - 1]);
    std::snprintf(m_szChannelMode, sizeof m_szChannelMode, "%s", MpegAudioTables::kChannelModeTexts[f.nMode]);
    std::snprintf(m_szEmphasis, sizeof m_szEmphasis, "%s", MpegAudioTables::kEmphasisTexts[f.nEmphasis]);
    m_nBitrate = MpegAudioTables::kBitrates[f.nLsf][f.nLayer - 1][f.nBitrateIndex];
    m_nFirstFrameOffset = nOffset;
    m_nReadPosition = nOffset;
    m_nSamplesPerFrame = f.nLsf ? 576 : 1152;

    const int nSize = static_cast<int>(m_pFile->GetSize());
    // GetTagPresence takes m_Lock again while this method holds it, so the lock has to allow
    // re-entry by the same thread.
    const bool bId3v1 = GetTagPresence() & 1;
    m_nAudioEnd = bId3v1 ? nSize - 128 : nSize;
    // A first frame inside the trailing tag leaves no audio bytes rather than a negative count.
    m_nAudioBytes = std::max(0, m_nAudioEnd - nOffset);

    const bool bXing = ReadXingHeader(nOffset) == 1;
    // The frame length below is always the first frame's own, whatever the Xing check read last.
    BYTE header[4];
    DWORD got = 0;
    // f refers to m_FrameHeader, so this parse also refreshes f.nFrameLength; the test keeps zero
    // out of the division further down.
    if (!ReadAt(nOffset, header, 4, &got) || got != 4 || !ParseFrameHeader(header) || f.nFrameLength <= 0) {
        m_pFile.reset();
        SetError("WMp3::OpenMp3File   *** Can't find first valid mp3 frame");
        return 0;
    }
    // A Xing header without a usable frame count cannot measure the stream: it counts as absent.
    m_bVbr = bXing && (m_Xing.dwFlags & 1) && m_Xing.nFrameCount > 0 ? 1 : 0;
    if (m_bVbr) {
        // With 10,000 frames of 1152 samples at 44100 Hz the length is 261 seconds; 5,220,000
        // audio bytes then average 20,000 bytes a second, or 160 kbit/s.
        m_nFrameCount = m_Xing.nFrameCount;
        m_nBytesPerFrame = m_nAudioBytes / m_nFrameCount;
        m_nLengthSeconds = ClampToInt(static_cast<long long>(m_nFrameCount) * m_nSamplesPerFrame / m_nSamplingRate);
        // A stream shorter than a second would divide by zero here, so it keeps the bit rate taken
        // from the frame header.
        if (m_nLengthSeconds > 0)
            m_nBitrate = m_nAudioBytes / m_nLengthSeconds * 8 / 1000;
    } else {
        // Without a usable Xing count the frames are assumed equally long: 4,170,000 audio bytes
        // at 417 each make 10,000 frames.
        m_nFrameCount = m_nAudioBytes / f.nFrameLength;
        m_nBytesPerFrame = f.nFrameLength;
        m_nLengthSeconds = ClampToInt(static_cast<long long>(m_nFrameCount) * m_nSamplesPerFrame / m_nSamplingRate);
    }
    return 1;
}
