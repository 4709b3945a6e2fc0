/*
 * Implements a byte string over a single std::string, m_str, behind an interface that takes int
 * positions and counts. Those ints are checked or clamped before they are cast to size_t, so a
 * negative or oversized value gives a shorter, empty or unchanged result. A null char pointer
 * counts as empty text or makes the call do nothing. Replace with strings, MakeReverse and FormatV
 * build their result in a separate string and move it into m_str at the end. Code that writes
 * through GetBuffer has to call ReleaseBuffer before the length means anything again.
 */
#include "platform/core/CString.h"

#include "platform/core/Windows1252.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <vector>

namespace {

constexpr const char* kWhitespace = " \t\r\n\v\f";

// The C locale, made once; numbers format with a decimal point whatever the process locale is.
locale_t CLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// ASCII and Latin-1 letters (two-byte UTF-8 sequences starting with 0xC3) change case.
void MapCase(std::string& s, bool upper)
{
    // A case change here never alters the number of bytes, so the text is edited in place. Bytes
    // from 0x80 up that do not start a 0xC3 pair pass through unchanged.
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            if (upper && b >= 'a' && b <= 'z')
                s[i] = static_cast<char>(b - 0x20);
            else if (!upper && b >= 'A' && b <= 'Z')
                s[i] = static_cast<char>(b + 0x20);
        } else if (b == 0xC3 && i + 1 < s.size()) {
            auto c = static_cast<unsigned char>(s[i + 1]);
            // The second bytes 0xA0 to 0xBE stand for à to þ, whose capitals lie 0x20 lower: é (C3
            // A9) becomes É (C3 89). 0xB7 is the division sign and, in the other direction, 0x97
            // the multiplication sign; both sit among the letters and must not be shifted. ß (C3
            // 9F) and ÿ (C3 BF) fall outside the ranges and stay as they are.
            if (upper && c >= 0xA0 && c <= 0xBE && c != 0xB7)
                s[i + 1] = static_cast<char>(c - 0x20);
            else if (!upper && c >= 0x80 && c <= 0x9E && c != 0x97)
                s[i + 1] = static_cast<char>(c + 0x20);
            // Steps over the second byte, which was handled together with its lead byte.
            ++i;
        }
    }
}

// strcmp promises only the sign of its result; this narrows it to -1, 0 or 1.
int Sign(int v) { return (v > 0) - (v < 0); }

} // namespace

CString::CString(const char* psz)
{
    if (psz)
        m_str = psz;
}

CString::CString(const char* pch, int nLength)
{
    // The length is tested first because a negative one would turn into a huge size_t. Zero bytes
    // within the given length are kept.
    if (pch && nLength > 0)
        m_str.assign(pch, static_cast<std::size_t>(nLength));
}

CString::CString(char ch, int nRepeat)
{
    if (nRepeat > 0)
        m_str.assign(static_cast<std::size_t>(nRepeat), ch);
}

CString& CString::operator=(const char* psz)
{
    // Null empties the string here, whereas operator+= leaves it unchanged on null.
    if (psz)
        m_str = psz;
    else
        m_str.clear();
    return *this;
}

CString& CString::operator=(char ch)
{
    m_str.assign(1, ch);
    return *this;
}

CString& CString::operator=(const std::string& s)
{
    m_str = s;
    return *this;
}

char CString::GetAt(int nIndex) const
{
    // An index equal to the length also yields the zero byte, as reading a C string's terminator
    // would.
    if (nIndex < 0 || nIndex >= GetLength())
        return '\0';
    return m_str[static_cast<std::size_t>(nIndex)];
}

void CString::SetAt(int nIndex, char ch)
{
    if (nIndex >= 0 && nIndex < GetLength())
        m_str[static_cast<std::size_t>(nIndex)] = ch;
}

CString& CString::operator+=(const CString& s)
{
    m_str += s.m_str;
    return *this;
}

CString& CString::operator+=(const char* psz)
{
    if (psz)
        m_str += psz;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_str += ch;
    return *this;
}

CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }

CString operator+(const CString& a, const char* b)
{
    // Going through += gives a null b the meaning of no text.
    CString r(a);
    r += b;
    return r;
}

