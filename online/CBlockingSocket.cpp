/*
 * Wraps socket calls so that failures become exceptions, thrown by pointer, that carry the last
 * socket error. Create registers the handle for a stop request, and Close and CloseQuietly take it
 * off again. Connect, Send and Receive check for a stop before and after waiting and cut the wait
 * to what m_deadline leaves. The error must be set before an exception is constructed, because its
 * constructor reads it.
 */
#include "online/CBlockingSocket.h"

#include "online/ExchangeStop.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CBlockingSocketException, CException)
IMPLEMENT_DYNAMIC(CBlockingSocket, CObject)

CBlockingSocketException::CBlockingSocketException(LPCTSTR pszOperation)
    : m_nError(WSAGetLastError()), m_strOperation(pszOperation)
{}

CString CBlockingSocketException::GetErrorText() const
{
    CString text;
    if (m_nError != 0)
        text.Format("%s Fehler #%d", static_cast<LPCTSTR>(m_strOperation), m_nError);
    else
        text.Format("%s Fehler", static_cast<LPCTSTR>(m_strOperation));
    return text;
}

BOOL CBlockingSocketException::GetErrorMessage(LPTSTR lpszError, UINT nSize, UINT*) const
{
    CopyMessage(GetErrorText(), lpszError, nSize);
    return TRUE;
}

void CBlockingSocket::Create(int nType)
{
    m_hSocket = winsock::socket(AF_INET, nType, 0);
    if (m_hSocket == INVALID_SOCKET)
        throw new CBlockingSocketException("Create");
    WatchExchangeSocket(m_hSocket);
}

void CBlockingSocket::Bind(const SOCKADDR* pAddress)
{
    if (winsock::bind(m_hSocket, pAddress, sizeof(SOCKADDR_IN)) == SOCKET_ERROR)
        throw new CBlockingSocketException("Bind");
}

void CBlockingSocket::Listen()
{
    if (winsock::listen(m_hSocket, 5) == SOCKET_ERROR)
        throw new CBlockingSocketException("Listen");
}

BOOL CBlockingSocket::Accept(CBlockingSocket& sConnect, SOCKADDR* pAddress)
{
    // nLength is the room at pAddress on entry, so that must hold a whole SOCKADDR_IN. sConnect
    // takes the handle before the test and holds INVALID_SOCKET also when FALSE is returned.
    int nLength = sizeof(SOCKADDR_IN);
    sConnect.m_hSocket = winsock::accept(m_hSocket, pAddress, &nLength);
    if (static_cast<SOCKET>(sConnect) == INVALID_SOCKET) {
        if (WSAGetLastError() == WSAEINTR)
            return FALSE;
        throw new CBlockingSocketException("Accept");
    }
    return TRUE;
}

void CBlockingSocket::Close()
{
    if (m_hSocket == 0)
        return;
    // Comes before closing, since the system may give the same handle to a new socket at once, and
    // a stop would then hit that one.
    UnwatchExchangeSocket(m_hSocket);
    if (winsock::closesocket(m_hSocket) == SOCKET_ERROR)
        throw new CBlockingSocketException("Close");
    m_hSocket = 0;
}

void CBlockingSocket::CloseQuietly()
{
    // A failed Create or Accept leaves INVALID_SOCKET, which counts as no socket here.
    if (m_hSocket != 0 && m_hSocket != INVALID_SOCKET) {
        UnwatchExchangeSocket(m_hSocket);
        winsock::closesocket(m_hSocket);
    }
    m_hSocket = 0;
}

void CBlockingSocket::Connect(const SOCKADDR* pAddress)
{
    // The connect time-out, cut to what is left of the deadline.
    const long long nWait = WaitBudgetMilliseconds(GetConnectTimeout(), m_deadline);
    if (FailIfStopRequested())
        throw new CBlockingSocketException("Connect");
    if (DeadlinePassed(m_deadline)) {
        // No socket call has failed at this point, so the error the exception reads has to be set
        // by hand.
        WSASetLastError(WSAETIMEDOUT);
        throw new CBlockingSocketException("Connect");
    }
    // A stop shuts the socket down, which ends the wait with an error of the socket's own (a reset)
    // or a connection that is not used: either way the stop's error is the one reported.
    const int nResult = ConnectWithin(m_hSocket, pAddress, sizeof(SOCKADDR_IN), static_cast<DWORD>(nWait));
    if (FailIfStopRequested() || nResult == SOCKET_ERROR)
        throw new CBlockingSocketException("Connect");
}

