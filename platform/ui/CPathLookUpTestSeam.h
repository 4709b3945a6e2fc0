#pragma once

/// For tests only: the clock a look-up's time is measured on, which a test may step, and a step
/// each look-up's thread takes before its work, where a test may hold it; so that a test orders a
/// look-up's answer, its wait being shown and what the user does, without waiting for a time.

#include <chrono>
#include <functional>
#include <string>

using AfxLookUpClock = std::function<std::chrono::steady_clock::time_point()>;

/// The clock a look-up's kAfxLookUpShown and kAfxLookUpAnswer are measured on; an empty function
/// restores the steady clock. Set it while no look-up runs.
void AfxSetLookUpClock(AfxLookUpClock fnNow);

/// Called on each look-up's thread, with its key, before its work; an empty function removes it.
void AfxSetLookUpStep(std::function<void(const std::string& strKey)> fnStep);
