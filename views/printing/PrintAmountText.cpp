#include "views/printing/PrintAmountText.h"

#include "platform/l10n/LaRuntime.h"

namespace {

// U+00A0 in UTF-8.
constexpr char kNoBreakSpace[] = "\xC2\xA0";

CString Unbroken(CString strText)
{
    strText.Replace(" ", kNoBreakSpace);
    return strText;
}

} // namespace

CString PrintSizeText(ULONGLONG nBytes)
{
    constexpr ULONGLONG kKilo = 1024;
    CString strSize;
    if (nBytes < kKilo * kKilo) {
        strSize.Format(LaGetStr("%.0f KB"), static_cast<double>(nBytes) / kKilo);
    } else {
        const auto nTenths = static_cast<unsigned>((nBytes * 10 + kKilo * kKilo / 2) / (kKilo * kKilo));
        strSize.Format(LaGetStr("%u.%u MB"), nTenths / 10, nTenths % 10);
    }
    return Unbroken(strSize);
}

CString PrintDurationText(std::chrono::seconds time)
{
    const auto nSeconds = static_cast<int>(time.count());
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
