/*
 * Decides from stored settings whether to ask the server for the newest version, does so, and
 * stores the answer. Start hands a parameter block to UpdateCheckThread, which calls Run; Run
 * passes through IsDue, BuildRequest, the web request and ParseReply. The profile store carries
 * the state from one check to the next, and the up-to-date flag in g_ProgramState is set last,
 * after the settings are written. The dedication download follows a due check, and on the worker
 * it also waits until the callback has run.
 */
#include "online/CUpdateCheck.h"

#include "astro/CProgramState.h"
#include "online/CDedicationDownload.h"
#include "online/CWebRequest.h"
#include "online/OnlineSettings.h"
#include "online/OnlineWorkers.h"
#include "platform/core/COleDateTimeSpan.h"
#include "platform/sys/CProfileBatch.h"
#include "platform/sys/CProfileStore.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

void SetUpToDate(int nValue)
{
    // The start-up sequence reads the flag on the UI thread while this worker may still run.
    std::atomic_ref<int>(g_ProgramState.m_bUpToDate).store(nValue);
}

// Dropping CR and LF keeps a value from ending its header line and starting another. The unsigned
// cast keeps bytes from 0x80 up, which a signed char would make negative.
CString WithoutControls(const CString& strText)
{
    CString clean;
    for (const char ch : strText.Str())
        if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F)
            clean += ch;
    return clean;
}

// Does not check the length: pos + count must lie within s, which ParseNextCheck ensures by
// testing for 19 characters first.
bool IsDigits(const std::string& s, std::size_t pos, std::size_t count)
{
    for (std::size_t i = pos; i < pos + count; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

} // namespace

CString CUpdateCheck::FormatNextCheck(const COleDateTime& when)
{
    CString text;
    text.Format("%04d-%02d-%02d %02d:%02d:%02d", when.GetYear(), when.GetMonth(), when.GetDay(), when.GetHour(),
                when.GetMinute(), when.GetSecond());
    return text;
}

COleDateTime CUpdateCheck::ParseNextCheck(const CString& strText)
{
    const std::string& s = strText.Str();
    COleDateTime when;
    if (s.size() != 19 || !IsDigits(s, 0, 4) || s[4] != '-' || !IsDigits(s, 5, 2) || s[7] != '-' ||
        !IsDigits(s, 8, 2) || s[10] != ' ' || !IsDigits(s, 11, 2) || s[13] != ':' || !IsDigits(s, 14, 2) ||
        s[16] != ':' || !IsDigits(s, 17, 2)) {
        when.SetStatus(COleDateTime::invalid);
        return when;
    }
    // The pattern admits numbers out of range, such as month 13; they are left to SetDateTime, and
    // IsDue looks at the resulting status.
    const auto num = [&](std::size_t pos, std::size_t n) { return std::atoi(s.substr(pos, n).c_str()); };
    when.SetDateTime(num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2));
    return when;
}

// Each marker is searched for on its own, so a missing one leaves its default. For "xVersion:0261"
// the marker is at 1, the four characters from 9 are "0261", and the newest version is 261.
CUpdateReply CUpdateCheck::ParseReply(const CString& strReply)
{
    CUpdateReply parsed;
    // The version stands after the reply's first character.
    if (const int nVersion = strReply.Find("Version:"); nVersion > 0)
        parsed.m_nNewest = std::atoi(strReply.Mid(nVersion + 8, 4));
    if (const int nCountry = strReply.Find("Country=*"); nCountry >= 0)
        parsed.m_strCountry = strReply.Mid(nCountry + 9, 2);
    if (const int nCampaign = strReply.Find("Campain=*"); nCampaign >= 0)
        parsed.m_nCampaign = std::atoi(strReply.Mid(nCampaign + 9, 3));
    // atoi gives 0 for text without a number, so an unreadable campaign becomes 100 as well.
    if (parsed.m_nCampaign == 0)
        parsed.m_nCampaign = 100;
    return parsed;
}

BOOL CUpdateCheck::IsDue(const CString& strNextCheck, const CString& strInstalledVersion, const CString& strVersion,
                         int nForce, const COleDateTime& now)
{
    if (nForce == 1 || strNextCheck.IsEmpty())
        return TRUE;
    // The texts are compared as numbers: an empty installed version counts as 0, so "0260" makes
    // the check due.
    if (std::atoi(strInstalledVersion) < std::atoi(strVersion))
        return TRUE;
    const COleDateTime next = ParseNextCheck(strNextCheck);
    if (next.GetStatus() != COleDateTime::valid)
        return TRUE; // a damaged time must not stop the checks for good
    // A stored time equal to now is not yet due.
    return next < now;
}

