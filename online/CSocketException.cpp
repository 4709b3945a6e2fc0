/*
 * Records a failed socket call's name and error number and turns them into message text, the
 * number being read before the constructor's body runs.
 */
#include "online/CSocketException.h"

#include "platform/sys/WinSock.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CSocketException, CException)

CSocketException::CSocketException(const char* pszOperation) : m_nError(WSAGetLastError())
{
    // With the array zeroed and its last byte left out of the copy, a cut name still ends in a
    // zero.
    std::memset(m_szOperation, 0, sizeof(m_szOperation));
    if (pszOperation)
        std::strncpy(m_szOperation, pszOperation, sizeof(m_szOperation) - 1);
}

CString CSocketException::GetErrorText() const
{
    CString text;
    if (m_nError != 0)
        text.Format("%s Fehler #%d", m_szOperation, static_cast<int>(m_nError));
    else
        text.Format("%s Fehler", m_szOperation);
    return text;
}

BOOL CSocketException::GetErrorMessage(LPTSTR lpszError, UINT nSize, UINT*) const
{
    if (lpszError && nSize > 0) {
        const CString text = GetErrorText();
        // With nSize 10, a longer text gives 9 characters and the zero at index 9.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), nSize - 1);
        std::memcpy(lpszError, static_cast<LPCTSTR>(text), n);
        lpszError[n] = '\0';
    }
    return TRUE;
}
