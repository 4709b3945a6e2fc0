#pragma once

/// The stop request of the online exchanges: of all of them (the exit), or of those run under one
/// token (one worker's). While a stop is requested every open exchange socket it reaches is shut
/// down, which wakes any wait on it (connect, send, receive), a pending name look-up stops waiting,
/// and each socket call of such an exchange fails at once with WSAEINTR, naming its operation.
/// The socket classes register their sockets here from creation to close.

#include "online/ExchangeDeadline.h"
#include "platform/sys/WinSock.h"

#include <atomic>
#include <memory>

/// Starts (TRUE) or ends (FALSE) a stop request. Starting one shuts down every registered socket.
void RequestExchangeStop(bool bStop);

/// A stop of its own for the exchanges a thread runs under it (CExchangeStopScope): requesting it
/// stops them as a stop of all does and leaves every other exchange alone. Once requested it stays.
struct ExchangeStopToken {
    std::atomic<bool> bStop{false};
};
/// Requests the token's stop: the sockets opened under it are shut down, its look-ups stop waiting.
void RequestExchangeStop(ExchangeStopToken& token);

/// Puts the exchanges the calling thread runs during the scope's life under the token.
class CExchangeStopScope {
public:
    explicit CExchangeStopScope(std::shared_ptr<ExchangeStopToken> pToken);
    ~CExchangeStopScope();
    CExchangeStopScope(const CExchangeStopScope&) = delete;
    CExchangeStopScope& operator=(const CExchangeStopScope&) = delete;

private:
    std::shared_ptr<ExchangeStopToken> m_pOuter;
};

/// TRUE while a stop of all is requested, or the stop of the calling thread's token.
bool ExchangeStopRequested();
/// Registers an open socket under the calling thread's token (if any); one registered during a
/// stop request is shut down at once.
void WatchExchangeSocket(SOCKET s);
/// Forgets the socket; call it before closing it, so that a stop never touches a reused handle.
void UnwatchExchangeSocket(SOCKET s);
/// TRUE with the stop's error (WSAEINTR) set when a stop is requested.
bool FailIfStopRequested();

/// The host's first IPv4 address (network order) into *pAddress, or FALSE with the socket error
/// set. The look-up runs on a helper thread of its own, so that a stop request (WSAEINTR) or the
/// deadline (WSAETIMEDOUT) ends the wait at once; a late result is dropped.
bool LookUpHostAddress(const char* pszHost, const ExchangeDeadline& deadline, in_addr* pAddress);
