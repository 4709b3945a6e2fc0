/*
 * Wraps one TCP socket so that each wait is bounded by a time-out and the deadline, and can be
 * ended by a stop request. Connect, Send and Receive look for a stop before and after waiting, so
 * a stop is reported as such and not as a network failure. Create registers the handle for stops
 * and Close takes it off again.
 */
#include "online/CMySocket.h"

#include "online/ExchangeStop.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CMySocket, CObject)

void CMySocket::Create(int nType)
{
    const SOCKET s = winsock::socket(AF_INET, nType, 0);
    if (s == INVALID_SOCKET) {
        m_hSocket = 0;
        throw new CSocketException("Create");
    }
    m_hSocket = s;
    WatchExchangeSocket(s);
}

void CMySocket::Close()
{
    if (m_hSocket == 0)
        return;
    // Done before closing, since the system may give the same handle value to a new socket, which
    // a stop would then hit.
    UnwatchExchangeSocket(m_hSocket);
    if (winsock::closesocket(m_hSocket) == SOCKET_ERROR)
        throw new CSocketException("Close");
    m_hSocket = 0;
}

void CMySocket::Connect(const SOCKADDR* pAddress)
{
    // The connect time-out, cut to what is left of the deadline.
    const long long nWait = WaitBudgetMilliseconds(GetConnectTimeout(), m_deadline);
    if (FailIfStopRequested())
        throw new CSocketException("Connect");
    if (DeadlinePassed(m_deadline)) {
        // DeadlinePassed makes no socket call that could set an error, so the time-out code is set
        // by hand.
        WSASetLastError(WSAETIMEDOUT);
        throw new CSocketException("Connect");
    }
    // A stop shuts the socket down, which ends the wait with an error of the socket's own (a reset)
    // or a connection that is not used: either way the stop's error is the one reported.
    const int nResult = ConnectWithin(m_hSocket, pAddress, sizeof(SOCKADDR_IN), static_cast<DWORD>(nWait));
    if (FailIfStopRequested() || nResult == SOCKET_ERROR)
        throw new CSocketException("Connect");
}

int CMySocket::Send(const char* pData, int nLength, int nSeconds)
{
    if (FailIfStopRequested())
        throw new CSocketException("Send");
    // Only 0 counts as a time-out; any other result of the wait goes on to send, whose own error
    // is then reported.
    if (DeadlinePassed(m_deadline) || WaitSocket(m_hSocket, TRUE, 0, WaitBudgetMicroseconds(nSeconds, m_deadline)) == 0)
        throw new CSocketException("Send timeout");
    if (FailIfStopRequested())
        throw new CSocketException("Send");
    const int n = winsock::send(m_hSocket, pData, nLength, 0);
    if (n == SOCKET_ERROR)
        throw new CSocketException("Send");
    return n;
}

int CMySocket::SendAll(const char* pData, int nLength, int nSeconds)
{
    int nSent = 0;
    // Each round has its own wait of nSeconds, so only the deadline bounds the whole. A length of
    // 0 still makes one Send.
    do {
        nSent += Send(pData + nSent, nLength - nSent, nSeconds);
    } while (nSent < nLength);
    return nSent;
}

int CMySocket::Receive(char* pBuffer, int nSize, int nSeconds)
{
    if (FailIfStopRequested())
        throw new CSocketException("Receive");
    if (DeadlinePassed(m_deadline) ||
        WaitSocket(m_hSocket, FALSE, 0, WaitBudgetMicroseconds(nSeconds, m_deadline)) == 0)
        throw new CSocketException("Receive timeout");
    // A socket shut down by a stop can read as 0 bytes, like a peer's close; without this test a
    // cut reply could pass for a finished one.
    if (FailIfStopRequested())
        throw new CSocketException("Receive");
    const int n = winsock::recv(m_hSocket, pBuffer, nSize, 0);
    if (n == SOCKET_ERROR)
        throw new CSocketException("Receive");
    return n;
}

SOCKADDR_IN CMySocket::GetHostByName(const char* pszHost, unsigned short nPort, const ExchangeDeadline& deadline)
{
    SOCKADDR_IN addr{};
    if (!LookUpHostAddress(pszHost, deadline, &addr.sin_addr))
        throw new CSocketException("GetHostByName");
    addr.sin_family = AF_INET;
    addr.sin_port = htons(nPort);
    return addr;
}

const char* CMySocket::GetHostByAddr(const SOCKADDR* pAddress)
{
    const auto* sin = reinterpret_cast<const SOCKADDR_IN*>(pAddress);
    const HOSTENT* host = winsock::gethostbyaddr(reinterpret_cast<const char*>(&sin->sin_addr), 4, AF_INET);
    if (!host)
        throw new CSocketException("GetHostByAddr");
    // The name lies in memory owned by the socket library, so a caller that keeps it must copy it.
    return host->h_name;
}
