#pragma once

/// Turns a CUsageRecord into its 22-character text of base-64 digits and back. The text is
/// install id (6 digits), data version (2), start count + 800 (2), the three mode times in tens
/// of seconds (3 each) and a 3-digit check. The codec touches neither the settings nor the network.
/// Its constructor seeds the C runtime's random generator, once for the whole program.

#include "astro/CUsageRecord.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

#include <ctime>

class CUsageCodec : public CObject {
public:
    /// Seeds rand() with the current time.
    CUsageCodec();
    ~CUsageCodec() override;

    /// Rebuilds the packed counters and the text from the install id and the numbers.
    void Encode(CUsageRecord& record);
    /// Fills the install id and the numbers from a text. A text of 16 characters or fewer, one
    /// longer than 22 characters or one holding a character outside the digit set is rejected:
    /// the record keeps its values and m_bValid becomes 0.
    void Decode(CString strText, CUsageRecord& record);
    /// A new 6-character install id for the current moment.
    CString NewInstallId();
    /// The install id for the moment tNow (seconds of the C clock), with rand() for its random part.
    CString NewInstallId(std::time_t tNow);
    /// Sets the packed counters of the record.
    void PackCounters(CUsageRecord& record);
    /// The 3-digit check of a text: the sum of (character code - 48).
    CString CheckDigits(CString strText);
    /// nValue as base-64 digits, padded with zero digits to nWidth; never cut. A value of 2^24 or
    /// more gives no digits, a negative value counts as 0.
    CString NumberText(int nValue, int nWidth);
    /// The one-character text of a digit value 0 to 63; empty for any other value.
    CString DigitChar(int nValue);
    /// The value of a run of digits; a character outside the set counts as the digit before it.
    int DigitValue(CString strDigits);

    /// Largest mode time in seconds and largest start count that keep every field in place.
    static constexpr int kMaxModeSeconds = 2621439;
    static constexpr int kMaxStartCount = 3295;
};
