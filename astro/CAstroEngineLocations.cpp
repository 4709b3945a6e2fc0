// The location loader: the user's own locations from the settings, the online locations from the
// enciphered location file, and the conversion of a UTF-8 name to 8-bit text.

#include "astro/CAstroEngine.h"

#include "crypto/CBlowfishCipher.h"
#include "crypto/DataKey.h"
#include "platform/core/Windows1252.h"
#include "platform/sys/CProfileStore.h"
#include "platform/sys/DataPaths.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kFileSize = 2048;
constexpr int kShortestFile = 2040;
constexpr int kRegistrySlots = 5;
constexpr int kFirstOnlineSlot = 4;
constexpr int kFieldCount = 10;
// Longest name part taken from a record, in bytes; a longer UTF-8 name falls back to field 1.
constexpr size_t kLongestName = 99;
constexpr int kCfbMode = 2;

constexpr const char* kLocationFile = "locdata.dat";

// Text to double as the C library's atof reads it in the C locale: leading blanks, an optional
// sign, the longest number at the start; nothing usable gives 0. Non-finite values give 0 too.
double ParseDouble(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    bool bNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        bNegative = text[i++] == '-';
    double value = 0.0;
    if (text.substr(i, 1) == "-" || text.substr(i, 1) == "+")
        return 0.0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return bNegative ? -value : value;
}

// Text to int as atoi reads it; values beyond int range are held at its ends.
int ParseInt(std::string_view text)
{
    const double value = std::trunc(ParseDouble(text));
    return static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// Place values outside the Earth's ranges are brought inside them.
double Longitude(double v) { return std::clamp(v, -180.0, 180.0); }
double Latitude(double v) { return std::clamp(v, -90.0, 90.0); }
double TimeZone(double v) { return std::clamp(v, -14.0, 14.0); }

// Cuts a UTF-8 text to at most nMax bytes without splitting a character.
std::string_view CutUtf8(std::string_view text, size_t nMax)
{
    if (text.size() <= nMax)
        return text;
    size_t n = nMax;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

// An 8-bit field of the file: UTF-8 when it is valid UTF-8, otherwise Windows-1252; cut to the
// longest name part.
CString EightBitField(std::string_view field)
{
    if (IsValidUtf8(field))
        return CString(CutUtf8(field, kLongestName));
    return CString::FromWindows1252(field.substr(0, kLongestName));
}

CString Latin1ToUtf8(const char* psz)
{
    std::string out;
    for (; *psz; ++psz) {
        const auto c = static_cast<unsigned char>(*psz);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return CString(std::move(out));
}

// Splits a record (the text after "*|" through the "|" of "|**") into its ten fields.
std::array<std::string_view, kFieldCount> SplitFields(std::string_view record)
{
    std::array<std::string_view, kFieldCount> fields{};
    size_t nStart = 0;
    for (int k = 0; k < kFieldCount; ++k) {
        const size_t nBar = record.find('|', nStart);
        if (nBar == std::string_view::npos)
            break;
        fields[static_cast<size_t>(k)] = record.substr(nStart, nBar - nStart);
        nStart = nBar + 1;
    }
    return fields;
}

void ClearSlot(CSkyState& sky, int nSlot)
{
    sky.m_strLocName[nSlot].Empty();
    sky.m_dLocLongitude[nSlot] = 0.0;
    sky.m_dLocLatitude[nSlot] = 0.0;
    sky.m_dLocTimeZone[nSlot] = 0.0;
    sky.m_nLocDlsId[nSlot] = 0;
    sky.m_nLocOnline[nSlot] = 0;
}

void ReadRegistrySlots(CSkyState& sky)
{
    CProfileStore& store = AfxGetProfileStore();
    for (int nSlot = 0; nSlot < kRegistrySlots; ++nSlot) {
        CString strEntry;
        const auto text = [&](const char* pszFormat) {
            strEntry.Format(pszFormat, nSlot);
            return store.GetProfileString("Locations", strEntry, "");
        };
        sky.m_strLocName[nSlot] = text("location%d");
        sky.m_dLocLongitude[nSlot] = Longitude(ParseDouble(text("longitude%d").View()));
        sky.m_dLocLatitude[nSlot] = Latitude(ParseDouble(text("latitude%d").View()));
        sky.m_dLocTimeZone[nSlot] = TimeZone(ParseDouble(text("timezone%d").View()));
        strEntry.Format("DLSID%d", nSlot);
        sky.m_nLocDlsId[nSlot] = static_cast<int>(store.GetProfileInt("Locations", strEntry, 0));
        sky.m_nLocOnline[nSlot] = 0;
    }
}

// The plaintext of the location file, up to its first zero byte; empty when the file is absent,
// too short or cannot be deciphered.
std::string ReadLocationText()
{
    // Only the first kFileSize bytes count; a file far beyond that is no file of ours. A FIFO or
    // folder in its place is refused without waiting.
    constexpr std::size_t kMaxReadBytes = 1024 * 1024;
    std::string bytes;
    if (!ReadDataFile(GetUserDataPath(kLocationFile), kMaxReadBytes, bytes) ||
        bytes.size() < static_cast<std::size_t>(kShortestFile))
        return std::string();
    std::array<char, kFileSize> cipherText{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), cipherText.size()), cipherText.begin());

    std::array<char, kFileSize + 1> plainText{};
    try {
        const CString strKey = GetDataKey();
        CBlowfishCipher cipher(reinterpret_cast<const unsigned char*>(static_cast<LPCTSTR>(strKey)), strKey.GetLength(),
                               CipherBlock(0, 0));
        cipher.RestartChain();
        cipher.Decrypt(reinterpret_cast<const unsigned char*>(cipherText.data()),
                       reinterpret_cast<unsigned char*>(plainText.data()), kFileSize, kCfbMode);
    } catch (...) {
        // A data key of unusable length leaves the online slots empty.
        return std::string();
    }
    return std::string(plainText.data());
}

} // namespace

