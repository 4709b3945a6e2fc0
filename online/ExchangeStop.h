#pragma once

/// The stop request of the online exchanges. While a stop is requested every open exchange socket
/// is shut down, which wakes any wait on it (connect, send, receive), a pending name look-up stops
/// waiting, and each socket call of an exchange fails at once with WSAEINTR, naming its operation.
/// The socket classes register their sockets here from creation to close.

#include "online/ExchangeDeadline.h"
#include "platform/sys/WinSock.h"

/// Starts (TRUE) or ends (FALSE) a stop request. Starting one shuts down every registered socket.
void RequestExchangeStop(bool bStop);
/// TRUE while a stop is requested.
bool ExchangeStopRequested();
/// Registers an open socket; one registered during a stop request is shut down at once.
void WatchExchangeSocket(SOCKET s);
/// Forgets the socket; call it before closing it, so that a stop never touches a reused handle.
void UnwatchExchangeSocket(SOCKET s);
/// TRUE with the stop's error (WSAEINTR) set when a stop is requested.
bool FailIfStopRequested();

/// The host's first IPv4 address (network order) into *pAddress, or FALSE with the socket error
/// set. The look-up runs on a helper thread of its own, so that a stop request (WSAEINTR) or the
/// deadline (WSAETIMEDOUT) ends the wait at once; a late result is dropped.
bool LookUpHostAddress(const char* pszHost, const ExchangeDeadline& deadline, in_addr* pAddress);
