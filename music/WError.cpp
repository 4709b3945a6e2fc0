/*
 * Copies each error text over the last one in a single heap buffer.
 */
#include "music/WError.h"

#include <cstring>

WError::WError() : m_pszError(new char[kErrorSize]()) {}

WError::~WError() = default;

void WError::SetError(const char* pszError)
{
    std::strncpy(m_pszError.get(), pszError ? pszError : "", kErrorSize);
    // strncpy writes no terminator when the text fills the buffer.
    m_pszError[kErrorSize - 1] = 0;
}

const char* WError::GetError() const { return m_pszError.get(); }
