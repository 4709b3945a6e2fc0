#include "online/ExchangeStop.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct StopState {
    std::mutex mutex;
    std::condition_variable changed; // a look-up ended or a stop was requested
    std::vector<SOCKET> sockets;
    std::atomic<bool> bStop{false};
};

StopState& State()
{
    static StopState* s_pState = new StopState; // never destroyed: look-up helpers may outlive main
    return *s_pState;
}

struct LookupJob {
    bool bDone = false;
    bool bFound = false;
    int nError = 0;
    in_addr address{};
};

} // namespace

void RequestExchangeStop(bool bStop)
{
    StopState& st = State();
    const std::lock_guard lock(st.mutex);
    st.bStop = bStop;
    if (bStop)
        for (const SOCKET s : st.sockets)
            ::shutdown(s, SHUT_RDWR);
    st.changed.notify_all();
}

bool ExchangeStopRequested() { return State().bStop.load(); }

void WatchExchangeSocket(SOCKET s)
{
    StopState& st = State();
    const std::lock_guard lock(st.mutex);
    st.sockets.push_back(s);
    if (st.bStop)
        ::shutdown(s, SHUT_RDWR);
}

void UnwatchExchangeSocket(SOCKET s)
{
    StopState& st = State();
    const std::lock_guard lock(st.mutex);
    if (const auto it = std::find(st.sockets.begin(), st.sockets.end(), s); it != st.sockets.end())
        st.sockets.erase(it);
}

bool FailIfStopRequested()
{
    if (!ExchangeStopRequested())
        return false;
    WSASetLastError(WSAEINTR);
    return true;
}

bool LookUpHostAddress(const char* pszHost, const ExchangeDeadline& deadline, in_addr* pAddress)
{
    if (FailIfStopRequested())
        return false;
    if (DeadlinePassed(deadline)) {
        WSASetLastError(WSAETIMEDOUT);
        return false;
    }
    // A look-up has no time-out of its own: only the deadline bounds it. The helper owns a copy of
    // the name and its share of the job, so it may go on alone after this call gave up.
    constexpr long long kNoLimit = std::numeric_limits<DWORD>::max();
    const DWORD dwBudget = static_cast<DWORD>(WaitBudgetMilliseconds(kNoLimit, deadline));
    auto job = std::make_shared<LookupJob>();
    try {
        std::thread([job, dwBudget, host = std::string(pszHost ? pszHost : "")] {
            const HOSTENT* found = GetHostByNameWithin(host.c_str(), dwBudget);
            StopState& st = State();
            const std::lock_guard lock(st.mutex);
            if (found && found->h_addr_list && found->h_addr_list[0]) {
                std::memcpy(&job->address, found->h_addr_list[0], 4);
                job->bFound = true;
            } else {
                job->nError = WSAGetLastError();
            }
            job->bDone = true;
            st.changed.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        WSASetLastError(WSAENOBUFS);
        return false;
    }
    StopState& st = State();
    std::unique_lock lock(st.mutex);
    st.changed.wait(lock, [&] { return job->bDone || st.bStop.load(); });
    if (!job->bDone) {
        WSASetLastError(WSAEINTR);
        return false;
    }
    if (!job->bFound) {
        WSASetLastError(job->nError);
        return false;
    }
    *pAddress = job->address;
    return true;
}
