// ID3 tags of the player's file: the ID3v1 tag at the end and the ID3v2 tag at the start.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "music/Id3Genres.h"
#include "music/WFile.h"
#include "music/WMp3.h"

namespace {

constexpr int kId3v1Size = 128;
constexpr int kId3v2HeaderSize = 10;

// The 7-bits-per-byte size of ID3v2 headers: the bytes are shifted by 21, 14, 7 and 0 and combined
// as they stand.
long long SyncSafeSize(const BYTE* p)
{
    // Four 0xFF bytes give the largest result, 538,984,575, so callers can cast it to int without
    // loss. Bytes 00 00 02 01 give 2 * 128 + 1 = 257.
    return (static_cast<long long>(p[0]) << 21) | (static_cast<long long>(p[1]) << 14) |
           (static_cast<long long>(p[2]) << 7) | static_cast<long long>(p[3]);
}

// A fixed-width tag field may fill all nMax bytes without a terminator, so the scan stops at nMax
// and the zero-filled extra byte ends the text.
std::unique_ptr<char[]> TextOf(const char* pBytes, std::size_t nMax)
{
    const std::size_t n = strnlen(pBytes, nMax);
    std::unique_ptr<char[]> text(new char[nMax + 1]());
    std::memcpy(text.get(), pBytes, n);
    return text;
}

} // namespace

// Gives the field its own copy of the text, terminator included. A null pointer resets the field
// to null, which is distinct from an empty string.
void WMp3::SetText(std::unique_ptr<char[]>& field, const char* pszText)
{
    if (!pszText) {
        field.reset();
        return;
    }
    const std::size_t n = std::strlen(pszText);
    field.reset(new char[n + 1]);
    std::memcpy(field.get(), pszText, n + 1);
}

// Like the other setters below, this replaces only the text held in memory; the 0 it returns does
// not signal a failure.
int WMp3::SetArtist(const char* pszText)
{
    SetText(m_pszArtist, pszText);
    return 0;
}
int WMp3::SetAlbum(const char* pszText)
{
    SetText(m_pszAlbum, pszText);
    return 0;
}
int WMp3::SetTitle(const char* pszText)
{
    SetText(m_pszTitle, pszText);
    return 0;
}
int WMp3::SetComment(const char* pszText)
{
    SetText(m_pszComment, pszText);
    return 0;
}
int WMp3::SetGenre(const char* pszText)
{
    SetText(m_pszGenre, pszText);
    return 0;
}
int WMp3::SetYear(const char* pszText)
{
    SetText(m_pszYear, pszText);
    return 0;
}
int WMp3::SetTrack(const char* pszText)
{
    SetText(m_pszTrack, pszText);
    return 0;
}

int WMp3::TagNotImplemented(int /*nValue*/)
{
    SetError("Not implemented yet");
    return 0;
}

// Stops at the first non-zero byte; a count of zero or less yields 1.
int WMp3::IsAllZero(const BYTE* pBytes, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        if (pBytes[i] != 0)
            return 0;
    return 1;
}

// Skips leading bytes that are 0 or at least 0x80 and moves the rest to the front, returning the
// new length. The bytes 00 'A' 'B' with length 3 become "AB" with length 2. If nothing is left it
// returns 0 and leaves the buffer unchanged.
int WMp3::StripTextPrefix(char* pContent, int nLength)
{
    const auto* p = reinterpret_cast<const unsigned char*>(pContent);
    int nStart = 0;
    while (nStart < nLength && (p[nStart] == 0 || p[nStart] >= 0x80))
        ++nStart;
    if (nStart >= nLength)
        return 0;
    const int nNew = nLength - nStart;
    // Source and target overlap, hence memmove; zeroing the nStart vacated bytes keeps the
    // shortened text terminated.
    std::memmove(pContent, pContent + nStart, static_cast<std::size_t>(nNew));
    std::memset(pContent + nNew, 0, static_cast<std::size_t>(nStart));
    return nNew;
}

// Undoes unsynchronisation in place by dropping each 00 that follows an FF. Writing never
// overtakes reading, because nOut is at most i.
int WMp3::RemoveUnsynchronisation(BYTE* pContent, int nLength)
{
    int nOut = 0;
    BYTE previous = 0;
    for (int i = 0; i < nLength; ++i) {
        const BYTE b = pContent[i];
        if (!(i > 0 && previous == 0xFF && b == 0x00))
            pContent[nOut++] = b;
        // The comparison uses the input byte, even a dropped one, so FF 00 00 becomes FF 00 and
        // not FF.
        previous = b;
    }
    return nOut;
}

