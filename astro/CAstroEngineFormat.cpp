// Texts and colours of the engine: angles, dates, zodiac signs, body colours.

#include "astro/CAstroEngine.h"
#include "platform/l10n/LaRuntime.h"

#include <array>
#include <cmath>

namespace {

constexpr const char* kDegreeSign = "\xC2\xB0";

// Zodiac names are the translation keys; "Tarus" and "Capicorn" are the keys as the language
// file has them.
constexpr std::array<const char*, 12> kZodiacKeys = {"Aries",       "Tarus",    "Gemini",   "Cancer",
                                                     "Leo",         "Virgo",    "Libra",    "Scorpio",
                                                     "Sagittarius", "Capicorn", "Aquarius", "Pisces"};

constexpr std::array<COLORREF, 11> kBodyColors = {
    RGB(255, 255, 0),   // Sun
    RGB(255, 0, 0),     // Mercury
    RGB(0, 255, 0),     // Venus
    RGB(0, 0, 255),     // Earth
    RGB(200, 40, 40),   // Mars
    RGB(255, 160, 80),  // Jupiter
    RGB(255, 255, 128), // Saturn
    RGB(160, 120, 120), // Uranus
    RGB(128, 128, 255), // Neptune
    RGB(20, 20, 200),   // Pluto
    RGB(255, 255, 255), // Moon
};

// Largest magnitude that still splits into int degrees with room to spare.
constexpr double kLargestAngle = 1.0e9;

CString TwoDigits(int n)
{
    CString s;
    s.Format(n < 10 ? "0%d" : "%d", n);
    return s;
}

} // namespace

CString CAstroEngine::FormatAngle(double value, int style)
{
    if (style < 0 || style > 2)
        return CString();
    const double v = std::fabs(value);
    if (!std::isfinite(v) || v >= kLargestAngle)
        return CString();

    // Round to tenths of a second first, then carry into minutes and degrees.
    const long long nTenths = std::llround(v * 36000.0);
    const int nDeg = static_cast<int>(nTenths / 36000);
    const int nMin = static_cast<int>(nTenths / 600 % 60);
    const int nSecTenths = static_cast<int>(nTenths % 600);

    CString strDeg;
    if (style == 0)
        strDeg.Format(nDeg < 10 ? "00%d" : (nDeg < 100 ? "0%d" : "%d"), nDeg);
    else
        strDeg = TwoDigits(nDeg);
    const CString strMin = TwoDigits(nMin);
    CString strSec;
    strSec.Format(nSecTenths < 100 ? "0%d.%d" : "%d.%d", nSecTenths / 10, nSecTenths % 10);

    CString strResult;
    if (style == 0)
        strResult.Format("%s%s %s' %s\"", strDeg, kDegreeSign, strMin, strSec);
    else if (style == 1)
        strResult.Format("%s %s%s %s' %s\"", value > 0 ? "+" : "- ", strDeg, kDegreeSign, strMin, strSec);
    else
        strResult.Format("%sh %sm %ss", strDeg, strMin, strSec);
    return strResult;
}

CString CAstroEngine::FormatDateTime(int year, int month, int day, int hour, int minute, double second, int style,
                                     int dstMark)
{
    if (style != 0 && style != 1)
        return CString();

    const char* pszMark = dstMark == 1 ? "*" : "";
    CString strYear;
    strYear.Format("%4d %s", year < 0 ? -year : year, year < 0 ? "BC" : "AD");

    const char* pszAmPm = "AM";
    if (style == 0) {
        if (hour >= 12) {
            pszAmPm = "PM";
            hour -= 12;
        }
        if (hour == 0)
            hour = 12;
    }
    // Seconds are shown truncated; a non-finite or out-of-range value shows as 00.
    const int nSecond = (std::isfinite(second) && second >= 0.0 && second < 60.0) ? static_cast<int>(second) : 0;

    CString strResult;
    if (style == 0)
        strResult.Format("%s/%s/%s  %s:%s:%s %s%s", TwoDigits(month), TwoDigits(day), strYear, TwoDigits(hour),
                         TwoDigits(minute), TwoDigits(nSecond), pszAmPm, pszMark);
    else
        strResult.Format("%s.%s.%s  %s:%s:%s%s", TwoDigits(day), TwoDigits(month), strYear, TwoDigits(hour),
                         TwoDigits(minute), TwoDigits(nSecond), pszMark);
    return strResult;
}

void CAstroEngine::GetZodiacSign(double raHours, CString* pName, double* pDegrees)
{
    // A right ascension of exactly 24 hours (the closed upper end of the conversions) is 0 hours;
    // anything outside one day is brought into it.
    double ra = std::isfinite(raHours) ? std::fmod(raHours, 24.0) : 0.0;
    if (ra < 0.0)
        ra += 24.0;
    if (ra >= 24.0)
        ra = 0.0;
    const int i = static_cast<int>(ra / 2.0);
    *pName = LaGetStr(kZodiacKeys[static_cast<size_t>(i)]);
    *pDegrees = (ra - 2.0 * i) * 15.0;
}

COLORREF CAstroEngine::GetBodyColor(unsigned int body) { return body < kBodyColors.size() ? kBodyColors[body] : 0; }
