/*
 * Keeps one process-wide list of open sockets, each with the token of the thread that registered
 * it, and ends blocked exchanges by shutting the matching sockets down. One mutex covers the list
 * and every change of a stop flag, so a socket is either listed when a stop walks the list or
 * finds the flag set when it registers. A name look-up has no socket here, so it waits on a
 * condition variable that a stop signals as well.
 */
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

struct WatchedSocket {
    SOCKET s;
    std::shared_ptr<ExchangeStopToken> pToken; // null: only a stop of all reaches it
};

struct StopState {
    std::mutex mutex;
    std::condition_variable changed; // a look-up ended or a stop was requested
    std::vector<WatchedSocket> sockets;
    std::atomic<bool> bStop{false};
};

// The token of the exchanges the thread runs now (CExchangeStopScope).
thread_local std::shared_ptr<ExchangeStopToken> t_pToken;

bool Stopped(const StopState& st, const ExchangeStopToken* pToken)
{
    return st.bStop.load() || (pToken != nullptr && pToken->bStop.load());
}

StopState& State()
{
    static StopState* s_pState = new StopState; // never destroyed: look-up helpers may outlive main
    return *s_pState;
}

// Shared by the waiting caller and the helper thread; once the helper runs, its fields are written
// and read under the StopState mutex.
struct LookupJob {
    bool bDone = false;
    bool bFound = false;
    int nError = 0;
    in_addr address{};
};

} // namespace

// Lifting the stop clears only the common flag: sockets already shut down stay so, and a token
// that was stopped remains stopped.
void RequestExchangeStop(bool bStop)
{
    StopState& st = State();
    const std::lock_guard lock(st.mutex);
    st.bStop = bStop;
    if (bStop)
        for (const WatchedSocket& w : st.sockets)
            ::shutdown(w.s, SHUT_RDWR);
    st.changed.notify_all();
}

void RequestExchangeStop(ExchangeStopToken& token)
{
    StopState& st = State();
    const std::lock_guard lock(st.mutex);
    token.bStop = true;
    for (const WatchedSocket& w : st.sockets)
        if (w.pToken.get() == &token)
            ::shutdown(w.s, SHUT_RDWR);
    st.changed.notify_all();
}

// The outer token is parked in the scope and put back by the destructor, so scopes nest; they must
// end in reverse order on the thread that made them.
CExchangeStopScope::CExchangeStopScope(std::shared_ptr<ExchangeStopToken> pToken) : m_pOuter(std::move(t_pToken))
{
    t_pToken = std::move(pToken);
}

CExchangeStopScope::~CExchangeStopScope() { t_pToken = std::move(m_pOuter); }

bool ExchangeStopRequested() { return Stopped(State(), t_pToken.get()); }

void WatchExchangeSocket(SOCKET s)
{
    StopState& st = State();
    const std::lock_guard lock(st.mutex);
    st.sockets.push_back(WatchedSocket{s, t_pToken});
    if (Stopped(st, t_pToken.get()))
        ::shutdown(s, SHUT_RDWR);
}

void UnwatchExchangeSocket(SOCKET s)
{
    StopState& st = State();
    const std::lock_guard lock(st.mutex);
    if (const auto it = std::find_if(st.sockets.begin(), st.sockets.end(),
                                     [s](const WatchedSocket& w) { return w.s == s; });
        it != st.sockets.end())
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
    const std::shared_ptr<ExchangeStopToken> pToken = t_pToken;
    std::unique_lock lock(st.mutex);
    // The condition is tested under the lock before sleeping, so a result or stop that came
    // earlier is not missed. The deadline reaches this wait only through the budget given to the
    // helper.
    st.changed.wait(lock, [&] { return job->bDone || Stopped(st, pToken.get()); });
    // Tests the job, not the stop: a look-up that finished just as a stop came in still delivers
    // its result.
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
