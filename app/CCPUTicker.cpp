/*
 * Turns readings of the processor's tick counter into seconds by timing it against the performance
 * counter. The first construction probes the counter; GetSeconds then takes the frequency from the
 * settings or, when none is stored, measures it, calibrates the read cost and stores both.
 * Readings, timing and pauses go through Source(), so replacing that one set of functions
 * redirects them together. Probe results, frequency and read cost are shared by the whole class;
 * an object holds only its own reading.
 */
#include "app/CCPUTicker.h"

#include "platform/sys/DynamicLibrary.h"
#include "platform/sys/SystemInfo.h"
#include "platform/sys/TimeStampCounter.h"
#include "platform/sys/WinThreads.h"
#include "platform/ui/CWinApp.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr char kSection[] = "CPUSpeed";
constexpr char kKHzEntry[] = "KHz";
constexpr char kDelayEntry[] = "NanoSecsDelay";
constexpr DWORD kMeasureIntervalMs = 1000;
constexpr DWORD kMeasurePasses = 20;

BOOL PlatformHasCounter() { return TRUE; }
void PlatformSleep(DWORD nMs) { ::Sleep(nMs); }

constexpr CCPUTicker::CounterSource kPlatformSource = {PlatformHasCounter, KpReadTimeStampCounter,
                                                       QueryPerformanceFrequency, QueryPerformanceCounter,
                                                       PlatformSleep};
const CCPUTicker::CounterSource& Source()
{
    return CCPUTicker::m_pSource != nullptr ? *CCPUTicker::m_pSource : kPlatformSource;
}

// A missing entry and a missing application object both give 0, which GetSeconds takes as "not
// measured yet".
UINT ReadSetting(const char* pszEntry)
{
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr ? pApp->GetProfileInt(kSection, pszEntry, 0) : 0;
}

void WriteSetting(const char* pszEntry, int nValue)
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt(kSection, pszEntry, nValue);
}

// One interval: the counter ticks while the performance counter runs through nSpan units.
double MeasureOnce(LONGLONG nSpan, DWORD nIntervalMs)
{
    // Both objects exist before the interval starts, so a probe run by a constructor cannot fall
    // inside it.
    CCPUTicker start;
    CCPUTicker end;
    LARGE_INTEGER now{};
    Source().pfnQueryCounter(&now);
    const LONGLONG nDeadline = now.QuadPart + nSpan;
    start.ReadCounter();
    do
        Source().pfnQueryCounter(&now);
    while (now.QuadPart < nDeadline);
    end.ReadCounter();
    return static_cast<double>(end.m_nCounter - start.m_nCounter) * 1000.0 / nIntervalMs;
}

} // namespace

IMPLEMENT_DYNAMIC(CCPUTicker, CObject)

CCPUTicker::CCPUTicker()
{
    if (m_bProbed == 0)
        Probe();
}

CCPUTicker::CCPUTicker(const CCPUTicker& other) : CObject(), m_nCounter(other.m_nCounter) {}

void CCPUTicker::Probe()
{
    m_bProbed = 1;
    m_bHasCounter = ProbeTimeStampCounter();
    m_bNtPlatform = IsNtPlatform();
}

void CCPUTicker::SetCounterSource(const CounterSource* pSource)
{
    // Objects that already exist read 0 after this until a new one is constructed, since only
    // construction probes the new source.
    m_pSource = pSource;
    m_bHasCounter = m_bNtPlatform = m_bProbed = m_bCalibrated = 0;
    m_dTolerance = m_dFrequency = m_dOverheadNs = 0.0;
}

int CCPUTicker::ProbeTimeStampCounter()
{
    // The platform's counter never faults, so only its presence and its advance are tested.
    if (!Source().pfnHasCounter())
        return 0;
    // This reading is discarded. Two equal readings after it mean a counter that does not advance
    // and so cannot time anything.
    Source().pfnReadCounter();
    const ULONGLONG nFirst = Source().pfnReadCounter();
    const ULONGLONG nSecond = Source().pfnReadCounter();
    return nSecond > nFirst ? 1 : 0;
}

int CCPUTicker::IsNtPlatform()
{
    HMODULE hKernel = GetModuleHandleA("KERNEL32.DLL");
    if (hKernel == nullptr)
        return 0;
    if (GetProcAddress(hKernel, "GetVersionExA") == nullptr)
        return 1;
    OSVERSIONINFOA info;
    std::memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info))
        return 0;
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT ? 1 : 0;
}

