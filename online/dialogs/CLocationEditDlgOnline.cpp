// The right half of the location editor: the online list and its details, the download, the
// login and the web pages.

#include "online/dialogs/CLocationEditDlg.h"

#include "astro/CAstroEngine.h"
#include "astro/CSkyState.h"
#include "online/CLocationDownload.h"
#include "online/CSettingsStore.h"
#include "online/OnlineSettings.h"
#include "online/dialogs/DialogExchange.h"
#include "online/dialogs/CLoginDlg.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/ui/OpenAddress.h"
#include "res/ResourceIds.h"

namespace {

// The online list begins at slot 4, so slots 0 to 3 get no row in it.
constexpr int kFirstOnlineSlot = 4;
constexpr char kDegree[] = "\xC2\xB0";

// Reached in two ways: as the last callback of the download and after a failed SaveLogin in
// OnChangeLogin.
void SayLoginNotKept(CWnd* pOwner)
{
    pOwner->MessageBox(LaGetStr("Your login could not be kept, as this desktop offers no keyring (secret service). You "
                                "will be asked for it again next time."),
                       nullptr, MB_ICONWARNING | MB_OK);
}

} // namespace

void CLocationEditDlg::FillOnlineList()
{
    CAstroEngine engine;
    // The rows below and the details in OnSelchangeOnlineList both read g_SkyState, so the reload
    // has to come first.
    engine.LoadLocations(g_SkyState);
    m_lbOnline.ResetContent();
    // Every named slot gets a row, and each row keeps its slot number, so an "Empty" slot hides
    // nothing behind it.
    for (int s = kFirstOnlineSlot; s < kLocationSlots; ++s) {
        const CString& strName = g_SkyState.m_strLocName[s];
        if (strName == "Empty")
            continue;
        // At an explicit position, which the list's sorted style leaves in slot order.
        const int nRow = m_lbOnline.InsertString(m_lbOnline.GetCount(),
                                                 g_SkyState.m_nLocOnline[s] == 1 ? "*" + strName : strName);
        // A negative row means the insert failed, and there is then no row to carry a slot number.
        if (nRow >= 0)
            m_lbOnline.SetItemData(nRow, static_cast<DWORD_PTR>(s));
    }
    if (m_lbOnline.GetCount() > 0) {
        // Setting the selection from code sends no selection-change notification, so the handler
        // is called by hand to fill the details.
        m_lbOnline.SetCurSel(0);
        OnSelchangeOnlineList();
    }
}

void CLocationEditDlg::OnSelchangeOnlineList()
{
    // Reads the controls into the members first, since the UpdateData(FALSE) at the end writes the
    // members back and would otherwise overwrite text typed meanwhile.
    UpdateData(TRUE);
    const int nRow = m_lbOnline.GetCurSel();
    if (nRow < 0)
        return;
    // The slot comes from the row's data, not from its position: with slot 5 "Empty", row 0 is
    // slot 4 but row 1 is slot 6.
    const int k = static_cast<int>(m_lbOnline.GetItemData(nRow));
    if (k < 0 || k >= kLocationSlots)
        return;
    CString text;
    // Longitude 0 is West, as the left half has it.
    const double dLongitude = g_SkyState.m_dLocLongitude[k];
    // Longitudes count positive to the west and are shown without a sign: -13.4 becomes "13.4000"
    // with East, 13.4 the same number with West.
    const bool bWest = dLongitude >= 0.0;
    text.Format("%s: %0.4f%s %s ", static_cast<LPCTSTR>(LaGetStr("Geo Longitude")), bWest ? dLongitude : -dLongitude,
                kDegree, static_cast<LPCTSTR>(LaGetStr(bWest ? "West" : "East")));
    m_strOnlineLongitude = text;
    const double dLatitude = g_SkyState.m_dLocLatitude[k];
    const bool bSouth = dLatitude < 0.0;
    text.Format("%s: %0.4f%s %s ", static_cast<LPCTSTR>(LaGetStr("Geo Latitude")), bSouth ? -dLatitude : dLatitude,
                kDegree, static_cast<LPCTSTR>(LaGetStr(bSouth ? "South" : "North")));
    m_strOnlineLatitude = text;
    text.Format("%s: %0.1f %s", static_cast<LPCTSTR>(LaGetStr("Timezone")), g_SkyState.m_dLocTimeZone[k],
                static_cast<LPCTSTR>(LaGetStr("Hours to UT")));
    m_strOnlineTimeZone = text;
    m_strOnlineDls.Empty();
    // m_awDlsId and m_astrDlsCountry run in parallel, so the index of the matching id also finds
    // the country. An id without a match leaves the line empty.
    for (INT_PTR i = 0; i < m_awDlsId.GetSize(); ++i)
        if (m_awDlsId[i] == static_cast<WORD>(g_SkyState.m_nLocDlsId[k])) {
            m_strOnlineDls = "DLS of " + m_astrDlsCountry[i];
            break;
        }
    UpdateData(FALSE);
}