int CBlockingSocket::Send(const char* pData, int nSize, int nSeconds)
{
    if (FailIfStopRequested())
        throw new CBlockingSocketException("Send");
    // Only 0 counts as a time-out; any other result goes on to send, which reports the socket's
    // own error. The deadline is tested first, so no wait begins after it.
    if (DeadlinePassed(m_deadline) || WaitSocket(m_hSocket, TRUE, 0, WaitBudgetMicroseconds(nSeconds, m_deadline)) == 0)
        throw new CBlockingSocketException("Send timeout");
    if (FailIfStopRequested())
        throw new CBlockingSocketException("Send");
    const int n = winsock::send(m_hSocket, pData, nSize, 0);
    if (n == SOCKET_ERROR)
        throw new CBlockingSocketException("Send");
    return n;
}

int CBlockingSocket::SendAll(const char* pData, int nSize, int nSeconds)
{
    int nSent = 0;
    do {
        // If Send takes 4096 of 10000 bytes, the next round starts at offset 4096 with 5904 left.
        // nSeconds applies to each round anew; only m_deadline bounds the whole.
        nSent += Send(pData + nSent, nSize - nSent, nSeconds);
    } while (nSent < nSize);
    return nSize;
}

int CBlockingSocket::Receive(char* pBuffer, int nSize, int nSeconds)
{
    if (FailIfStopRequested())
        throw new CBlockingSocketException("Receive");
    if (DeadlinePassed(m_deadline) ||
        WaitSocket(m_hSocket, FALSE, 0, WaitBudgetMicroseconds(nSeconds, m_deadline)) == 0)
        throw new CBlockingSocketException("Receive timeout");
    // A socket shut down by a stop can read as 0 bytes, which means a closed peer to the caller;
    // this test keeps a cut-off reply from passing as a complete one.
    if (FailIfStopRequested())
        throw new CBlockingSocketException("Receive");
    const int n = winsock::recv(m_hSocket, pBuffer, nSize, 0);
    if (n == SOCKET_ERROR)
        throw new CBlockingSocketException("Receive");
    return n;
}

void CBlockingSocket::GetPeerName(SOCKADDR* pAddress)
{
    int nLength = sizeof(SOCKADDR_IN);
    if (winsock::getpeername(m_hSocket, pAddress, &nLength) == SOCKET_ERROR)
        throw new CBlockingSocketException("GetPeerName");
}

void CBlockingSocket::GetSockName(SOCKADDR* pAddress)
{
    int nLength = sizeof(SOCKADDR_IN);
    if (winsock::getsockname(m_hSocket, pAddress, &nLength) == SOCKET_ERROR)
        throw new CBlockingSocketException("GetSockName");
}

CSocketAddress CBlockingSocket::GetHostByName(const char* pszHost, unsigned short nPort,
                                              const ExchangeDeadline& deadline)
{
    SOCKADDR_IN address{};
    if (!LookUpHostAddress(pszHost, deadline, &address.sin_addr))
        throw new CBlockingSocketException("GetHostByName");
    address.sin_family = AF_INET;
    address.sin_port = htons(nPort);
    return CSocketAddress(address);
}

const char* CBlockingSocket::GetHostByAddr(const SOCKADDR* pAddress)
{
    const auto* sin = reinterpret_cast<const SOCKADDR_IN*>(pAddress);
    // 4 is the length of an IPv4 address in bytes. The result lies in the library's storage, so
    // the caller must not free the name.
    const HOSTENT* host = winsock::gethostbyaddr(reinterpret_cast<const char*>(&sin->sin_addr), 4, AF_INET);
    if (!host)
        throw new CBlockingSocketException("GetHostByAddr");
    return host->h_name;
}
