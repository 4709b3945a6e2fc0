#include "astro/CUsageCodec.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

// The 64 digit characters, value 0 first; all printable, codes of 48 and more, and safe in a
// settings file and an HTTP header.
constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_~";
static_assert(kDigits.size() == 64);

constexpr int kTextLength = 22;
constexpr int kShortestText = 17;

int DigitOf(char ch)
{
    const auto pos = kDigits.find(ch);
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

// Seconds from 2005-01-01 00:00:00 local time to tNow, daylight saving as the system decides.
long long SecondsSinceEpoch(std::time_t tNow)
{
    std::tm epoch{};
    epoch.tm_year = 2005 - 1900;
    epoch.tm_mon = 0;
    epoch.tm_mday = 1;
    epoch.tm_isdst = -1;
    const std::time_t tEpoch = std::mktime(&epoch);
    return static_cast<long long>(std::difftime(tNow, tEpoch));
}

} // namespace

CUsageCodec::CUsageCodec() { std::srand(static_cast<unsigned>(std::time(nullptr))); }

CUsageCodec::~CUsageCodec() = default;

CString CUsageCodec::DigitChar(int nValue)
{
    if (nValue < 0 || nValue >= 64)
        return CString();
    return CString(kDigits[static_cast<size_t>(nValue)]);
}

CString CUsageCodec::NumberText(int nValue, int nWidth)
{
    // A negative value has no digits of its own; it reads back as 0 like an oversized one.
    CString strDigits;
    if (nValue >= 0 && nValue < (1 << 24)) {
        int nCount = 1;
        if (nValue >= 262144)
            nCount = 4;
        else if (nValue >= 4096)
            nCount = 3;
        else if (nValue >= 64)
            nCount = 2;
        for (int k = nCount - 1; k >= 0; --k)
            strDigits += DigitChar((nValue >> (6 * k)) % 64);
    }
    while (strDigits.GetLength() < nWidth)
        strDigits = DigitChar(0) + strDigits;
    return strDigits;
}

int CUsageCodec::DigitValue(CString strDigits)
{
    int nValue = 0;
    int nPrevious = 0;
    for (char ch : strDigits.View()) {
        int nDigit = DigitOf(ch);
        if (nDigit < 0)
            nDigit = nPrevious;
        // Unsigned arithmetic: a long run wraps instead of overflowing.
        nValue = static_cast<int>(static_cast<unsigned>(nValue) * 64u + static_cast<unsigned>(nDigit));
        nPrevious = nDigit;
    }
    return nValue;
}

CString CUsageCodec::CheckDigits(CString strText)
{
    int nSum = 0;
    for (char ch : strText.View())
        nSum += static_cast<unsigned char>(ch) - 48;
    return NumberText(nSum, 3);
}

void CUsageCodec::PackCounters(CUsageRecord& record)
{
    // Counters saturate at their limits, so that no field grows and shifts the ones behind it.
    const auto tens = [](int nSeconds) { return std::clamp(nSeconds, 0, kMaxModeSeconds) / 10; };
    const int nStarts = std::clamp(record.m_nStartCount, 0, kMaxStartCount);
    const int nVersion = std::clamp(record.m_nDataVersion, 0, 4095);
    record.m_strPacked = NumberText(nVersion, 2) + NumberText(nStarts + 800, 2) +
                         NumberText(tens(record.m_nHelioSeconds), 3) + NumberText(tens(record.m_nGeoSeconds), 3) +
                         NumberText(tens(record.m_nHoriSeconds), 3);
    record.m_strCounters = record.m_strPacked;
}

void CUsageCodec::Encode(CUsageRecord& record)
{
    PackCounters(record);
    const CString strBody = record.m_strInstallId + record.m_strPacked + record.m_strSpare;
    record.m_strText = strBody + CheckDigits(strBody);
    record.m_nTextLength = record.m_strText.GetLength();
}

void CUsageCodec::Decode(CString strText, CUsageRecord& record)
{
    record.m_bValid = 0;
    const int nLength = strText.GetLength();
    if (nLength < kShortestText || nLength > kTextLength)
        return;
    for (char ch : strText.View())
        if (DigitOf(ch) < 0)
            return;

    record.m_bValid = 1;
    record.m_strInstallDate = strText.Left(4);
    record.m_strInstallId = strText.Left(6);
    const CString strPacked = strText.Mid(6, 13);
    const auto field = [&](int nFirst, int nCount) {
        return DigitValue(strPacked.Mid(std::min(nFirst, strPacked.GetLength()), nCount));
    };
    record.m_nDataVersion = field(0, 2);
    // Damaged digits could give a negative count; a count is never below 0.
    record.m_nStartCount = std::max(field(2, 2) - 800, 0);
    record.m_nHelioSeconds = field(4, 3) * 10;
    record.m_nGeoSeconds = field(7, 3) * 10;
    record.m_nHoriSeconds = field(10, 3) * 10;
}

CString CUsageCodec::NewInstallId() { return NewInstallId(std::time(nullptr)); }

CString CUsageCodec::NewInstallId(std::time_t tNow)
{
    const long long nQuarterMinutes = SecondsSinceEpoch(tNow) / 15;
    // Out of range (before the epoch, or 2^24 quarter-minutes and later) gives four zero digits.
    const int nTime = (nQuarterMinutes < 0 || nQuarterMinutes >= (1 << 24)) ? -1 : static_cast<int>(nQuarterMinutes);
    std::tm local{};
    localtime_r(&tNow, &local);
    const int nRandom = std::rand() % 4000 + local.tm_sec % 60;
    return NumberText(nTime, 4) + NumberText(nRandom, 2);
}