CString operator+(const char* a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(char a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

// strcmp stops at the first zero byte, so bytes after an embedded zero do not count here, while
// operator== between two CStrings compares them all.
int CString::Compare(const char* psz) const { return Sign(std::strcmp(m_str.c_str(), psz ? psz : "")); }

int CString::CompareNoCase(const char* psz) const
{
    // Both sides are lowered in copies, so neither operand changes.
    std::string a = m_str;
    std::string b = psz ? psz : "";
    MapCase(a, false);
    MapCase(b, false);
    return Sign(std::strcmp(a.c_str(), b.c_str()));
}

CString CString::Left(int nCount) const
{
    nCount = std::clamp(nCount, 0, GetLength());
    return CString(m_str.substr(0, static_cast<std::size_t>(nCount)));
}

// Passes the whole length as the count and relies on the clamp in the other overload: Mid(3) of
// "hello" asks for 5 bytes and gets the 2 that remain, "lo".
CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const
{
    nFirst = std::clamp(nFirst, 0, GetLength());
    // Must follow the clamp of nFirst, which keeps the upper bound from going negative.
    nCount = std::clamp(nCount, 0, GetLength() - nFirst);
    return CString(m_str.substr(static_cast<std::size_t>(nFirst), static_cast<std::size_t>(nCount)));
}

CString CString::Right(int nCount) const
{
    // With the count at most the length, the unsigned subtraction below cannot wrap.
    nCount = std::clamp(nCount, 0, GetLength());
    return CString(m_str.substr(m_str.size() - static_cast<std::size_t>(nCount)));
}

CString CString::SpanIncluding(const char* pszCharSet) const
{
    return Left(static_cast<int>(std::strspn(m_str.c_str(), pszCharSet ? pszCharSet : "")));
}

CString CString::SpanExcluding(const char* pszCharSet) const
{
    // A null or empty set excludes nothing, so the text up to its first zero byte is returned;
    // SpanIncluding returns an empty string in that case.
    return Left(static_cast<int>(std::strcspn(m_str.c_str(), pszCharSet ? pszCharSet : "")));
}

CString CString::Tokenize(const char* pszTokens, int& nStart) const
{
    const std::string_view delims = pszTokens ? pszTokens : "";
    if (nStart < 0 || nStart > GetLength()) {
        nStart = -1;
        return CString();
    }
    const std::size_t begin = m_str.find_first_not_of(delims, static_cast<std::size_t>(nStart));
    if (begin == std::string::npos) {
        nStart = -1;
        return CString();
    }
    std::size_t end = m_str.find_first_of(delims, begin);
    if (end == std::string::npos)
        end = m_str.size();
    // Resumes just past the delimiter, or at the length when the token ran to the end. For "a,b"
    // and ",", starting at 0, the calls return "a" (nStart 2), "b" (nStart 3), then an empty
    // string with nStart -1. Runs of delimiters are skipped, so empty fields are not reported; a
    // loop should test nStart for the end.
    nStart = static_cast<int>(end == m_str.size() ? end : end + 1);
    return CString(m_str.substr(begin, end - begin));
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || nStart >= GetLength())
        return -1;
    const std::size_t pos = m_str.find(ch, static_cast<std::size_t>(nStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* pszSub, int nStart) const
{
    // Unlike the char overload, a start equal to the length is accepted: an empty pszSub is found
    // there.
    if (!pszSub || nStart < 0 || nStart > GetLength())
        return -1;
    const std::size_t pos = m_str.find(pszSub, static_cast<std::size_t>(nStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const
{
    const std::size_t pos = m_str.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char* pszCharSet) const
{
    if (!pszCharSet || !*pszCharSet)
        return -1;
    const std::size_t pos = m_str.find_first_of(pszCharSet);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Replace(char chOld, char chNew)
{
    int n = 0;
    for (char& c : m_str) {
        if (c == chOld) {
            c = chNew;
            ++n;
        }
    }
    return n;
}

int CString::Replace(const char* pszOld, const char* pszNew)
{
    // An empty search text would match at every position without moving forward, and the loop
    // below would not end.
    if (!pszOld || !*pszOld)
        return 0;
    const std::string_view from = pszOld;
    const std::string_view to = pszNew ? pszNew : "";
    std::string out;
    int n = 0;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t hit = m_str.find(from, pos);
        if (hit == std::string::npos)
            break;
        out.append(m_str, pos, hit - pos);
        out.append(to);
        // Continues after the match in the old text, so inserted text is not searched again:
        // replacing "aa" with "b" in "aaa" gives "ba" and returns 1.
        pos = hit + from.size();
        ++n;
    }
    // Without a hit, m_str keeps its contents and out is dropped.
    if (n > 0) {
        out.append(m_str, pos, std::string::npos);
        m_str = std::move(out);
    }
    return n;
}

int CString::Remove(char ch)
{
    const auto before = m_str.size();
    std::erase(m_str, ch);
    return static_cast<int>(before - m_str.size());
}

// The temporary lives until the inner call returns, so its pointer stays valid. A zero char
// arrives as an empty string and inserts nothing.
int CString::Insert(int nIndex, char ch) { return Insert(nIndex, CString(ch).m_str.c_str()); }

int CString::Insert(int nIndex, const char* psz)
{
    nIndex = std::clamp(nIndex, 0, GetLength());
    if (psz)
        m_str.insert(static_cast<std::size_t>(nIndex), psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    if (nIndex >= 0 && nIndex < GetLength() && nCount > 0) {
        // Cuts the count to what is left: Delete(3, 10) on "hello" removes 2 bytes and returns 3.
        nCount = std::min(nCount, GetLength() - nIndex);
        m_str.erase(static_cast<std::size_t>(nIndex), static_cast<std::size_t>(nCount));
    }
    return GetLength();
}

CString& CString::TrimLeft() { return TrimLeft(kWhitespace); }
CString& CString::TrimLeft(char chTarget) { return TrimLeft(CString(chTarget).m_str.c_str()); }

CString& CString::TrimLeft(const char* pszTargets)
{
    const std::size_t pos = m_str.find_first_not_of(pszTargets ? pszTargets : "");
    // No position found means that the text is empty or consists of targets alone, so everything
    // goes. An empty target set finds position 0 and removes nothing.
    m_str.erase(0, pos == std::string::npos ? m_str.size() : pos);
    return *this;
}

CString& CString::TrimRight() { return TrimRight(kWhitespace); }
CString& CString::TrimRight(char chTarget) { return TrimRight(CString(chTarget).m_str.c_str()); }

CString& CString::TrimRight(const char* pszTargets)
{
    const std::size_t pos = m_str.find_last_not_of(pszTargets ? pszTargets : "");
    m_str.erase(pos == std::string::npos ? 0 : pos + 1);
    return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
CString& CString::Trim(const char* pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

CString& CString::MakeUpper()
{
    MapCase(m_str, true);
    return *this;
}

CString& CString::MakeLower()
{
    MapCase(m_str, false);
    return *this;
}

CString& CString::MakeReverse()
{
    // Cut into characters (a lead byte and its continuation bytes), then reverse their order.
    std::vector<std::string_view> chars;
    // The pieces are views into m_str, so it must stay unchanged until out is complete.
    const std::string_view s = m_str;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = i + 1;
        // Continuation bytes have the form 10xxxxxx. "aé" (61 C3 A9) is cut into 61 and C3 A9 and
        // comes out as C3 A9 61.
        while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80)
            ++j;
        chars.push_back(s.substr(i, j - i));
        i = j;
    }
    std::string out;
    out.reserve(m_str.size());
    for (auto it = chars.rbegin(); it != chars.rend(); ++it)
        out.append(*it);
    m_str = std::move(out);
    return *this;
}

char* CString::GetBuffer(int nMinLength)
{
    // Only grows the string, filling the new bytes with zeros. Those count towards GetLength until
    // ReleaseBuffer cuts them off. The pointer is good only until the string is next resized or
    // reassigned.
    if (nMinLength > GetLength())
        m_str.resize(static_cast<std::size_t>(nMinLength));
    return m_str.data();
}

char* CString::GetBufferSetLength(int nNewLength)
{
    m_str.resize(static_cast<std::size_t>(std::max(nNewLength, 0)));
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    // A negative length measures up to the first zero byte; a given one can shorten the string but
    // not extend it.
    if (nNewLength < 0)
        m_str.resize(std::strlen(m_str.c_str()));
    else
        m_str.resize(static_cast<std::size_t>(std::min(nNewLength, GetLength())));
}

void CString::FormatV(const char* pszFormat, va_list args)
{
    if (!pszFormat) {
        m_str.clear();
        return;
    }
    // uselocale switches the calling thread only, so other threads keep their locale. The previous
    // one is put back at the end, on the error path too.
    const locale_t previous = uselocale(CLocale());
    va_list copy;
    va_copy(copy, args);
    // A first pass measures the output. It uses up its va_list, hence the copy; args itself is
    // kept for the second pass.
    const int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    if (n < 0) {
        m_str.clear();
    } else {
        std::string out(static_cast<std::size_t>(n), '\0');
        // The size passed includes the terminator, which lands on the string's own closing zero.
        std::vsnprintf(out.data(), out.size() + 1, pszFormat, args);
        // Replacing m_str only now lets an argument point at this string's own text, as in
        // s.Format("%s!", s).
        m_str = std::move(out);
    }
    uselocale(previous);
}

void CString::FormatRaw(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

CString CString::FromWindows1252(const char* pch, int nLength)
{
    if (!pch || nLength <= 0)
        return CString();
    return CString(Windows1252ToUtf8(std::string_view(pch, static_cast<std::size_t>(nLength))));
}

CString CString::FromWindows1252(std::string_view bytes) { return CString(Windows1252ToUtf8(bytes)); }

std::string CString::ToWindows1252() const { return Utf8ToWindows1252(m_str); }
