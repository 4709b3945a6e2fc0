/*
 * Turns byte counts and durations into text in the program's language, swapping the spaces only
 * after formatting so that those of a translated pattern are caught too.
 */
#include "views/printing/PrintAmountText.h"

#include "platform/l10n/LaRuntime.h"
#include "platform/l10n/LaSizeText.h"

namespace {

// U+00A0 in UTF-8.
constexpr char kNoBreakSpace[] = "\xC2\xA0";

CString Unbroken(CString strText)
{
    strText.Replace(" ", kNoBreakSpace);
    return strText;
}

} // namespace

CString PrintSizeText(ULONGLONG nBytes) { return Unbroken(LaSizeText(nBytes)); }

CString PrintDurationText(std::chrono::seconds time)
{
    const auto nSeconds = static_cast<int>(time.count());
    // Adding 30 rounds to the nearest minute: 89 s gives 1, 90 s gives 2. 3599 s gives 60 and so
    // reads 1 h 0 min.
    const int nMinutes = (nSeconds + 30) / 60;
    CString strTime;
    if (nSeconds < 60)
        strTime.Format(LaGetStr("%d s"), nSeconds);
    else if (nMinutes < 60)
        strTime.Format(LaGetStr("%d min"), nMinutes);
    else
        strTime.Format(LaGetStr("%d h %d min"), nMinutes / 60, nMinutes % 60);
    return Unbroken(strTime);
}
