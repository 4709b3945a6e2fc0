#pragma once

/// The demo pane of the heliocentric mode: two buttons that ask the navigation pane for the inner-
/// and the outer-planet animation (WM_USER+102 to every descendant of the main window) and one
/// that opens the maker's online manual page, on a tiled background picture.

#include "platform/gdi/CBitmap.h"
#include "platform/ui/CFormView.h"
#include "controls/CShadedButton.h"

class CHelioInfoDlg : public CFormView {
    DECLARE_DYNCREATE(CHelioInfoDlg)

public:
    CHelioInfoDlg();
    ~CHelioInfoDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitialUpdate() override;
    virtual BOOL OnEraseBkgnd(CDC* pDC);

    afx_msg void OnInnerPlanetsDemo();
    afx_msg void OnOuterPlanetsDemo();
    afx_msg void OnSiderealDayDemo();
    afx_msg void OnOneMinuteDemo();
    afx_msg void OnOnlineManual();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    /// The address of the online manual page on the configured server, as the current language gives it.
    static CString ManualAddress();

    CBitmap* m_pBkBitmap = nullptr;
    CShadedButton m_btnInnerPlanets;
    CShadedButton m_btnOuterPlanets;
    CShadedButton m_btnSiderealDay;
    CShadedButton m_btnOneMinute;
    CShadedButton m_btnManual;
    CWnd* m_pMainWnd = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
};
