#pragma once

/// The processor's time-stamp counter as a user program may read it: on x86 the cycle counter
/// (RDTSC after a load fence, so earlier instructions finish first), unless the process is barred
/// from it; elsewhere, or when barred, the monotonic raw clock in nanoseconds. Nothing here needs a
/// privileged instruction, and no reading can fault.

#include "platform/core/WinTypes.h"

/// TRUE when the reading comes from the processor's cycle counter, FALSE when from the clock.
BOOL KpIsCycleCounter();
/// The current counter value; it never goes back on one processor and advances between two calls
/// that are far enough apart.
ULONGLONG KpReadTimeStampCounter();