// Stores the frame's size and unsynchronisation flag in members even when the ID differs, because
// FindID3v2Frame needs the size to step over frames it does not want.
int WMp3::ParseID3v2FrameHeader(const BYTE* pHeader, const char* pszId)
{
    m_nFrameSize = static_cast<int>(SyncSafeSize(pHeader + 4));
    m_bFrameUnsync = (pHeader[9] & 0x02) ? 1 : 0;
    // A matching frame is still refused if any of the flag bits 0x80, 0x20 or 0x10 is set; the
    // search then passes over it like a foreign frame.
    return std::memcmp(pHeader, pszId, 4) == 0 && (pHeader[9] & 0xB0) == 0 ? 1 : 0;
}

// Every size read from the tag is checked against what is left of the tag and of the file, so a
// hostile size ends the search instead of reading past either.
char* WMp3::FindID3v2Frame(const char* pszId, int* pnLength)
{
    *pnLength = 0;
    if (!m_pFile || !pszId || std::strlen(pszId) < 4)
        return nullptr;
    CSingleLock lock(&m_Lock, TRUE);
    const long long nFileSize = m_pFile->GetSize();
    // This counts the tag bytes not yet walked, while nPos is a file offset that starts behind the
    // ten-byte tag header. Both are 64-bit so that adding a large size cannot overflow.
    long long nRemaining = m_nID3v2Size;
    long long nPos = kId3v2HeaderSize;
    DWORD got = 0;
    if (m_bID3v2Extended) {
        BYTE size[4];
        if (!ReadAt(static_cast<int>(nPos), size, 4, &got) || got != 4)
            return nullptr;
        const long long nExtended = SyncSafeSize(size);
        nPos += 4 + nExtended;
        nRemaining -= nExtended;
    }
    for (;;) {
        if (nRemaining <= 0 || nPos + kId3v2HeaderSize > nFileSize)
            return nullptr;
        BYTE header[kId3v2HeaderSize];
        // A zero where the frame ID should begin means the padding after the last frame, so the
        // search ends there.
        if (!ReadAt(static_cast<int>(nPos), header, kId3v2HeaderSize, &got) || got != kId3v2HeaderSize ||
            header[0] == 0)
            return nullptr;
        const bool bTaken = ParseID3v2FrameHeader(header, pszId) == 1;
        const long long nSize = m_nFrameSize;
        nPos += kId3v2HeaderSize;
        if (bTaken) {
            // The frame's header still counts in nRemaining here: with 100 bytes left, a content
            // size of 90 fits and 91 does not.
            if (nSize + kId3v2HeaderSize > nRemaining || nPos + nSize > nFileSize)
                return nullptr;
            // The extra byte holds a terminator, so the content can be used as a C string.
            std::unique_ptr<char[]> content(new char[static_cast<std::size_t>(nSize) + 1]);
            if (!ReadAt(static_cast<int>(nPos), content.get(), static_cast<DWORD>(nSize), &got) ||
                got != static_cast<DWORD>(nSize))
                return nullptr;
            content[static_cast<std::size_t>(nSize)] = 0;
            int nLength = static_cast<int>(nSize);
            if (m_bFrameUnsync) {
                nLength = RemoveUnsynchronisation(reinterpret_cast<BYTE*>(content.get()), nLength);
                // Removing bytes shortens the content, so the terminator has to be set again at
                // the new end.
                content[static_cast<std::size_t>(nLength)] = 0;
            }
            *pnLength = nLength;
            // Ownership passes to the caller, which must free the array with delete[]; LoadID3v2
            // hands it to a unique_ptr.
            return content.release();
        }
        // A skipped frame of size 257 moves nPos on by 267 in total, ten of them added above for
        // its header.
        nPos += nSize;
        nRemaining -= nSize + kId3v2HeaderSize;
    }
}

