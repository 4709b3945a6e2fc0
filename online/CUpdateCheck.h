#pragma once

/// The update check with the usage report. When a check is due (no "Update"/"NextCheck", a
/// malformed one, one earlier than now, a forced check, or an older "Installed"/"Version") one GET
/// of "/versioncheck/versioncheck.php" carries the usage-record text in its Referer line; the reply
/// may name the newest version ("Version:" after the first character), a country ("Country=*")
/// and a campaign ("Campain=*"). A due check then downloads the star dedications on the same
/// thread. A check whose exchange failed keeps the stored country and campaign values. Results
/// reach the caller through the settings and CProgramState::m_bUpToDate; a callback hears when
/// they are there.

#include "platform/core/CObject.h"
#include "platform/core/COleDateTime.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <functional>
#include <optional>

/// What Start hands to its worker thread; the thread owns its copy.
struct CUpdateCheckParam {
    CString m_strVersion;
    int m_nForce = 0;
    CString m_strUsage;
    std::function<void()> m_fnChecked;
};

/// What a reply to the check says.
struct CUpdateReply {
    std::optional<int> m_nNewest; ///< the newest version, when the reply names one
    CString m_strCountry = "00";
    int m_nCampaign = 100; ///< 100 when the reply names none (or 0)
};

class CUpdateCheck : public CObject {
public:
    /// Starts the check on an online worker (OnlineWorkers.h) with copies of the values and
    /// returns at once. The version text is the program's ("0260"); the usage text goes out as it
    /// is, without line breaks or other control characters; force 1 makes the check due. The
    /// callback, when given, runs on the worker once the check's results are stored (before the
    /// dedication download that follows a due check), or at once when no worker could start.
    void Start(CString strVersion, CString strUsage, int nForce, std::function<void()> fnChecked = nullptr);
    /// The worker: takes ownership of a CUpdateCheckParam made with new; returns 0.
    static DWORD WINAPI UpdateCheckThread(LPVOID pParameter);

    /// Hours from one regular check to the next.
    static constexpr int kCheckIntervalHours = 22;

    /// The whole check on the calling thread at the local time given; the dedication download runs
    /// afterwards when bDedications is TRUE and the check was due. Returns whether it was due.
    static BOOL Run(const CString& strVersion, const CString& strUsage, int nForce, const COleDateTime& now,
                    BOOL bDedications = TRUE);
    /// Whether a check is due by the stored values at the local time given.
    static BOOL IsDue(const CString& strNextCheck, const CString& strInstalledVersion, const CString& strVersion,
                      int nForce, const COleDateTime& now);
    /// The request text.
    static CString BuildRequest(const CString& strHost, const CString& strRefererHost, const CString& strUsage);
    /// "YYYY-MM-DD HH:MM:SS" of a local time, and its strict reading (invalid when malformed).
    static CString FormatNextCheck(const COleDateTime& when);
    static COleDateTime ParseNextCheck(const CString& strText);
    /// The server's reply (the body) read.
    static CUpdateReply ParseReply(const CString& strReply);
};
