/*
 * Wraps a std::vector behind signed indices, so a negative index can be tested for instead of
 * wrapping to a huge unsigned one. GetAt, SetAt, ElementAt and RemoveAt check the index with
 * InRange, while SetAtGrow and InsertAt lengthen the vector when the index lies past its end.
 * GetData and the iterators reach straight into the vector's storage, so they are unchecked and
 * must be fetched again after a call that reallocates it.
 */
#pragma once

/// The framework's growable array template and its ready-made word, double-word, byte, unsigned and
/// pointer arrays. Reads outside the array give a default value and writes there are ignored,
/// instead of touching foreign memory.

#include "platform/core/WinTypes.h"

#include <algorithm>
#include <vector>

template <typename TYPE, typename ARG_TYPE = const TYPE&>
class CArray {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_items.empty(); }
    void SetSize(INT_PTR nNewSize, INT_PTR /*nGrowBy*/ = -1)
    {
        // A negative size counts as 0 and empties the array; elements gained by growing are
        // value-initialised, so numbers and pointers start at zero.
        m_items.resize(static_cast<std::size_t>(std::max<INT_PTR>(nNewSize, 0)));
    }

    TYPE GetAt(INT_PTR nIndex) const { return InRange(nIndex) ? m_items[static_cast<std::size_t>(nIndex)] : TYPE(); }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement)
    {
        if (InRange(nIndex))
            m_items[static_cast<std::size_t>(nIndex)] = newElement;
    }
    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0)
            return;
        // With 2 elements and index 5, the array grows to 6: elements 2 to 4 hold default values
        // and element 5 takes the new one.
        if (nIndex >= GetSize())
            m_items.resize(static_cast<std::size_t>(nIndex) + 1);
        m_items[static_cast<std::size_t>(nIndex)] = newElement;
    }
    TYPE& ElementAt(INT_PTR nIndex)
    {
        if (InRange(nIndex))
            return m_items[static_cast<std::size_t>(nIndex)];
        // Clearing the scratch element on each miss keeps a value written through an earlier
        // out-of-range reference from being read back later. All such references share this one
        // member.
        m_scratch = TYPE();
        return m_scratch;
    }
    TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
    const TYPE* GetData() const { return m_items.data(); }
    TYPE* GetData() { return m_items.data(); }

    /// Returns the index of the new element.
    INT_PTR Add(ARG_TYPE newElement)
    {
        m_items.push_back(newElement);
        return GetSize() - 1;
    }
    INT_PTR Append(const CArray& src)
    {
        const INT_PTR first = GetSize();
        m_items.insert(m_items.end(), src.m_items.begin(), src.m_items.end());
        return first;
    }
    void Copy(const CArray& src) { m_items = src.m_items; }
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount <= 0)
            return;
        // An index equal to the size simply appends. With 2 elements, index 4 and nCount 3, the
        // array is first padded to 4 and then ends up with 7.
        if (nIndex > GetSize())
            m_items.resize(static_cast<std::size_t>(nIndex));
        m_items.insert(m_items.begin() + nIndex, static_cast<std::size_t>(nCount), newElement);
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        if (!InRange(nIndex) || nCount <= 0)
            return;
        // The range is cut at the end of the array: with 5 elements, index 3 and nCount 10, last
        // becomes 5 and elements 3 and 4 go.
        const INT_PTR last = std::min(nIndex + nCount, GetSize());
        m_items.erase(m_items.begin() + nIndex, m_items.begin() + last);
    }
    void RemoveAll() { m_items.clear(); }
    void FreeExtra() { m_items.shrink_to_fit(); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    bool InRange(INT_PTR nIndex) const { return nIndex >= 0 && nIndex < GetSize(); }

    std::vector<TYPE> m_items;
    TYPE m_scratch{};
};

class CByteArray : public CArray<BYTE, BYTE> {};
class CWordArray : public CArray<WORD, WORD> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CPtrArray : public CArray<void*, void*> {};
