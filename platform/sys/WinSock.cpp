/*
 * Carries the Windows socket calls over to POSIX descriptors, turning each errno of a failed call
 * into a Windows number in a per-thread variable. Connecting goes through ConnectWithin, which
 * bounds the wait by polling a socket made non-blocking for the time being. Name look-ups run in
 * two steps: LookUp collects the answer without touching per-thread state, then Publish puts it
 * into the calling thread's record. That split lets GetHostByNameWithin do the first step on a
 * helper thread and the second on its own. The connect time-out and the resolver are shared by all
 * threads and therefore atomic.
 */
#include "platform/sys/WinSock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Successful calls do not reset this, so it tells something only right after a failure.
thread_local int t_nLastError = 0;
std::atomic<DWORD> g_dwConnectTimeoutMs{10000};
std::atomic<HostResolver> g_pfnResolver{nullptr};

struct ErrnoMapping {
    int nErrno;
    int nWsa;
};

// Several errno values may share one Windows number. EAGAIN needs no row because on Linux it
// equals EWOULDBLOCK.
constexpr ErrnoMapping kErrnoMap[] = {
    {EINTR, WSAEINTR},
    {EBADF, WSAEBADF},
    {EACCES, WSAEACCES},
    {EPERM, WSAEACCES},
    {EFAULT, WSAEFAULT},
    {EINVAL, WSAEINVAL},
    {EMFILE, WSAEMFILE},
    {ENFILE, WSAEMFILE},
    {EWOULDBLOCK, WSAEWOULDBLOCK},
    {EINPROGRESS, WSAEINPROGRESS},
    {EALREADY, WSAEALREADY},
    {ENOTSOCK, WSAENOTSOCK},
    {EMSGSIZE, WSAEMSGSIZE},
    {EPROTOTYPE, WSAEPROTOTYPE},
    {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
    {EOPNOTSUPP, WSAEOPNOTSUPP},
    {EAFNOSUPPORT, WSAEAFNOSUPPORT},
    {EADDRINUSE, WSAEADDRINUSE},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    {ENETDOWN, WSAENETDOWN},
    {ENETUNREACH, WSAENETUNREACH},
    {ECONNABORTED, WSAECONNABORTED},
    {ECONNRESET, WSAECONNRESET},
    {EPIPE, WSAECONNRESET},
    {ENOBUFS, WSAENOBUFS},
    {ENOMEM, WSAENOBUFS},
    {EISCONN, WSAEISCONN},
    {ENOTCONN, WSAENOTCONN},
    {ESHUTDOWN, WSAESHUTDOWN},
    {ETIMEDOUT, WSAETIMEDOUT},
    {ECONNREFUSED, WSAECONNREFUSED},
    {EHOSTUNREACH, WSAEHOSTUNREACH},
};

// Call this straight after the failing call, before anything else can change errno. The result
// also serves where a SOCKET is returned, since SOCKET_ERROR and INVALID_SOCKET are both -1.
int FailWithErrno()
{
    t_nLastError = WSAErrorFromErrno(errno);
    return SOCKET_ERROR;
}

// Handle 0 means "no socket" to the callers, so a descriptor 0 (stdin closed) moves up.
int AvoidZero(int fd)
{
    // A failed call's -1 passes through here too, with its errno intact.
    if (fd != 0)
        return fd;
    // Takes the lowest free descriptor from 3 up, clear of the three standard streams. If that
    // fails, the -1 is returned with the errno of fcntl, which is saved because close may
    // overwrite it.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return moved;
}

// The per-thread record of the last look-up and the storage it points into.
struct HostRecord {
    HOSTENT host{};
    std::string name;
    std::vector<std::array<char, 4>> addresses;
    std::vector<char*> addressList;
    char* aliasList[1] = {nullptr};

    // Rebuilds every pointer from the current name and addresses. Run it after each change to
    // them, as a change may move their storage; pointers handed out earlier are then no longer
    // valid.
    HOSTENT* Fill()
    {
        addressList.clear();
        for (auto& a : addresses)
            addressList.push_back(a.data());
        addressList.push_back(nullptr);
        host.h_name = name.data();
        host.h_aliases = aliasList;
        host.h_addrtype = AF_INET;
        host.h_length = 4;
        host.h_addr_list = addressList.data();
        return &host;
    }
};

thread_local HostRecord t_HostRecord;

// For EAI_SYSTEM the real reason is in errno, so call this before anything else can change it.
int LookupError(int nGaiError)
{
    switch (nGaiError) {
    case EAI_AGAIN: return WSATRY_AGAIN;
    case EAI_FAIL: return WSANO_RECOVERY;
#ifdef EAI_NODATA
    case EAI_NODATA: return WSANO_DATA;
#endif
    case EAI_SYSTEM: return WSAErrorFromErrno(errno);
    default: return WSAHOST_NOT_FOUND;
    }
}

// What one name look-up found: 0 and the addresses (no duplicates), or the Windows error.
struct HostLookup {
    int nError = 0;
    std::string name;
    std::vector<std::array<char, 4>> addresses;
};

// Safe to run on any thread in the sense that errors travel in the result, not in the thread's
// last error, so a helper's failure still reaches the waiting caller.
HostLookup LookUp(HostResolver pfnResolve, const std::string& name)
{
    HostLookup result;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type getaddrinfo may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* list = nullptr;
    const int rc = (pfnResolve ? pfnResolve : ::getaddrinfo)(name.c_str(), nullptr, &hints, &list);
    if (rc != 0) {
        result.nError = LookupError(rc);
        return result;
    }
    // getaddrinfo puts the canonical name in the first entry only; the name asked for stands in
    // when there is none.
    result.name = list->ai_canonname ? list->ai_canonname : name;
    for (const addrinfo* p = list; p; p = p->ai_next) {
        if (p->ai_family != AF_INET || !p->ai_addr)
            continue;
        std::array<char, 4> a{};
        // The four bytes stay in network order, as HOSTENT's address list holds them.
        std::memcpy(a.data(), &reinterpret_cast<const sockaddr_in*>(p->ai_addr)->sin_addr, 4);
        if (std::find(result.addresses.begin(), result.addresses.end(), a) == result.addresses.end())
            result.addresses.push_back(a);
    }
    ::freeaddrinfo(list);
    if (result.addresses.empty())
        result.nError = WSANO_DATA;
    return result;
}

// The result, or nullptr with the thread's last error set, in the thread's record.
HOSTENT* Publish(HostLookup&& lookup)
{
    // A failed look-up leaves the thread's previous record as it was.
    if (lookup.nError != 0) {
        t_nLastError = lookup.nError;
        return nullptr;
    }
    HostRecord& rec = t_HostRecord;
    rec.name = std::move(lookup.name);
    rec.addresses = std::move(lookup.addresses);
    return rec.Fill();
}

// A look-up handed to a helper thread. Shared by the caller and the helper, so that whichever
// ends last frees it: a caller that stops waiting leaves nothing the helper still uses.
struct LookupJob {
    std::mutex mutex;
    std::condition_variable finished;
    bool bDone = false;
    HostLookup result;
};

// Gives 1 when ready, 0 on time-out and -1 with errno set. poll reports errors and hang-ups
// without being asked, so they count as ready.
int PollOne(SOCKET s, short events, int nTimeoutMs)
{
    pollfd pfd{s, events, 0};
    for (;;) {
        const int n = ::poll(&pfd, 1, nTimeoutMs);
        if (n >= 0)
            return n;
        if (errno != EINTR)
            return -1;
    }
}

} // namespace

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData)
{
    if (lpWSAData) {
        std::memset(lpWSAData, 0, sizeof(*lpWSAData));
        lpWSAData->wVersion = wVersionRequested;
        lpWSAData->wHighVersion = 0x0202;
        std::strcpy(lpWSAData->szDescription, "POSIX sockets");
        std::strcpy(lpWSAData->szSystemStatus, "Running");
    }
    return 0;
}

