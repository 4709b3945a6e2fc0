#pragma once

/// Blocking IPv4 TCP sockets for both sides of a connection (create, bind, listen, accept,
/// connect, send and receive with time-outs in seconds, close, local and peer address, name
/// look-ups both ways). Every failed call throws a new CBlockingSocketException naming the
/// operation, apart from an accept interrupted by a signal (FALSE) and CloseQuietly. A stop request
/// of the exchanges (ExchangeStop.h) ends any wait at once and fails the call with WSAEINTR. The
/// destructor leaves the socket alone: its owner closes it.

#include "online/ExchangeDeadline.h"
#include "platform/core/CException.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/sys/WinSock.h"

class CBlockingSocketException : public CException {
    DECLARE_DYNAMIC(CBlockingSocketException)
public:
    /// Keeps the operation name and WSAGetLastError().
    explicit CBlockingSocketException(LPCTSTR pszOperation);
    ~CBlockingSocketException() override = default;

    /// "%s Fehler #%d" (name, error), or "%s Fehler" when the error is 0, cut to nSize - 1
    /// characters and a zero; TRUE; the help context is left alone.
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nSize, UINT* pnHelpContext = nullptr) const override;
    CString GetErrorText() const override;

    int m_nError;
    CString m_strOperation;
};

/// A 16-byte IPv4 socket address (family, port in network order, address, eight zero bytes).
class CSocketAddress : public SOCKADDR_IN {
public:
    CSocketAddress() : SOCKADDR_IN{} {}
    CSocketAddress(const SOCKADDR_IN& address) : SOCKADDR_IN(address) {}
    operator SOCKADDR*() { return reinterpret_cast<SOCKADDR*>(static_cast<SOCKADDR_IN*>(this)); }
    operator const SOCKADDR*() const
    {
        return reinterpret_cast<const SOCKADDR*>(static_cast<const SOCKADDR_IN*>(this));
    }
};
static_assert(sizeof(CSocketAddress) == 16);

class CBlockingSocket : public CObject {
    DECLARE_DYNAMIC(CBlockingSocket)
public:
    CBlockingSocket() = default;
    ~CBlockingSocket() override = default;
    CBlockingSocket(const CBlockingSocket&) = delete;
    CBlockingSocket& operator=(const CBlockingSocket&) = delete;

    operator SOCKET() const { return m_hSocket; }

    /// A socket of the type in AF_INET; the handle is kept before it is tested (INVALID_SOCKET
    /// after a failure). Throws "Create".
    void Create(int nType = SOCK_STREAM);
    void Bind(const SOCKADDR* pAddress);
    /// Backlog 5.
    void Listen();
    /// The new connection goes into sConnect and the peer's address into pAddress. FALSE without
    /// a throw when a signal interrupted the wait.
    BOOL Accept(CBlockingSocket& sConnect, SOCKADDR* pAddress);
    /// Nothing without a socket; throws "Close" (handle kept) when closing fails.
    void Close();
    /// Closes without looking at the result and clears the handle; never throws.
    void CloseQuietly();
    /// The platform's connect time-out, cut to what is left of the deadline. Throws "Connect".
    void Connect(const SOCKADDR* pAddress);
    /// One wait for writability (nSeconds), one send; the count sent. "Send timeout" / "Send".
    int Send(const char* pData, int nSize, int nSeconds);
    /// Send until all nSize bytes are out, each with its own wait; returns nSize.
    int SendAll(const char* pData, int nSize, int nSeconds);
    /// One wait for readability, one receive; 0 when the peer closed. "Receive timeout" / "Receive".
    int Receive(char* pBuffer, int nSize, int nSeconds);
    /// Bounds every following connect, send and receive by one point in time as well: no wait lasts past
    /// it, and one that would start after it throws its time-out at once.
    void SetDeadline(ExchangeClock::time_point deadline) { m_deadline = deadline; }
    void GetPeerName(SOCKADDR* pAddress);
    void GetSockName(SOCKADDR* pAddress);

    /// The host's first IPv4 address with the port (network order); the look-up ends by the
    /// deadline or a stop request at the latest. Throws "GetHostByName".
    static CSocketAddress GetHostByName(const char* pszHost, unsigned short nPort = 0,
                                        const ExchangeDeadline& deadline = {});
    /// The official name of the address's host, valid until the thread's next look-up.
    static const char* GetHostByAddr(const SOCKADDR* pAddress);

    SOCKET m_hSocket = 0;

private:
    ExchangeDeadline m_deadline;
};
