#include "platform/sys/TimeStampCounter.h"

#include <ctime>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <sys/prctl.h>
#include <x86intrin.h>
#define KP_HAS_RDTSC 1
#else
#define KP_HAS_RDTSC 0
#endif

namespace {

ULONGLONG ClockNanoseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000000000ULL + static_cast<ULONGLONG>(ts.tv_nsec);
}

// CPUID leaf 1, EDX bit 4: the processor has a time-stamp counter.
constexpr unsigned kTscFlag = 1u << 4;

bool ProbeCycleCounter()
{
#if KP_HAS_RDTSC
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (edx & kTscFlag) == 0)
        return false;
    // A process set to fault on RDTSC (prctl PR_SET_TSC) must not execute it.
    int nMode = 0;
    if (prctl(PR_GET_TSC, &nMode, 0, 0, 0) == 0 && nMode == PR_TSC_SIGSEGV)
        return false;
    return true;
#else
    return false;
#endif
}

bool CycleCounter()
{
    static const bool bCycles = ProbeCycleCounter();
    return bCycles;
}

} // namespace

BOOL KpIsCycleCounter() { return CycleCounter() ? TRUE : FALSE; }

ULONGLONG KpReadTimeStampCounter()
{
#if KP_HAS_RDTSC
    if (CycleCounter()) {
        _mm_lfence();
        return __rdtsc();
    }
#endif
    return ClockNanoseconds();
}