int WSACleanup() { return 0; }

int WSAGetLastError() { return t_nLastError; }

void WSASetLastError(int iError) { t_nLastError = iError; }

int WSAErrorFromErrno(int nErrno)
{
    for (const auto& m : kErrnoMap)
        if (m.nErrno == nErrno)
            return m.nWsa;
    return nErrno;
}

void SetConnectTimeout(DWORD dwMilliseconds) { g_dwConnectTimeoutMs = dwMilliseconds; }

DWORD GetConnectTimeout() { return g_dwConnectTimeoutMs; }

int WaitSocket(SOCKET s, BOOL bWrite, long lSeconds, long lMicroseconds)
{
    // Microseconds round up, so a wait of 1 becomes 1 ms rather than none, and 2 s with 1500
    // becomes 2002 ms. Negative totals become 0, because poll takes a negative time-out as waiting
    // forever.
    const long long ms = std::clamp<long long>(static_cast<long long>(lSeconds) * 1000 + (lMicroseconds + 999) / 1000,
                                               0, 0x7FFFFFFF);
    const int n = PollOne(s, bWrite ? POLLOUT : POLLIN, static_cast<int>(ms));
    if (n < 0)
        return FailWithErrno();
    return n;
}

// On failure the socket stays open and remains the caller's to close, also after a time-out.
int ConnectWithin(SOCKET s, const SOCKADDR* name, int namelen, DWORD dwMilliseconds)
{
    // Non-blocking connect bounded by the time-out, then back to blocking mode.
    const int flags = ::fcntl(s, F_GETFL);
    if (flags < 0)
        return FailWithErrno();
    if (::fcntl(s, F_SETFL, flags | O_NONBLOCK) != 0)
        return FailWithErrno();
    int result = ::connect(s, name, static_cast<socklen_t>(std::max(namelen, 0)));
    int error = result == 0 ? 0 : errno;
    // An interrupted connect goes on in the background like one in progress, so both are waited
    // for; calling connect again would give EALREADY.
    if (result != 0 && (error == EINPROGRESS || error == EINTR)) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwMilliseconds);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            // Once the deadline has passed the time left is 0, and poll still checks once without
            // waiting.
            const int n = PollOne(s, POLLOUT, static_cast<int>(std::max<long long>(left.count(), 0)));
            if (n < 0) {
                error = errno;
                break;
            }
            if (n == 0) {
                error = ETIMEDOUT;
                break;
            }
            socklen_t len = sizeof(error);
            // Writable means only that the attempt has ended. SO_ERROR tells how: 0 when
            // connected, else a reason such as ECONNREFUSED, replacing the EINPROGRESS still held
            // in error.
            if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
                error = errno;
            break;
        }
    }
    ::fcntl(s, F_SETFL, flags);
    // The outcome was kept in a local variable, so restoring the flags cannot disturb it through
    // errno.
    if (error != 0) {
        t_nLastError = WSAErrorFromErrno(error);
        return SOCKET_ERROR;
    }
    return 0;
}