void CCPUTicker::ReadCounter()
{
    // Interrupts are never masked: a user program may not, whatever the platform.
    if (m_bHasCounter == 0) {
        m_nCounter = 0;
        return;
    }
    m_nCounter = static_cast<LONGLONG>(Source().pfnReadCounter());
}

int CCPUTicker::MeasureFrequency(double& dFrequency, double& dTolerance, DWORD nIntervalMs, DWORD nMaxPasses)
{
    LARGE_INTEGER frequency{};
    if (!Source().pfnQueryFrequency(&frequency) || nIntervalMs == 0)
        return 0;
    // Multiplied before dividing to keep the fraction: 1193182 units per second over 500 ms give
    // 596591, not 596500.
    const LONGLONG nSpan = frequency.QuadPart * static_cast<LONGLONG>(nIntervalMs) / 1000;
    double dAverage = MeasureOnce(nSpan, nIntervalMs);
    double dDeviationSum = 0.0;
    double dMeanDeviation = 0.0;
    DWORD nPasses = 0;
    do {
        const double dEstimate = MeasureOnce(nSpan, nIntervalMs);
        // The newest estimate weighs half. After 3000, an estimate of 3010 gives an average of
        // 3005 and a deviation of 5; a further 3005 adds 0, so the mean deviation falls to 2.5.
        dAverage = (dEstimate + dAverage) / 2;
        dDeviationSum += std::fabs(dEstimate - dAverage);
        ++nPasses;
        dMeanDeviation = dDeviationSum / nPasses;
    } while (dMeanDeviation > dTolerance && nPasses < nMaxPasses);
    dTolerance = dMeanDeviation;
    dFrequency = dAverage;
    return 1;
}

void CCPUTicker::CalibrateOverhead()
{
    CCPUTicker a;
    CCPUTicker b;
    constexpr DWORD kPauseAfterMs[] = {0, 200, 50, 500, 0};
    // Holds microseconds over five pairs. Times 200 is divided by 5 and times 1000, so a sum of
    // 0.25 gives 50 ns.
    double dSum = 0.0;
    for (DWORD nPause : kPauseAfterMs) {
        a.ReadCounter();
        b.ReadCounter();
        // Converted only after both readings, or the settings lookup in GetSeconds would count as
        // read cost.
        const double dLater = b.GetSeconds();
        const double dEarlier = a.GetSeconds();
        dSum += (dLater - dEarlier) * 1000000.0;
        if (nPause != 0)
            Source().pfnSleep(nPause);
    }
    // Rounded, not truncated: 0.05 microseconds must not come out as 49.999... ns and so 49.
    const int nOverheadNs = static_cast<int>(std::lround(std::clamp(dSum * 200, 0.0, double(INT_MAX))));
    m_dOverheadNs = nOverheadNs;
    WriteSetting(kDelayEntry, nOverheadNs);
}

double CCPUTicker::GetSeconds()
{
    // Without a counter there is nothing to measure: every reading is 0 and so is its time.
    if (m_bHasCounter == 0)
        return 0.0;
    // Looked up on each call, so a stored frequency overrides a measured one.
    const UINT nKHz = ReadSetting(kKHzEntry);
    if (nKHz > 0) {
        m_dFrequency = static_cast<double>(nKHz) * 1000;
        m_dOverheadNs = ReadSetting(kDelayEntry);
        m_bCalibrated = 1;
    } else if (m_bCalibrated == 0) {
        // The tolerance starts at 0, so measuring stops after two intervals only if they agree
        // exactly; otherwise all 20 further passes run. A failure leaves the state uncalibrated,
        // and the next call tries again.
        if (!MeasureFrequency(m_dFrequency, m_dTolerance, kMeasureIntervalMs, kMeasurePasses))
            return 0.0;
        // Set before CalibrateOverhead, which calls GetSeconds itself and would otherwise start
        // measuring again without end.
        m_bCalibrated = 1;
        CalibrateOverhead();
        WriteSetting(kKHzEntry, static_cast<int>(std::clamp(m_dFrequency / 1000, 0.0, double(INT_MAX))));
    }
    if (m_dFrequency <= 0.0)
        return 0.0;
    return static_cast<double>(m_nCounter) / m_dFrequency;
}

double CCPUTicker::ElapsedMicroseconds(double dLaterSec, double dEarlierSec)
{
    // Readings 2 microseconds apart with a read cost of 50 ns give 1.95.
    const double dResult = (dLaterSec - dEarlierSec) * 1000000.0 - m_dOverheadNs / 1000;
    return dResult < 0.0 ? 0.0 : dResult;
}