void CLocationEditDlg::ShowStatus(const CString& strStatus)
{
    // Only the status line: the fields may hold an edit not yet stored.
    if (!::IsWindow(m_hWnd))
        return;
    m_strStatus = strStatus;
    SetDlgItemText(IDC_LOC_STATUS, m_strStatus);
}

// The two output strings are written only on the TRUE path. A cancelled dialog and an empty user
// name both end quietly; other unusable input gets a message first.
BOOL CLocationEditDlg::AskLogin(CString& strUser, CString& strPassword)
{
    CLoginDlg dlg(this);
    if (dlg.DoModal() != IDOK || dlg.m_strUser.IsEmpty())
        return FALSE;
    if (!dlg.IsStorable()) {
        MessageBox(LaGetStr("The login was not stored: the e-mail address needs an \"@\" and the password 1 to "
                            "15 characters."));
        return FALSE;
    }
    strUser = dlg.m_strUser;
    strPassword = dlg.m_strPassword;
    return TRUE;
}

void CLocationEditDlg::DownloadLocations()
{
    // The window keeps dispatching while the exchange waits, so a second command may arrive.
    if (m_bDownloading)
        return;
    m_bDownloading = true;
    // Clears the flag on every way out of the function, an exception included; otherwise one
    // failed download would block all later ones.
    struct CClearFlag {
        bool& b;
        ~CClearFlag() { b = false; }
    } clear{m_bDownloading};
    CSettingsStore store;
    // The download gets its user interface through these callbacks: asking for a login, showing
    // progress, running the exchange while messages are dispatched, and telling that the login was
    // not kept.
    const auto outcome = CLocationDownload::Download(
        store, [this](CString& strUser, CString& strPassword) { return AskLogin(strUser, strPassword); },
        [this](const CString& strStatus) { ShowStatus(strStatus); },
        [this](const std::function<void()>& fnExchange) { RunDialogExchange(this, fnExchange); },
        [this] { SayLoginNotKept(this); });
    // The dialog may have been closed while the exchange was waiting, so the window is tested
    // again before its list is touched.
    if (outcome == CLocationDownload::Updated && ::IsWindow(m_hWnd))
        FillOnlineList();
}

void CLocationEditDlg::OnDownload() { DownloadLocations(); }

void CLocationEditDlg::OnChangeLogin()
{
    CString strUser, strPassword;
    // A cancelled or refused login short-circuits here, so the stored one stays as it was.
    if (AskLogin(strUser, strPassword) && !CSettingsStore().SaveLogin(strUser, strPassword))
        SayLoginNotKept(this);
}

// Host and path are joined without a separator, so pszPath must begin with a slash.
CString CLocationEditDlg::WebAddress(const char* pszPath) { return "http://" + GetServerHost() + pszPath; }

void CLocationEditDlg::OpenPage(const char* pszPath) { OpenAddressOrSay(this, WebAddress(pszPath)); }

void CLocationEditDlg::OnLocationManual() { OpenPage("/EN/manual_location.php"); }
void CLocationEditDlg::OnSignUp() { OpenPage("/html/registration.php"); }
void CLocationEditDlg::OnEditLocations() { OpenPage("/html/editlocation.php"); }
void CLocationEditDlg::OnSearchManual() { OpenPage("/html/locsearchmanual.php"); }
