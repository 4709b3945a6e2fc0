#include "HeldResolver.h"

#include "platform/sys/WinSock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

TEST(WinSock, ErrnoValuesBecomeWindowsNumbers)
{
    struct Case {
        int nErrno;
        int nWsa;
    };
    for (const Case c : {Case{ECONNREFUSED, 10061}, Case{ETIMEDOUT, 10060}, Case{EINTR, 10004}, Case{EPIPE, 10054},
                         Case{ECONNRESET, 10054}, Case{EADDRINUSE, 10048}, Case{0, 0}}) {
        SCOPED_TRACE(c.nErrno);
        EXPECT_EQ(WSAErrorFromErrno(c.nErrno), c.nWsa);
    }
}

TEST(WinSock, ConnectGivesUpAfterItsTimeOut)
{
    // A listener with a full backlog that never accepts drops further handshakes, so a connect
    // to it waits until its time-out.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t len = sizeof(addr);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);

    const DWORD saved = GetConnectTimeout();
    SetConnectTimeout(300);
    std::vector<SOCKET> sockets;
    int error = 0;
    std::chrono::steady_clock::duration took{};
    for (int i = 0; i < 16 && error == 0; ++i) {
        const SOCKET s = winsock::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_NE(s, INVALID_SOCKET);
        sockets.push_back(s);
        const auto t0 = std::chrono::steady_clock::now();
        if (winsock::connect(s, reinterpret_cast<const SOCKADDR*>(&addr), sizeof(addr)) == SOCKET_ERROR) {
            error = WSAGetLastError();
            took = std::chrono::steady_clock::now() - t0;
        }
    }
    SetConnectTimeout(saved);
    for (const SOCKET s : sockets)
        winsock::closesocket(s);
    ::close(listener);
    EXPECT_EQ(error, WSAETIMEDOUT);
    EXPECT_GE(took, std::chrono::milliseconds(250));
    // Without the time-out the connect would wait for the system's, minutes: only that reaches this.
    EXPECT_LT(took, std::chrono::seconds(30));
}

TEST(WinSock, LookUpsKeepOneRecordPerThread)
{
    const auto resolve = [](const std::string& address, bool* pOk) {
        for (int i = 0; i < 300; ++i) {
            const HOSTENT* host = winsock::gethostbyname(address.c_str());
            in_addr expected{};
            ::inet_pton(AF_INET, address.c_str(), &expected);
            if (!host || std::memcmp(host->h_addr_list[0], &expected, 4) != 0) {
                *pOk = false;
                return;
            }
        }
        *pOk = true;
    };
    bool ok1 = false, ok2 = false;
    std::thread t1(resolve, "127.0.0.1", &ok1);
    std::thread t2(resolve, "10.1.2.3", &ok2);
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

TEST(WinSock, HandlesAreNeverZero)
{
    // With descriptor 0 free, the next socket would get it; it must move up.
    const int saved = ::dup(0);
    ::close(0);
    const SOCKET s = winsock::socket(AF_INET, SOCK_STREAM, 0);
    ::dup2(saved, 0);
    ::close(saved);
    EXPECT_GT(s, 0);
    winsock::closesocket(s);
}

TEST(WinSock, BoundedLookUpGivesUpWhileItsHelperFinishesAlone)
{
    in_addr loopback{};
    ::inet_pton(AF_INET, "127.0.0.1", &loopback);
    {
        // The look-up is held until the call has given up: a call that waited for it would get
        // the address, once the hold gave up by itself.
        const CHeldResolver held;
        EXPECT_EQ(GetHostByNameWithin("127.0.0.1", 100), nullptr);
        EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
        EXPECT_FALSE(CHeldResolver::GaveUp());
        EXPECT_EQ(CHeldResolver::Finished(), 0);
        // The abandoned look-up ends on its own, its result dropped; one given time succeeds.
        CHeldResolver::Open();
        EXPECT_TRUE(CHeldResolver::WaitFinished(1));
        const HOSTENT* host = GetHostByNameWithin("127.0.0.1", 60000);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(std::memcmp(host->h_addr_list[0], &loopback, 4), 0);
        EXPECT_TRUE(CHeldResolver::WaitFinished(2));
    }
    EXPECT_EQ(GetHostByNameWithin("", 1000), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
}
