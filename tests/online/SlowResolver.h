#pragma once

// A name service that answers after a delay, standing in for the system's while the object lives.
// Each look-up sleeps, then asks getaddrinfo; WaitFinished lets a test make sure that every delayed
// look-up, also one whose caller gave up, has ended before the test does.

#include "platform/sys/WinSock.h"

#include <atomic>
#include <chrono>
#include <thread>

class CSlowResolver {
public:
    explicit CSlowResolver(std::chrono::milliseconds delay)
    {
        s_delayMs = delay.count();
        s_finished = 0;
        SetHostResolver(&Resolve);
    }
    ~CSlowResolver() { SetHostResolver(nullptr); }
    CSlowResolver(const CSlowResolver&) = delete;
    CSlowResolver& operator=(const CSlowResolver&) = delete;

    // TRUE once n look-ups have ended, waiting at most a few seconds for them.
    static bool WaitFinished(int n)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (s_finished < n && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return s_finished >= n;
    }

private:
    static int Resolve(const char* node, const char* service, const addrinfo* hints, addrinfo** res)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(s_delayMs.load()));
        const int rc = ::getaddrinfo(node, service, hints, res);
        ++s_finished;
        return rc;
    }

    inline static std::atomic<long long> s_delayMs{0};
    inline static std::atomic<int> s_finished{0};
};
