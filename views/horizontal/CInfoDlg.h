#pragma once

/// The demo pane of the horizontal mode: three demo animations, started in the navigation pane by
/// WM_USER+100, and three buttons that open the maker's group page, the sign-up page of the online
/// locations and an invitation mail.

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/ui/CFormView.h"
#include "controls/CShadedButton.h"

class CInfoDlg : public CFormView {
    DECLARE_DYNCREATE(CInfoDlg)

public:
    CInfoDlg();
    ~CInfoDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitialUpdate() override;
    virtual BOOL OnEraseBkgnd(CDC* pDC);

    afx_msg void OnDemoNoon();
    afx_msg void OnDemoMidnight();
    afx_msg void OnDemoSiderealDay();
    afx_msg void OnFacebookGroup();
    afx_msg void OnSearchLocationsOnline();
    afx_msg void OnInviteFriend();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    /// A page of the maker's web site: "http://" + the configured server host + path.
    static CString PageAddress(const char* path);
    /// The invitation mail: translated subject and body, the download link from the configured
    /// host, every character outside a safe set percent-encoded.
    static CString InvitationAddress();

    CShadedButton m_Buttons[6];
    CWnd* m_pMainFrame = nullptr;
    CBitmap* m_pBackground = nullptr;
    CBrush m_brBackground;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void Demo(WPARAM hour, LPARAM step);
    /// Opens an address, telling the user when nothing could; the web-page flag is set only when it
    /// really opened.
    void Open(const CString& address);
};
