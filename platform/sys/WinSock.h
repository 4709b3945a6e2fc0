#pragma once

/// The Windows Sockets calls the program uses, over POSIX sockets. Handles are plain descriptors,
/// never 0 (0 means "no socket" to the socket classes), opened close-on-exec. Failures set the
/// thread's last socket error to the Windows Sockets error number (WSAECONNREFUSED 10061, ...),
/// read with WSAGetLastError. Sends never raise SIGPIPE. connect gives up after a time-out of its
/// own (SetConnectTimeout, 10 seconds by default) with WSAETIMEDOUT. The name look-ups are
/// thread-safe: their results live in per-thread storage until the thread's next look-up, as the
/// Windows ones do. Only IPv4 (AF_INET) is offered, as the callers use only IPv4.

#include "platform/core/WinTypes.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

using SOCKET = int;
using SOCKADDR = sockaddr;
using SOCKADDR_IN = sockaddr_in;
using LPSOCKADDR = sockaddr*;

/// Host record of the look-ups: the official name and a null-terminated list of 4-byte addresses.
struct HOSTENT {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list;
};

inline constexpr SOCKET INVALID_SOCKET = -1;
inline constexpr int SOCKET_ERROR = -1;

/// The Windows Sockets error numbers reported by WSAGetLastError.
enum : int {
    WSAEINTR = 10004,
    WSAEBADF = 10009,
    WSAEACCES = 10013,
    WSAEFAULT = 10014,
    WSAEINVAL = 10022,
    WSAEMFILE = 10024,
    WSAEWOULDBLOCK = 10035,
    WSAEINPROGRESS = 10036,
    WSAEALREADY = 10037,
    WSAENOTSOCK = 10038,
    WSAEMSGSIZE = 10040,
    WSAEPROTOTYPE = 10041,
    WSAEPROTONOSUPPORT = 10043,
    WSAEOPNOTSUPP = 10045,
    WSAEAFNOSUPPORT = 10047,
    WSAEADDRINUSE = 10048,
    WSAEADDRNOTAVAIL = 10049,
    WSAENETDOWN = 10050,
    WSAENETUNREACH = 10051,
    WSAECONNABORTED = 10053,
    WSAECONNRESET = 10054,
    WSAENOBUFS = 10055,
    WSAEISCONN = 10056,
    WSAENOTCONN = 10057,
    WSAESHUTDOWN = 10058,
    WSAETIMEDOUT = 10060,
    WSAECONNREFUSED = 10061,
    WSAEHOSTUNREACH = 10065,
    WSAHOST_NOT_FOUND = 11001,
    WSATRY_AGAIN = 11002,
    WSANO_RECOVERY = 11003,
    WSANO_DATA = 11004,
};

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
};
using LPWSADATA = WSADATA*;

/// Nothing to start on POSIX; fills the data with the version asked for and returns 0.
int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
/// Returns 0.
int WSACleanup();
/// The calling thread's last socket error (0 when none).
int WSAGetLastError();
void WSASetLastError(int iError);
/// The Windows Sockets number for an errno value (0 stays 0; unknown values pass through).
int WSAErrorFromErrno(int nErrno);

/// The socket calls under their Windows names and meanings. The ones whose POSIX namesakes exist
/// live in this namespace so that they do not collide with them.
namespace winsock {
SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
int bind(SOCKET s, const SOCKADDR* name, int namelen);
int listen(SOCKET s, int backlog);
/// A new handle, or INVALID_SOCKET; *addrlen is read and written as on Windows.
SOCKET accept(SOCKET s, SOCKADDR* addr, int* addrlen);
/// Blocks until connected, refused or the connect time-out passes (WSAETIMEDOUT).
int connect(SOCKET s, const SOCKADDR* name, int namelen);
/// The count sent, or SOCKET_ERROR; never raises SIGPIPE (a closed peer gives WSAECONNRESET).
int send(SOCKET s, const char* buf, int len, int flags);
/// The count received (0 when the peer closed), or SOCKET_ERROR.
int recv(SOCKET s, char* buf, int len, int flags);
int getpeername(SOCKET s, SOCKADDR* name, int* namelen);
int getsockname(SOCKET s, SOCKADDR* name, int* namelen);
/// The IPv4 addresses of a host name or dotted address, or nullptr (error WSAHOST_NOT_FOUND or
/// another look-up error). The record belongs to the calling thread until its next look-up.
HOSTENT* gethostbyname(const char* name);
/// The name of a 4-byte IPv4 address (type AF_INET), or nullptr; per-thread storage as above.
HOSTENT* gethostbyaddr(const char* addr, int len, int type);
} // namespace winsock

/// The wait of a select call on one socket: until it is readable (bWrite FALSE) or writable,
/// at most the given seconds and microseconds. 1 when ready (or on error or hang-up, so that the
/// following call reports it), 0 on time-out, SOCKET_ERROR when the wait itself failed. Unlike
/// select it has no limit on descriptor numbers.
int WaitSocket(SOCKET s, BOOL bWrite, long lSeconds, long lMicroseconds = 0);

/// The time-out of winsock::connect for all threads, in milliseconds (default 10,000).
void SetConnectTimeout(DWORD dwMilliseconds);
DWORD GetConnectTimeout();
/// winsock::connect with a time-out of its own instead of the common one (WSAETIMEDOUT after it).
int ConnectWithin(SOCKET s, const SOCKADDR* name, int namelen, DWORD dwMilliseconds);

/// winsock::gethostbyname that waits at most the given milliseconds: the look-up runs on a helper
/// thread, and when it takes longer the call returns nullptr with WSAETIMEDOUT while the helper
/// finishes alone (it owns everything it uses) and its result is dropped. WSAENOBUFS when no
/// thread can be started. The record is the calling thread's, as with gethostbyname.
HOSTENT* GetHostByNameWithin(const char* name, DWORD dwMilliseconds);

/// The function the look-ups call in place of getaddrinfo (same meaning, results freed with
/// freeaddrinfo), for all threads; nullptr, the default, is getaddrinfo. Lets tests stand in a
/// slow or failing name service.
using HostResolver = int (*)(const char* node, const char* service, const addrinfo* hints, addrinfo** res);
void SetHostResolver(HostResolver pfnResolve);
