#pragma once

/// The failure of one call of the socket layer (CMySocket, CHttpSocket): the operation's name
/// ("Connect", "Receive timeout", ...) and the Windows Sockets error number of the thread at the
/// moment of the failure. Thrown as a pointer made with new; the catcher calls Delete().

#include "platform/core/CException.h"
#include "platform/core/WinTypes.h"

class CSocketException : public CException {
    DECLARE_DYNAMIC(CSocketException)
public:
    /// Copies the operation name (cut to 999 characters) and takes WSAGetLastError().
    explicit CSocketException(const char* pszOperation);
    ~CSocketException() override = default;

    /// "%s Fehler #%d" (name, error) when the error is not 0, else "%s Fehler"; at most nSize - 1
    /// characters and a zero are written. Always TRUE; the help context is left alone.
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nSize, UINT* pnHelpContext = nullptr) const override;
    CString GetErrorText() const override;

    LONG m_nError;
    char m_szOperation[1000];
};
