#pragma once

// Helpers for tests of a stop request that wakes a socket call while it waits: a loopback listener
// whose backlog is full, so that a connect to it waits, and a run of a call that requests the stop
// once the call sits in its poll. Built on plain POSIX sockets, apart from the stop itself.

#include "online/ExchangeStop.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>

// A listener on 127.0.0.1 that never accepts, with its backlog of one taken: a further handshake is
// dropped, and a connect to it waits for its time-out.
class CFullListener {
public:
    CFullListener()
    {
        m_address.sin_family = AF_INET;
        m_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(m_address);
        if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&m_address), len) != 0 ||
            ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&m_address), &len) != 0 ||
            ::connect(m_filler, reinterpret_cast<const sockaddr*>(&m_address), len) != 0) {
            ADD_FAILURE() << "no listener";
            return;
        }
        // Once the first connection stands in the backlog, the backlog is full.
        pollfd queued{m_listener, POLLIN, 0};
        EXPECT_EQ(::poll(&queued, 1, 10000), 1) << "the first connection never reached the backlog";
    }
    ~CFullListener()
    {
        ::close(m_filler);
        ::close(m_listener);
    }
    CFullListener(const CFullListener&) = delete;
    CFullListener& operator=(const CFullListener&) = delete;

    const sockaddr_in& Address() const { return m_address; }

private:
    int m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in m_address{};
};

// Waits (at most a minute: only a call that never waits reaches it) until the thread sits in a
// poll, where a socket call waits; FALSE otherwise.
inline bool WaitUntilPolling(const std::atomic<pid_t>& tid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (tid != 0) {
            std::ifstream in("/proc/self/task/" + std::to_string(tid.load()) + "/syscall");
            long nr = -1;
            if (in >> nr && (nr == SYS_ppoll
#ifdef SYS_poll
                             || nr == SYS_poll
#endif
                             ))
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Runs the call, which waits a minute, far longer than the test, on a thread of its own; requests
// the stop once it waits, expects it to end well before the call's own wait would (a bound only a
// missed stop reaches), lifts the stop and returns what it returned.
inline std::string StopWhileWaiting(const std::function<std::string()>& call)
{
    std::atomic<pid_t> tid{0};
    std::future<std::string> ended = std::async(std::launch::async, [&] {
        tid = static_cast<pid_t>(::syscall(SYS_gettid));
        return call();
    });
    EXPECT_TRUE(WaitUntilPolling(tid)) << "the call never waited";
    RequestExchangeStop(true);
    EXPECT_EQ(ended.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the stop did not end the wait";
    RequestExchangeStop(false);
    return ended.get();
}
