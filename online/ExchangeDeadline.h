#pragma once

/// The point in time by which a whole exchange with a server must be over. Each send and receive
/// still has its own wait; the deadline bounds their sum, so that a server trickling one byte at a
/// time cannot hold an exchange for ever.

#include <chrono>
#include <optional>

using ExchangeClock = std::chrono::steady_clock;
using ExchangeDeadline = std::optional<ExchangeClock::time_point>;

/// The microseconds one wait of nSeconds may last: nSeconds, cut to what is left before the
/// deadline (0 once it has passed). No deadline leaves nSeconds as it is.
long long WaitBudgetMicroseconds(int nSeconds, const ExchangeDeadline& deadline);
/// The same for a wait given in milliseconds, in milliseconds (a part of one left counts whole).
long long WaitBudgetMilliseconds(long long nMilliseconds, const ExchangeDeadline& deadline);
/// TRUE once the deadline has passed (never without one).
bool DeadlinePassed(const ExchangeDeadline& deadline);