int WMp3::LoadID3v1()
{
    // The fields become empty strings before the file is read, so texts from an earlier load are
    // gone and the pointers are non-null even when no tag is found.
    m_pszTitle.reset(new char[31]());
    m_pszArtist.reset(new char[31]());
    m_pszAlbum.reset(new char[31]());
    m_pszComment.reset(new char[31]());
    m_pszYear.reset(new char[5]());
    m_pszTrack.reset(new char[4]());
    m_pszGenre.reset(new char[1]());

    char tag[kId3v1Size];
    DWORD got = 0;
    {
        CSingleLock lock(&m_Lock, TRUE);
        const DWORD nSize = m_pFile->GetSize();
        // The size test must come first, since the unsigned subtraction would wrap for a file
        // shorter than the tag.
        if (nSize < static_cast<DWORD>(kId3v1Size) ||
            !ReadAt(static_cast<int>(nSize - kId3v1Size), tag, kId3v1Size, &got) || got != kId3v1Size ||
            std::memcmp(tag, "TAG", 3) != 0) {
            SetError("WMp3::LoadID3   *** There is no ID3v1 tag");
            return 0;
        }
    }
    m_pszTitle = TextOf(tag + 3, 30);
    m_pszArtist = TextOf(tag + 33, 30);
    m_pszAlbum = TextOf(tag + 63, 30);
    m_pszYear = TextOf(tag + 93, 4);
    m_pszComment = TextOf(tag + 97, 30);
    // The table's last name (147) is reachable too.
    if (const char* pszName = Id3Genres::Name(static_cast<unsigned char>(tag[127])))
        SetText(m_pszGenre, pszName);
    // A zero at comment byte 28 marks byte 29 as the track number; otherwise the track is "0". The
    // same zero ends the comment text, so the number does not leak into it. At most 255 is
    // printed, which fits the four-byte buffer.
    const unsigned nTrack = tag[97 + 28] == 0 ? static_cast<unsigned char>(tag[97 + 29]) : 0u;
    std::snprintf(m_pszTrack.get(), 4, "%u", nTrack);
    return 1;
}

int WMp3::LoadID3v2()
{
    {
        CSingleLock lock(&m_Lock, TRUE);
        DWORD got = 0;
        if (!ReadAt(0, m_ID3v2Header, kId3v2HeaderSize, &got) || got != kId3v2HeaderSize ||
            std::memcmp(m_ID3v2Header, "ID3", 3) != 0) {
            SetError("WMp3::LoadID3   *** There is no ID3v2 tag");
            return 0;
        }
    }
    // The extended flag and the tag size must be set before the loop below, as FindID3v2Frame
    // walks the tag by them.
    m_bID3v2Extended = (m_ID3v2Header[5] & 0x40) ? 1 : 0;
    m_nID3v2Size = static_cast<int>(SyncSafeSize(m_ID3v2Header + 6));

    struct FrameField {
        const char* pszId;
        std::unique_ptr<char[]>* pField;
    };
    const FrameField frames[] = {{"TALB", &m_pszAlbum}, {"TPE1", &m_pszArtist}, {"COMM", &m_pszComment},
                                 {"TCON", &m_pszGenre}, {"TIT2", &m_pszTitle},  {"TRCK", &m_pszTrack},
                                 {"TYER", &m_pszYear}};
    for (const FrameField& frame : frames) {
        int nLength = 0;
        // A frame that is not found leaves its field null, dropping any earlier text. The method
        // still returns 1, since that only reports that the tag header was present.
        frame.pField->reset(FindID3v2Frame(frame.pszId, &nLength));
        char* pContent = frame.pField->get();
        if (!pContent)
            continue;
        nLength = StripTextPrefix(pContent, nLength);
        if (frame.pField != &m_pszComment)
            continue;
        // An empty comment must leave here, because the search length nLength - 1 below would wrap
        // to a huge value.
        if (nLength == 0) {
            pContent[0] = 0;
            continue;
        }
        // Drop the language and the short description in front of the comment's text.
        const void* pZero = std::memchr(pContent, 0, static_cast<std::size_t>(nLength - 1));
        // After stripping, "eng", 00, "Hi" has length 6; the zero at index 3 is found and "Hi"
        // moves to the front. The last byte is not searched, so at least one byte of text remains
        // after the zero.
        if (pZero) {
            const char* pText = static_cast<const char*>(pZero) + 1;
            const std::size_t nText = static_cast<std::size_t>(pContent + nLength - pText);
            std::memmove(pContent, pText, nText);
            pContent[nText] = 0;
        }
    }
    return 1;
}

// The kind is 1 for ID3v1 and 2 for ID3v2; other values return 0 without setting an error. The
// open-file check here is what lets LoadID3v1 use m_pFile directly.
int WMp3::LoadID3(int nKind)
{
    if (nKind != 1 && nKind != 2)
        return 0;
    if (!m_pFile) {
        SetError("WMp3::LoadID3   *** File is not open");
        return 0;
    }
    return nKind == 1 ? LoadID3v1() : LoadID3v2();
}