BYTE CAstroEngine::Utf8ToLatin1(const char* pszSource, char* pszDest)
{
    BYTE bLoss = 0;
    const std::string_view source(pszSource);
    size_t i = 0;
    size_t nOut = 0;
    while (i < source.size()) {
        const auto c = static_cast<unsigned char>(source[i]);
        if (c < 0x80) {
            pszDest[nOut++] = static_cast<char>(c);
            ++i;
            continue;
        }
        if (c >= 0xC0 && c <= 0xDF && i + 1 < source.size() &&
            (static_cast<unsigned char>(source[i + 1]) & 0xC0) == 0x80) {
            const unsigned nCode = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(source[i + 1]) & 0x3Fu);
            // Overlong forms (below 0x80) are not valid UTF-8.
            if (nCode > 0xFF || nCode < 0x80)
                bLoss = 1;
            pszDest[nOut++] = static_cast<char>(nCode & 0xFF);
            i += 2;
            continue;
        }
        // Longer sequences and broken bytes have no 8-bit form; the source end is never passed.
        bLoss = 1;
        pszDest[nOut++] = '?';
        i += 1;
        while (i < source.size() && (static_cast<unsigned char>(source[i]) & 0xC0) == 0x80)
            ++i;
    }
    pszDest[nOut] = '\0';
    return bLoss;
}

int CAstroEngine::ReadLocationRecords(std::string_view text, CSkyState& sky)
{
    const std::string_view view(text);
    int nSlot = kFirstOnlineSlot;
    size_t nRecordStart = std::string_view::npos;
    std::vector<char> latin1;
    for (size_t p = 0; p < view.size() && nSlot < kLocationSlots; ++p) {
        if (view.compare(p, 2, "*|") == 0)
            nRecordStart = p + 2;
        // An end mark without a start before it makes no record.
        if (view.compare(p, 3, "|**") != 0 || nRecordStart == std::string_view::npos || p < nRecordStart)
            continue;
        const auto fields = SplitFields(view.substr(nRecordStart, p + 1 - nRecordStart));
        nRecordStart = std::string_view::npos;

        CString strName = EightBitField(fields[1]);
        const std::string utf8Name(fields[2]);
        latin1.assign(utf8Name.size() + 1, '\0');
        if (utf8Name.size() <= kLongestName && Utf8ToLatin1(utf8Name.c_str(), latin1.data()) == 0)
            strName = Latin1ToUtf8(latin1.data());
        const CString strCountry = EightBitField(fields[3]);
        if (fields[4].empty())
            sky.m_strLocName[nSlot] = strName + ", " + strCountry;
        else
            sky.m_strLocName[nSlot] = strName + ", " + EightBitField(fields[4]) + ", " + strCountry;
        sky.m_dLocLongitude[nSlot] = Longitude(ParseDouble(fields[5]) * -1.0);
        sky.m_dLocLatitude[nSlot] = Latitude(ParseDouble(fields[6]));
        sky.m_dLocTimeZone[nSlot] = TimeZone(ParseDouble(fields[7]));
        sky.m_nLocDlsId[nSlot] = ParseInt(fields[8]);
        sky.m_nLocOnline[nSlot] = ParseInt(fields[9]);
        ++nSlot;
    }
    return nSlot - kFirstOnlineSlot;
}

void CAstroEngine::LoadLocations(CSkyState* pSky)
{
    CSkyState& sky = *pSky;
    const int nCitySel = static_cast<int>(AfxGetProfileStore().GetProfileInt("Preferences", "CITYSEL", 0));
    // The users index the table with it: a stored value outside the table selects slot 0.
    sky.m_nCitySel = (nCitySel >= 0 && nCitySel < kLocationSlots) ? nCitySel : 0;

    ReadRegistrySlots(sky);
    // Every load shows the file as it is now: online slots of an earlier load do not linger.
    for (int nSlot = kRegistrySlots; nSlot < kLocationSlots; ++nSlot)
        ClearSlot(sky, nSlot);

    ReadLocationRecords(ReadLocationText(), sky);

    for (int n = kFirstOnlineSlot; n < kLocationSlots; ++n) {
        if (!sky.m_strLocName[n].IsEmpty())
            continue;
        sky.m_strLocName[n] = "Empty";
        sky.m_dLocLongitude[n] = 0.0;
        sky.m_dLocLatitude[n] = 0.0;
        sky.m_dLocTimeZone[n] = 0.0;
        sky.m_nLocDlsId[n] = 0;
    }
}
