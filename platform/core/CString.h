#pragma once

/// The framework's string: a byte string holding UTF-8 text. Lengths and positions count bytes, as
/// the framework's multi-byte strings do. Format follows printf in the C locale whatever the process
/// locale is; CString arguments may be passed to Format directly. Case mapping covers ASCII and
/// Latin-1 letters. Resource-string loading and wide-character variants are left out.

#include "platform/core/WinTypes.h"

#include <compare>
#include <concepts>
#include <cstdarg>
#include <string>
#include <string_view>
#include <type_traits>

class CString;

namespace kp_detail {
/// Arguments of CString::Format: strings travel as const char*, everything else as it is.
inline const char* FormatArg(const std::string& s) { return s.c_str(); }
const char* FormatArg(const CString& s);
template <typename T>
requires(!std::is_same_v<std::remove_cvref_t<T>, CString> && !std::is_same_v<std::remove_cvref_t<T>, std::string>) T
    FormatArg(T value)
{
    static_assert(std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_enum_v<T> || std::is_null_pointer_v<T>,
                  "Format takes numbers, pointers, CString and std::string");
    return value;
}
} // namespace kp_detail

class CString {
public:
    CString() = default;
    CString(const char* psz);
    CString(const char* pch, int nLength);
    explicit CString(char ch, int nRepeat = 1);
    CString(std::string_view sv) : m_str(sv) {}
    CString(const std::string& s) : m_str(s) {}
    CString(std::string&& s) : m_str(std::move(s)) {}

    CString& operator=(const char* psz);
    CString& operator=(char ch);
    CString& operator=(const std::string& s);

    operator LPCTSTR() const { return m_str.c_str(); }
    const std::string& Str() const { return m_str; }
    std::string_view View() const { return m_str; }

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    char GetAt(int nIndex) const;
    void SetAt(int nIndex, char ch);
    template <std::integral I>
    char operator[](I nIndex) const
    {
        return GetAt(static_cast<int>(nIndex));
    }

    CString& operator+=(const CString& s);
    CString& operator+=(const char* psz);
    CString& operator+=(char ch);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.m_str <=> b.m_str; }
    friend std::strong_ordering operator<=>(const CString& a, const char* b) { return a.Compare(b) <=> 0; }

    /// strcmp-style results: negative, zero or positive.
    int Compare(const char* psz) const;
    int CompareNoCase(const char* psz) const;
    int Collate(const char* psz) const { return Compare(psz); }
    int CollateNoCase(const char* psz) const { return CompareNoCase(psz); }

    CString Left(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(const char* pszCharSet) const;
    CString SpanExcluding(const char* pszCharSet) const;
    /// The next token after nStart, skipping leading delimiters; nStart becomes -1 at the end.
    CString Tokenize(const char* pszTokens, int& nStart) const;

    /// Positions are byte offsets; -1 when not found.
    int Find(char ch, int nStart = 0) const;
    int Find(const char* pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* pszCharSet) const;

    /// Each returns the number of replacements or removals.
    int Replace(char chOld, char chNew);
    int Replace(const char* pszOld, const char* pszNew);
    int Remove(char ch);
    /// Each returns the new length.
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, const char* psz);
    int Delete(int nIndex, int nCount = 1);

    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(const char* pszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(const char* pszTargets);
    CString& Trim();
    CString& Trim(char chTarget);
    CString& Trim(const char* pszTargets);

    CString& MakeUpper();
    CString& MakeLower();
    /// Reverses the characters (whole UTF-8 sequences stay intact).
    CString& MakeReverse();

    /// A writable buffer of at least nMinLength bytes plus a terminator; ReleaseBuffer fixes the length
    /// (-1: up to the first zero byte).
    char* GetBuffer(int nMinLength = 0);
    char* GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    void FreeExtra() { m_str.shrink_to_fit(); }

    template <typename... Args>
    void Format(const char* pszFormat, const Args&... args)
    {
        FormatRaw(pszFormat, kp_detail::FormatArg(args)...);
    }
    template <typename... Args>
    void AppendFormat(const char* pszFormat, const Args&... args)
    {
        CString s;
        s.FormatRaw(pszFormat, kp_detail::FormatArg(args)...);
        m_str += s.m_str;
    }
    void FormatV(const char* pszFormat, va_list args);

    /// Text from a single-byte Windows-1252 buffer, and this text back in Windows-1252 ("?" for
    /// characters that code page lacks).
    static CString FromWindows1252(const char* pch, int nLength);
    static CString FromWindows1252(std::string_view bytes);
    std::string ToWindows1252() const;

private:
    void FormatRaw(const char* pszFormat, ...);

    std::string m_str;
};

inline const char* kp_detail::FormatArg(const CString& s) { return s; }
