#include "online/CMySocket.h"

#include <cstring>
#include <limits>

IMPLEMENT_DYNAMIC(CMySocket, CObject)

void CMySocket::Create(int nType)
{
    const SOCKET s = winsock::socket(AF_INET, nType, 0);
    if (s == INVALID_SOCKET) {
        m_hSocket = 0;
        throw new CSocketException("Create");
    }
    m_hSocket = s;
}

void CMySocket::Close()
{
    if (m_hSocket == 0)
        return;
    if (winsock::closesocket(m_hSocket) == SOCKET_ERROR)
        throw new CSocketException("Close");
    m_hSocket = 0;
}

void CMySocket::Connect(const SOCKADDR* pAddress)
{
    // The connect time-out, cut to what is left of the deadline.
    const long long nWait = WaitBudgetMilliseconds(GetConnectTimeout(), m_deadline);
    if (DeadlinePassed(m_deadline)) {
        WSASetLastError(WSAETIMEDOUT);
        throw new CSocketException("Connect");
    }
    if (ConnectWithin(m_hSocket, pAddress, sizeof(SOCKADDR_IN), static_cast<DWORD>(nWait)) == SOCKET_ERROR)
        throw new CSocketException("Connect");
}

int CMySocket::Send(const char* pData, int nLength, int nSeconds)
{
    if (DeadlinePassed(m_deadline) || WaitSocket(m_hSocket, TRUE, 0, WaitBudgetMicroseconds(nSeconds, m_deadline)) == 0)
        throw new CSocketException("Send timeout");
    const int n = winsock::send(m_hSocket, pData, nLength, 0);
    if (n == SOCKET_ERROR)
        throw new CSocketException("Send");
    return n;
}

int CMySocket::SendAll(const char* pData, int nLength, int nSeconds)
{
    int nSent = 0;
    do {
        nSent += Send(pData + nSent, nLength - nSent, nSeconds);
    } while (nSent < nLength);
    return nSent;
}

int CMySocket::Receive(char* pBuffer, int nSize, int nSeconds)
{
    if (DeadlinePassed(m_deadline) ||
        WaitSocket(m_hSocket, FALSE, 0, WaitBudgetMicroseconds(nSeconds, m_deadline)) == 0)
        throw new CSocketException("Receive timeout");
    const int n = winsock::recv(m_hSocket, pBuffer, nSize, 0);
    if (n == SOCKET_ERROR)
        throw new CSocketException("Receive");
    return n;
}

SOCKADDR_IN CMySocket::GetHostByName(const char* pszHost, unsigned short nPort, const ExchangeDeadline& deadline)
{
    if (DeadlinePassed(deadline)) {
        WSASetLastError(WSAETIMEDOUT);
        throw new CSocketException("GetHostByName");
    }
    // A look-up has no time-out of its own: only the deadline bounds it.
    constexpr long long kNoLimit = std::numeric_limits<DWORD>::max();
    const HOSTENT* host = deadline ? GetHostByNameWithin(pszHost,
                                                         static_cast<DWORD>(WaitBudgetMilliseconds(kNoLimit, deadline)))
                                   : winsock::gethostbyname(pszHost);
    if (!host || !host->h_addr_list || !host->h_addr_list[0])
        throw new CSocketException("GetHostByName");
    SOCKADDR_IN addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(nPort);
    std::memcpy(&addr.sin_addr, host->h_addr_list[0], 4);
    return addr;
}

const char* CMySocket::GetHostByAddr(const SOCKADDR* pAddress)
{
    const auto* sin = reinterpret_cast<const SOCKADDR_IN*>(pAddress);
    const HOSTENT* host = winsock::gethostbyaddr(reinterpret_cast<const char*>(&sin->sin_addr), 4, AF_INET);
    if (!host)
        throw new CSocketException("GetHostByAddr");
    return host->h_name;
}
