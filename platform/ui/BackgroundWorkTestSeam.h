#pragma once

/// For tests only: the grace of a background work's fnEndSoon measured on a clock the test steps,
/// and its poll run when the test says, so that a test of the grace never waits for it.

#include <chrono>
#include <functional>

using AfxBackgroundClock = std::function<std::chrono::steady_clock::time_point()>;

/// The clock the grace is measured on; an empty function restores the steady clock.
void AfxSetBackgroundWorkClock(AfxBackgroundClock fnNow);

/// Runs the poll of every running work with an fnEndSoon now, as its timer does (a work already
/// asked to stop is not polled again); how many answered TRUE.
int AfxPollBackgroundWork();