namespace winsock {

SOCKET socket(int af, int type, int protocol)
{
    const int fd = AvoidZero(::socket(af, type | SOCK_CLOEXEC, protocol));
    if (fd < 0)
        return FailWithErrno();
    return fd;
}

int closesocket(SOCKET s)
{
    // Linux has released the descriptor even when close reports EINTR. Trying again could close
    // one that another thread has just been given.
    if (::close(s) != 0 && errno != EINTR)
        return FailWithErrno();
    return 0;
}

int bind(SOCKET s, const SOCKADDR* name, int namelen)
{
    // A negative length would turn into a huge unsigned one.
    if (namelen < 0)
        namelen = 0;
    if (::bind(s, name, static_cast<socklen_t>(namelen)) != 0)
        return FailWithErrno();
    return 0;
}

int listen(SOCKET s, int backlog)
{
    if (::listen(s, backlog) != 0)
        return FailWithErrno();
    return 0;
}

SOCKET accept(SOCKET s, SOCKADDR* addr, int* addrlen)
{
    // With no length given, or one not above 0, the size is 0 and no address bytes are written.
    socklen_t len = addrlen && *addrlen > 0 ? static_cast<socklen_t>(*addrlen) : 0;
    const int fd = AvoidZero(::accept4(s, addr, addr ? &len : nullptr, SOCK_CLOEXEC));
    if (fd < 0)
        return FailWithErrno();
    // The kernel reports the address's full size here, which may exceed the buffer when the
    // address was cut short.
    if (addrlen)
        *addrlen = static_cast<int>(len);
    return fd;
}

int connect(SOCKET s, const SOCKADDR* name, int namelen)
{
    // The time-out is read at each call, so a change applies from the next connect on.
    return ConnectWithin(s, name, namelen, GetConnectTimeout());
}

int send(SOCKET s, const char* buf, int len, int flags)
{
    for (;;) {
        // The count may be less than len, so a caller with more to send must go on from there.
        // EINTR comes only when nothing was sent, so the repeat duplicates no data.
        const ssize_t n = ::send(s, buf, static_cast<std::size_t>(std::max(len, 0)), flags | MSG_NOSIGNAL);
        if (n >= 0)
            return static_cast<int>(n);
        if (errno != EINTR)
            return FailWithErrno();
    }
}

int recv(SOCKET s, char* buf, int len, int flags)
{
    for (;;) {
        const ssize_t n = ::recv(s, buf, static_cast<std::size_t>(std::max(len, 0)), flags);
        if (n >= 0)
            return static_cast<int>(n);
        if (errno != EINTR)
            return FailWithErrno();
    }
}

int getpeername(SOCKET s, SOCKADDR* name, int* namelen)
{
    socklen_t len = namelen && *namelen > 0 ? static_cast<socklen_t>(*namelen) : 0;
    if (::getpeername(s, name, &len) != 0)
        return FailWithErrno();
    if (namelen)
        *namelen = static_cast<int>(len);
    return 0;
}

int getsockname(SOCKET s, SOCKADDR* name, int* namelen)
{
    socklen_t len = namelen && *namelen > 0 ? static_cast<socklen_t>(*namelen) : 0;
    if (::getsockname(s, name, &len) != 0)
        return FailWithErrno();
    if (namelen)
        *namelen = static_cast<int>(len);
    return 0;
}

HOSTENT* gethostbyname(const char* name)
{
    if (!name || !*name) {
        t_nLastError = WSAHOST_NOT_FOUND;
        return nullptr;
    }
    // Runs on the calling thread and takes as long as the resolver does.
    return Publish(LookUp(g_pfnResolver, name));
}

HOSTENT* gethostbyaddr(const char* addr, int len, int type)
{
    if (!addr || len != 4 || type != AF_INET) {
        t_nLastError = WSAEFAULT;
        return nullptr;
    }
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    std::memcpy(&sin.sin_addr, addr, 4);
    char host[NI_MAXHOST];
    // NI_NAMEREQD makes an address without a name an error; otherwise its dotted text would come
    // back as the name.
    const int rc = ::getnameinfo(reinterpret_cast<const sockaddr*>(&sin), sizeof(sin), host, sizeof(host), nullptr, 0,
                                 NI_NAMEREQD);
    if (rc != 0) {
        t_nLastError = LookupError(rc);
        return nullptr;
    }
    HostRecord& rec = t_HostRecord;
    rec.name = host;
    // The bytes are copied into a temporary before the list changes, so addr may point into this
    // thread's previous record.
    rec.addresses.assign(1, std::array<char, 4>{addr[0], addr[1], addr[2], addr[3]});
    return rec.Fill();
}

} // namespace winsock

