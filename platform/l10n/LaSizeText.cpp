#include "platform/l10n/LaSizeText.h"

#include "platform/l10n/LaRuntime.h"

#include <iterator>
#include <string>

namespace {

// Each unit's text, with the language's decimal mark in its translations; a tenth of the unit is
// written with the whole part and the tenth as its two numbers.
constexpr const char* kUnitTexts[] = {"%u.%u kB", "%u.%u MB", "%u.%u GB", "%u.%u TB"};

} // namespace

CString LaSizeText(ULONGLONG nBytes)
{
    constexpr ULONGLONG kStep = 1000;
    if (nBytes < kStep) {
        // The bytes' text is the file dialog's, which numbers its place as the toolkit's texts do.
        CString strText = LaGetStr("%1 B");
        strText.Replace("%1", std::to_string(nBytes).c_str());
        return strText;
    }
    // Tenths of the unit, rounded to nearest; 999,950 bytes make 1.0 MB, not 1000.0 kB.
    ULONGLONG nDivisor = kStep;
    std::size_t unit = 0;
    auto tenths = [&] { return (nBytes / nDivisor) * 10 + ((nBytes % nDivisor) * 10 + nDivisor / 2) / nDivisor; };
    while (tenths() >= kStep * 10 && unit + 1 < std::size(kUnitTexts)) {
        nDivisor *= kStep;
        ++unit;
    }
    const ULONGLONG nTenths = tenths();
    CString strText;
    strText.Format(LaGetStr(kUnitTexts[unit]), static_cast<unsigned>(nTenths / 10), static_cast<unsigned>(nTenths % 10));
    return strText;
}
