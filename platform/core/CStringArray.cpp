/*
 * Wraps a std::vector of CString with signed indices that are checked before use. Reads outside
 * the array are answered by Scratch, and SetAtGrow and InsertAt extend the array, filling any gap
 * with empty strings.
 */
#include "platform/core/CStringArray.h"

#include <algorithm>

namespace {
// A stand-in for reads and writes outside the array; never holds anything for long.
CString& Scratch()
{
    // One string per thread, emptied at each call: whatever was written through an out-of-range
    // reference is gone at the next out-of-range access.
    thread_local CString s;
    s.Empty();
    return s;
}
} // namespace

void CStringArray::SetSize(INT_PTR nNewSize, INT_PTR /*nGrowBy*/)
{
    // A negative size counts as 0. The growth hint has no effect.
    m_items.resize(static_cast<std::size_t>(std::max<INT_PTR>(nNewSize, 0)));
}

const CString& CStringArray::GetAt(INT_PTR nIndex) const
{
    return InRange(nIndex) ? m_items[static_cast<std::size_t>(nIndex)] : Scratch();
}

void CStringArray::SetAt(INT_PTR nIndex, const CString& s)
{
    if (InRange(nIndex))
        m_items[static_cast<std::size_t>(nIndex)] = s;
}

void CStringArray::SetAtGrow(INT_PTR nIndex, const CString& s)
{
    if (nIndex < 0)
        return;
    if (nIndex >= GetSize())
        m_items.resize(static_cast<std::size_t>(nIndex) + 1);
    m_items[static_cast<std::size_t>(nIndex)] = s;
}

CString& CStringArray::ElementAt(INT_PTR nIndex)
{
    return InRange(nIndex) ? m_items[static_cast<std::size_t>(nIndex)] : Scratch();
}

INT_PTR CStringArray::Add(const CString& s)
{
    m_items.push_back(s);
    return GetSize() - 1;
}

INT_PTR CStringArray::Append(const CStringArray& other)
{
    const INT_PTR first = GetSize();
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
    return first;
}

void CStringArray::InsertAt(INT_PTR nIndex, const CString& s, INT_PTR nCount)
{
    if (nIndex < 0 || nCount <= 0)
        return;
    // With 3 elements, InsertAt(5, s, 2) first grows the array to 5, then puts s at 5 and 6.
    if (nIndex > GetSize())
        m_items.resize(static_cast<std::size_t>(nIndex));
    m_items.insert(m_items.begin() + nIndex, static_cast<std::size_t>(nCount), s);
}

void CStringArray::RemoveAt(INT_PTR nIndex, INT_PTR nCount)
{
    if (!InRange(nIndex) || nCount <= 0)
        return;
    // On 5 elements, RemoveAt(3, 10) stops at 5 and removes two.
    const INT_PTR last = std::min(nIndex + nCount, GetSize());
    m_items.erase(m_items.begin() + nIndex, m_items.begin() + last);
}