CString CUpdateCheck::BuildRequest(const CString& strHost, const CString& strRefererHost, const CString& strUsage)
{
    CString request;
    request.Format("GET %s HTTP/1.1\r\nAccept: */*\r\nReferer: http://%s/%s\r\nAccept-Language: en-us\r\n"
                   "User-Agent: Razarevuzov\r\nHost: %s\r\n\r\n",
                   "/versioncheck/versioncheck.php", static_cast<LPCTSTR>(WithoutControls(strRefererHost)),
                   static_cast<LPCTSTR>(WithoutControls(strUsage)), static_cast<LPCTSTR>(strHost));
    return request;
}

BOOL CUpdateCheck::Run(const CString& strVersion, const CString& strUsage, int nForce, const COleDateTime& now,
                       BOOL bDedications)
{
    // Readers see "up to date" while the exchange is still running.
    SetUpToDate(1);
    CProfileStore& profile = AfxGetProfileStore();
    const CString installed = profile.GetProfileString("Installed", "Version", "");
    const CString nextCheck = profile.GetProfileString("Update", "NextCheck", "");
    const BOOL bDue = IsDue(nextCheck, installed, strVersion, nForce, now);
    // An exchange's results and the version go to the settings file in one change.
    std::optional<CProfileBatch> batch;
    if (bDue) {
        CWebRequest request;
        const CString host = GetServerHost();
        request.SetRequest(BuildRequest(host, GetRefererHost(), strUsage));
        request.Execute(host, GetServerPort());
        const CString reply = request.GetBody();
        const CUpdateReply parsed = ParseReply(reply);
        // Opened only after the exchange, so the batch is not held during the network wait.
        batch.emplace(profile);
        // Without a version in the reply the earlier status stays. With "0260" running, a reply of
        // 261 stores "1" and one of 260 stores "0".
        if (parsed.m_nNewest)
            profile.WriteProfileString("Update", "Status", *parsed.m_nNewest > std::atoi(strVersion) ? "1" : "0");
        // Moved on after a failed exchange too, so the next regular try comes 22 hours later:
        // 10:00 today gives 08:00 tomorrow.
        profile.WriteProfileString("Update", "NextCheck",
                                   FormatNextCheck(now + COleDateTimeSpan(0, kCheckIntervalHours, 0, 0)));
        // A failed exchange says nothing about country and campaign: keep what is stored.
        if (!reply.IsEmpty()) {
            // Read before the new campaign overwrites it, since the comparison below needs the old
            // value.
            const int storedCampaign = static_cast<int>(profile.GetProfileInt("Installed", "ABID", 0));
            profile.WriteProfileString("Installed", "Country", parsed.m_strCountry);
            profile.WriteProfileInt("Installed", "ABID", parsed.m_nCampaign);
            if (parsed.m_nCampaign != storedCampaign)
                profile.WriteProfileString("Installed", "NBFD", "");
        }
    }
    const CString status = profile.GetProfileString("Update", "Status", "");
    profile.WriteProfileString("Installed", "Version", strVersion);
    batch.reset(); // written (or kept) before the check counts as done
    // Only a stored "0" gives 1; an empty status gives 0 just as "1" does.
    SetUpToDate(status == "0" ? 1 : 0);
    if (bDue && bDedications) {
        CDedicationDownload download;
        download.Download();
    }
    return bDue;
}

DWORD WINAPI CUpdateCheck::UpdateCheckThread(LPVOID pParameter)
{
    const std::unique_ptr<CUpdateCheckParam> param(static_cast<CUpdateCheckParam*>(pParameter));
    // FALSE holds the download back, so that the callback need not wait for it.
    const BOOL bDue = Run(param->m_strVersion, param->m_strUsage, param->m_nForce, COleDateTime::GetCurrentTime(),
                          FALSE);
    if (param->m_fnChecked)
        param->m_fnChecked();
    if (bDue) {
        CDedicationDownload download;
        download.Download();
    }
    return 0;
}

void CUpdateCheck::Start(CString strVersion, CString strUsage, int nForce, std::function<void()> fnChecked)
{
    auto* pParam = new CUpdateCheckParam{strVersion, nForce, strUsage, std::move(fnChecked)};
    // Once the worker has started it owns pParam and may already have freed it, so only the
    // failure branch may touch it. There the callback runs on the calling thread.
    if (!StartOnlineWorker(UpdateCheckThread, pParam)) {
        if (pParam->m_fnChecked)
            pParam->m_fnChecked();
        delete pParam;
    }
}
