#pragma once

/// What the geocentric and heliocentric navigation panes share: the date and time pickers, the
/// step list, single steps, animation (timer of the mode, 5 ms), following the computer's clock
/// (timer 5, 1000 ms), speed, "Sync.", the old navigation keys and the tiled background. Every
/// change goes through ApplyTime: pickers into g_SkyState, compute, copy back the normalised date,
/// record the current date and repaint the neighbouring panes.

#include "astro/CAstroEngine.h"
#include "controls/CShadedButton.h"
#include "platform/core/COleDateTime.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CFormView.h"
#include "views/common/CFixedSplitterWnd.h"

#include <array>
#include <span>

/// Control ids of the navigation forms.
enum ENavigationControl : UINT {
    IDC_NAV_DATE = 1003,
    IDC_NAV_TIME = 1004,
    IDC_NAV_NOW = 1005,
    IDC_NAV_STEP = 1006,
    IDC_NAV_SYNC = 1007,
    IDC_NAV_CLOSER = 1012,
    IDC_NAV_FARTHER = 1013,
    IDC_NAV_PRINT = 1014,
    IDC_NAV_PLAY_FORWARD = 1057,
    IDC_NAV_STEP_FORWARD = 1058,
    IDC_NAV_FASTER = 1059,
    IDC_NAV_SLOWER = 1060,
    IDC_NAV_STEP_BACK = 1061,
    IDC_NAV_PLAY_BACKWARD = 1062,
    IDC_NAV_NOW_ANIMATION = 1063,
    IDC_NAV_STOP = 1064,
};

/// The clock timer of both panes.
inline constexpr UINT_PTR kClockTimer = 5;

/// What differs between the two panes' time handling.
struct NavigationTraits {
    UINT_PTR animationTimer;
    double speedFactor; ///< "Faster" multiplies and "Slower" divides the tick by it
    double fasterLimit; ///< "Faster" only below this tick (seconds)
    int defaultStep;    ///< list entry selected at the start
    int tileHeight;     ///< recorded height of the background tile
};

class CNavigationPane : public CFormView {
    DECLARE_DYNAMIC(CNavigationPane)

public:
    static constexpr int kMaxSteps = 12;

    CNavigationPane(UINT nIDTemplate, const NavigationTraits& traits, std::span<const UINT> buttonIds);
    ~CNavigationPane() override;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitialUpdate() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg void OnStepForward();
    afx_msg void OnStepBack();
    afx_msg void OnPlayForward();
    afx_msg void OnPlayBackward();
    afx_msg void OnStop();
    afx_msg void OnNowAnimation();
    afx_msg void OnFaster();
    afx_msg void OnSlower();
    afx_msg void OnSync();
    afx_msg void OnSelchangeStep();
    afx_msg void OnDateChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTimeChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPickerSetFocus(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNow();
    afx_msg void OnPrintButton();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnStopAnimation(WPARAM wParam, LPARAM lParam);

    /// Pickers into the sky state, compute, copy back, record and repaint.
    void ApplyTime();
    /// Repaints the neighbouring panes without computing.
    virtual void InvalidatePanes() = 0;

    CComboBox m_comboStep;
    COleDateTime m_dtDate;
    COleDateTime m_dtTime;
    int m_bSync = 1;
    CAstroEngine m_Engine;
    CFixedSplitterWnd* m_pOuterSplitter = nullptr;
    CFixedSplitterWnd* m_pInnerSplitter = nullptr;
    double m_dStepSeconds = 86400.0;
    double m_dDirection = 1.0;
    double m_dTickSeconds = 3600.0;
    CString m_strStepName[kMaxSteps];
    int m_nStepSeconds[kMaxSteps]{};
    int m_nStepCount = 0;
    CBitmap* m_pBackground = nullptr;

protected:
    /// The computer's local time; a test gives its own clock.
    virtual COleDateTime Now() const;
    /// Runs the page printer for this pane (after the pane has stopped).
    virtual void PrintPage() = 0;
    /// The action of an old navigation key, or false when the key has none here.
    virtual bool OnNavigationKey(UINT nKey);
    /// Selects a list entry and writes the members to the controls.
    void SelectStep(int nIndex);

    DECLARE_MESSAGE_MAP()

private:
    void Step(double direction);
    void AnimationTick();
    void ClockTick();
    /// A date at midnight of 1 January of a year.
    static COleDateTime NewYear(int year);

    NavigationTraits m_Traits;
    std::array<CShadedButton, 12> m_Buttons;
    std::span<const UINT> m_ButtonIds;
    CBrush m_brWhite;
};