HOSTENT* GetHostByNameWithin(const char* name, DWORD dwMilliseconds)
{
    if (!name || !*name) {
        t_nLastError = WSAHOST_NOT_FOUND;
        return nullptr;
    }
    // The system resolver cannot be interrupted, so it runs on a thread of its own; the helper
    // owns a copy of the name and its share of the job, and may outlive this call.
    auto job = std::make_shared<LookupJob>();
    try {
        // The resolver is read once here, so a later SetHostResolver does not affect a look-up
        // already started.
        std::thread([job, pfnResolve = g_pfnResolver.load(), host = std::string(name)] {
            // The slow part runs without the lock, which is taken only to hand over the result.
            HostLookup result = LookUp(pfnResolve, host);
            const std::lock_guard lock(job->mutex);
            job->result = std::move(result);
            job->bDone = true;
            job->finished.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        t_nLastError = WSAENOBUFS;
        return nullptr;
    }
    std::unique_lock lock(job->mutex);
    // Checking bDone covers a helper that finished before the wait began, as well as wake-ups
    // without cause.
    if (!job->finished.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), [&] { return job->bDone; })) {
        t_nLastError = WSAETIMEDOUT;
        return nullptr;
    }
    // Must happen on this thread, as the record is per-thread. The lock is declared after job, so
    // it is released before this call's share of the job is.
    return Publish(std::move(job->result));
}

void SetHostResolver(HostResolver pfnResolve) { g_pfnResolver = pfnResolve; }
