#pragma once

/// A blocking IPv4 TCP client socket whose sends and receives wait at most a given number of whole
/// seconds. Every failure throws a new CSocketException naming the operation; a stop request of the
/// exchanges (ExchangeStop.h) ends any wait at once and fails the call with WSAEINTR. The
/// destructor does not close the socket: whoever creates it closes it.

#include "online/CSocketException.h"
#include "online/ExchangeDeadline.h"
#include "platform/core/CObject.h"
#include "platform/sys/WinSock.h"

class CMySocket : public CObject {
    DECLARE_DYNAMIC(CMySocket)
public:
    CMySocket() = default;
    ~CMySocket() override = default;
    CMySocket(const CMySocket&) = delete;
    CMySocket& operator=(const CMySocket&) = delete;

    /// Opens a socket of the type (SOCK_STREAM) in AF_INET. Throws "Create"; the socket then
    /// counts as not open.
    void Create(int nType = SOCK_STREAM);
    /// Nothing when not open; else closes and clears the handle. Throws "Close".
    void Close();
    /// Connects to a 16-byte IPv4 address; the platform's connect time-out applies, cut to what is
    /// left of the deadline (none left: at once). Throws "Connect" (WSAETIMEDOUT on time-out).
    void Connect(const SOCKADDR* pAddress);
    /// One wait for writability, then one send of up to nLength bytes; the count sent.
    /// Throws "Send timeout" or "Send".
    int Send(const char* pData, int nLength, int nSeconds);
    /// Send until all nLength bytes are out, each with its own wait; returns nLength.
    int SendAll(const char* pData, int nLength, int nSeconds);
    /// One wait for readability, then one receive of up to nSize bytes; 0 when the peer closed.
    /// Throws "Receive timeout" or "Receive".
    int Receive(char* pBuffer, int nSize, int nSeconds);
    /// Bounds every following connect, send and receive by one point in time as well: no wait lasts past
    /// it, and one that would start after it throws its time-out at once.
    void SetDeadline(ExchangeClock::time_point deadline) { m_deadline = deadline; }

    /// The first IPv4 address of the host (a dotted address goes through the same look-up) with
    /// the port in network order. The look-up ends by the deadline or a stop request at the latest
    /// (the system's look-up may go on alone; its result is dropped). Throws "GetHostByName"
    /// (WSAETIMEDOUT when the deadline came first, WSAEINTR after a stop).
    static SOCKADDR_IN GetHostByName(const char* pszHost, unsigned short nPort, const ExchangeDeadline& deadline = {});
    /// The name of the IPv4 address, valid until the thread's next look-up. Throws "GetHostByAddr".
    static const char* GetHostByAddr(const SOCKADDR* pAddress);

    SOCKET m_hSocket = 0;

private:
    ExchangeDeadline m_deadline;
};
