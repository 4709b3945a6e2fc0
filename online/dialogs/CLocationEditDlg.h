#pragma once

/// The location editor: the left half edits the slots of the location table (name, longitude,
/// latitude, time zone, daylight-saving country) and stores them in profile section "Locations";
/// the right half downloads the user's online location list, shows the details of one online
/// location, changes the stored login and opens four pages of the maker's web site. The caller
/// fills the slot arrays (FillFromSkyState does it from the location table), runs the dialog and
/// reloads the location table after any result but 0.

#include "controls/CShadedButton.h"
#include "platform/core/CArray.h"
#include "platform/core/CStringArray.h"
#include "platform/gdi/CBrush.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CListBox.h"

class CSkyState;

class CLocationEditDlg : public CDialog {
public:
    static constexpr int kMaxName = 30;
    static constexpr int kMaxTimeZone = 5;

    explicit CLocationEditDlg(CWnd* pParent = nullptr);
    ~CLocationEditDlg() override;

    /// Fills the slot arrays from a location table (longitude positive west, latitude positive north).
    void FillFromSkyState(const CSkyState& sky);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    /// Refills the list of online locations from the location table, reloaded first.
    void FillOnlineList();
    /// The work of "Download / Sync. locations".
    void DownloadLocations();
    /// The address of one of the maker's pages on the configured server.
    static CString WebAddress(const char* pszPath);

    afx_msg void OnSelchangeLocationList();
    afx_msg void OnKillfocusName();
    afx_msg void OnKillfocusLongitude();
    afx_msg void OnKillfocusLatitude();
    afx_msg void OnKillfocusTimeZone();
    afx_msg void OnKillfocusEastWest();
    afx_msg void OnKillfocusNorthSouth();
    afx_msg void OnKillfocusDlsList();
    afx_msg void OnSelchangeDlsList();
    afx_msg void OnSelchangeOnlineList();
    afx_msg void OnSaveAndExit();
    afx_msg void OnDownload();
    afx_msg void OnChangeLogin();
    afx_msg void OnLocationManual();
    afx_msg void OnSignUp();
    afx_msg void OnEditLocations();
    afx_msg void OnSearchManual();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    CStringArray m_astrLocName;
    CStringArray m_astrLongitude;
    CStringArray m_astrLatitude;
    CStringArray m_astrTimeZone;
    CStringArray m_astrDlsCountry;
    CWordArray m_awEastWest;
    CWordArray m_awNorthSouth;
    CWordArray m_awDlsId;
    CWordArray m_awLocDlsId;
    CShadedButton m_btnSaveAndExit;
    CShadedButton m_btnEditorManual;
    CShadedButton m_btnSignUp;
    CShadedButton m_btnEditLocations;
    CShadedButton m_btnDownload;
    CShadedButton m_btnChangeLogin;
    CShadedButton m_btnSearchManual;
    CListBox m_lbOnline;
    CListBox m_lbDlsCountry;
    CListBox m_lbEastWest;
    CListBox m_lbLocation;
    CListBox m_lbNorthSouth;
    CString m_strLatitude;
    CString m_strName;
    CString m_strLongitude;
    CString m_strTimeZone;
    CString m_strStatus;
    CString m_strOnlineDls;
    CString m_strOnlineLongitude;
    CString m_strOnlineLatitude;
    CString m_strOnlineTimeZone;

protected:
    DECLARE_MESSAGE_MAP()

private:
    /// The selected slot, or -1 when none is.
    int SelectedSlot() const;
    /// Stores every field of the left half into the selected slot.
    void StoreFields();
    /// The first slot whose numbers are out of range, or -1.
    int FindInvalidSlot() const;
    void FillLocationList(int nSelect);
    void ShowStatus(const CString& strStatus);
    /// Runs the login dialog: TRUE with the texts when a storable login was confirmed.
    BOOL AskLogin(CString& strUser, CString& strPassword);
    void OpenPage(const char* pszPath);

    CBrush m_brLabel;
    CBrush m_brWhite;
    CBrush m_brBlack;
    bool m_bDownloading = false; ///< a download waits for its exchange
};

/// An empty companion object of the editor.
class CLocationEditStub : public CObject {
public:
    CLocationEditStub() = default;
    ~CLocationEditStub() override = default;
};
