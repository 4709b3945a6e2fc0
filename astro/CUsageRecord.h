#pragma once

/// The usage record of one installation: install id, start count, seconds spent in each of the
/// three sky modes and the data version, with the 22-character text that CUsageCodec makes of it.

#include "platform/core/CString.h"

struct CUsageRecord {
    /// The encoded text, 22 characters when complete; written only by CUsageCodec::Encode.
    CString m_strText;
    /// Appended to the body by the encoder; never set, so always empty.
    CString m_strSpare;
    /// The 13 packed counter characters, rebuilt at every encoding (same text as m_strPacked).
    CString m_strCounters;
    /// The 13 packed counter characters, rebuilt at every encoding.
    CString m_strPacked;
    /// 6 characters: made by CUsageCodec::NewInstallId, taken back from a text by Decode.
    CString m_strInstallId;
    /// Seconds in the heliocentric mode (view mode 1).
    int m_nHelioSeconds = 0;
    /// Seconds in the geocentric mode (view mode 2).
    int m_nGeoSeconds = 0;
    /// Seconds in the horizontal mode (view mode 3).
    int m_nHoriSeconds = 0;
    /// Starts of this installation.
    int m_nStartCount = 0;
    /// Data version under which the text was written.
    int m_nDataVersion = 0;
    /// Length of m_strText after the last encoding.
    int m_nTextLength = 0;
    /// The install-time digits (first 4 characters) of the last decoded text.
    CString m_strInstallDate;
    /// 1 when the last decoding accepted its text.
    int m_bValid = 0;
};
