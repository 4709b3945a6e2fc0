#pragma once

/// A reading of the processor's time-stamp counter, turned into seconds with the counter's
/// frequency. The frequency is measured once against the performance counter (a busy wait of 2 to
/// 21 seconds) and kept with the cost of one read in the settings section "CPUSpeed" ("KHz",
/// "NanoSecsDelay"), so later runs measure nothing. Without a usable counter every reading and
/// every conversion is 0. The class-wide state has no lock: one thread only.

#include "platform/core/CObject.h"
#include "platform/core/WinTypes.h"

union LARGE_INTEGER;

class CCPUTicker : public CObject {
    DECLARE_DYNAMIC(CCPUTicker)

public:
    /// Where readings come from; tests put in a scripted one.
    struct CounterSource {
        BOOL (*pfnHasCounter)();
        ULONGLONG (*pfnReadCounter)();
        BOOL (*pfnQueryFrequency)(LARGE_INTEGER*);
        BOOL (*pfnQueryCounter)(LARGE_INTEGER*);
        void (*pfnSleep)(DWORD);
    };

    /// The reading is 0; the first construction probes the counter and the platform.
    CCPUTicker();
    CCPUTicker(const CCPUTicker& other);
    CCPUTicker& operator=(const CCPUTicker& other) = default;

    /// Stores the current counter value (0 while the counter is unusable).
    void ReadCounter();
    /// The reading in seconds; measures the frequency first while it is unknown. 0.0 when there is
    /// no usable counter or no performance counter.
    double GetSeconds();
    BOOL HasTimeStampCounter() const { return m_bHasCounter; }

    /// 1 when the counter can be read and advances, else 0.
    static int ProbeTimeStampCounter();
    /// 1 for the NT platform family; only kept for the settings' meaning, since a read never masks
    /// interrupts here.
    static int IsNtPlatform();
    /// Measures the counter's ticks per second over intervals of nIntervalMs against the
    /// performance counter: a first pass, then up to nMaxPasses further passes until the mean
    /// deviation of the running average is at most dTolerance (Hz). 0, changing nothing, when there
    /// is no performance counter; else 1 with the frequency and the mean deviation reached.
    static int MeasureFrequency(double& dFrequency, double& dTolerance, DWORD nIntervalMs, DWORD nMaxPasses);
    /// Measures the cost of one read (mean of five back-to-back pairs, in ns) and stores it in
    /// "NanoSecsDelay".
    static void CalibrateOverhead();
    /// Microseconds from dEarlierSec to dLaterSec less one read's cost; never below 0.
    static double ElapsedMicroseconds(double dLaterSec, double dEarlierSec);

    /// Replaces the counter source (null: the platform's) and starts the class-wide state afresh:
    /// unprobed, uncalibrated, frequency, tolerance and overhead 0.
    static void SetCounterSource(const CounterSource* pSource);

    LONGLONG m_nCounter = 0;

    static inline int m_bHasCounter = 0;
    static inline int m_bNtPlatform = 0;
    static inline int m_bProbed = 0;
    static inline double m_dTolerance = 0.0;
    static inline double m_dFrequency = 0.0;
    static inline double m_dOverheadNs = 0.0;
    static inline int m_bCalibrated = 0;
    /// The counter source in use; null for the platform's.
    static inline const CounterSource* m_pSource = nullptr;

private:
    void Probe();
};
