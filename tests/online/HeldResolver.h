#pragma once

// A name service held at a gate, standing in for the system's while the object lives: each look-up
// waits until the test opens the gate, then asks getaddrinfo. A look-up held past the gate's own
// deadline (two minutes: only a caller that waits for it without end is still there) goes on by
// itself, and GaveUp says so; a test's step that was meant to give its look-up up must have ended
// while the gate was closed. WaitStarted and WaitFinished let a test see a look-up under way, and
// make sure that every one, also one whose caller gave up, has ended before the test does.

#include "platform/sys/WinSock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

class CHeldResolver {
public:
    static constexpr std::chrono::seconds kHangDeadline{120};

    CHeldResolver()
    {
        {
            const std::lock_guard lock(s_mutex);
            s_bOpen = false;
            s_bGaveUp = false;
            s_nStarted = 0;
            s_nFinished = 0;
        }
        SetHostResolver(&Resolve);
    }
    // Opens the gate and waits for every look-up that started: none outlives the object.
    ~CHeldResolver()
    {
        Open();
        std::unique_lock lock(s_mutex);
        s_changed.wait_for(lock, kHangDeadline, [] { return s_nFinished >= s_nStarted; });
        SetHostResolver(nullptr);
    }
    CHeldResolver(const CHeldResolver&) = delete;
    CHeldResolver& operator=(const CHeldResolver&) = delete;

    // Lets every held look-up, and every later one, go on.
    static void Open()
    {
        {
            const std::lock_guard lock(s_mutex);
            s_bOpen = true;
        }
        s_changed.notify_all();
    }
    // Whether a look-up went on by itself, its gate's deadline passed.
    static bool GaveUp()
    {
        const std::lock_guard lock(s_mutex);
        return s_bGaveUp;
    }
    // TRUE once n look-ups have reached the gate (FALSE only after a hang).
    static bool WaitStarted(int n)
    {
        return WaitFor([n] { return s_nStarted >= n; });
    }
    // TRUE once n look-ups have ended (FALSE only after a hang).
    static bool WaitFinished(int n)
    {
        return WaitFor([n] { return s_nFinished >= n; });
    }
    static int Finished()
    {
        const std::lock_guard lock(s_mutex);
        return s_nFinished;
    }

private:
    template <typename Done>
    static bool WaitFor(Done done)
    {
        std::unique_lock lock(s_mutex);
        return s_changed.wait_for(lock, kHangDeadline, done);
    }

    static int Resolve(const char* node, const char* service, const addrinfo* hints, addrinfo** res)
    {
        {
            std::unique_lock lock(s_mutex);
            ++s_nStarted;
            s_changed.notify_all();
            if (!s_changed.wait_for(lock, kHangDeadline, [] { return s_bOpen; }))
                s_bGaveUp = true;
        }
        const int rc = ::getaddrinfo(node, service, hints, res);
        {
            const std::lock_guard lock(s_mutex);
            ++s_nFinished;
        }
        s_changed.notify_all();
        return rc;
    }

    inline static std::mutex s_mutex;
    inline static std::condition_variable s_changed;
    inline static bool s_bOpen = false;
    inline static bool s_bGaveUp = false;
    inline static int s_nStarted = 0;
    inline static int s_nFinished = 0;
};
