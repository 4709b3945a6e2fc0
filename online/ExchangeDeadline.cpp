/*
 * Turns an optional deadline into the longest time a single wait may still last, between 0 and the
 * wait asked for.
 */
#include "online/ExchangeDeadline.h"

#include <algorithm>

long long WaitBudgetMicroseconds(int nSeconds, const ExchangeDeadline& deadline)
{
    const long long nWait = static_cast<long long>(std::max(nSeconds, 0)) * 1'000'000;
    if (!deadline)
        return nWait;
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(*deadline - ExchangeClock::now());
    return std::clamp<long long>(left.count(), 0, nWait);
}

long long WaitBudgetMilliseconds(long long nMilliseconds, const ExchangeDeadline& deadline)
{
    const long long nWait = std::max(nMilliseconds, 0LL);
    if (!deadline)
        return nWait;
    // Rounded up, so that 0.4 ms left still gives a wait of 1 ms instead of a 0 that reads as
    // expired.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - ExchangeClock::now());
    return std::clamp<long long>(left.count(), 0, nWait);
}

bool DeadlinePassed(const ExchangeDeadline& deadline) { return deadline && ExchangeClock::now() >= *deadline; }
