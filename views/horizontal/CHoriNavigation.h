#pragma once

/// The navigation pane of the horizontal mode: date and time pickers, single steps, animation
/// (timer 4), following the computer's clock (timer 5), speed and "Sync.", the location list
/// (filled by the one-shot timer 1506) with the location editor, and "Print". Every change goes
/// through ApplyTime, which computes g_SkyState and repaints the chart, moon and data panes.

#include "astro/CAstroEngine.h"
#include "platform/core/COleDateTime.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CFormView.h"
#include "views/common/CFixedSplitterWnd.h"
#include "controls/CShadedButton.h"

class CLocationEditDlg;

class CHoriNavigation : public CFormView {
    DECLARE_DYNCREATE(CHoriNavigation)

public:
    static constexpr UINT_PTR kAnimationTimer = 4;
    static constexpr UINT_PTR kClockTimer = 5;
    static constexpr UINT_PTR kLocationListTimer = 1506;
    /// "Slower" never makes the animation period longer than this.
    static constexpr int kSlowestTimerMs = 10000;
    static constexpr int kMaxSteps = 12;

    CHoriNavigation();
    ~CHoriNavigation() override;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

    afx_msg void OnStepForward();
    afx_msg void OnStepBack();
    afx_msg void OnPlayForward();
    afx_msg void OnPlayBackward();
    afx_msg void OnStop();
    afx_msg void OnNowAnimation();
    afx_msg void OnFaster();
    afx_msg void OnSlower();
    afx_msg void OnSelchangeStep();
    afx_msg void OnSyncClicked();
    afx_msg void OnDateChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTimeChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPickerSetFocus(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnDemo(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRefresh(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStopMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnForwardedKey(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnSelchangeLocation();
    afx_msg void OnEditLocations();
    afx_msg void OnPrintButton();

    /// Pickers into g_SkyState, compute, copy the normalised date back, record and repaint.
    void ApplyTime();
    /// Repaints the chart (without erasing), the moon and the data pane through the splitters.
    void InvalidatePanes();
    /// Fills the location list 10 ms from now (timer 1506).
    void ScheduleLocationList();

    CComboBox m_cbLocation;
    CComboBox m_cbStep;
    COleDateTime m_dtDate;
    COleDateTime m_dtTime;
    int m_bSync = 1;
    CBitmap* m_pBackground = nullptr;
    CAstroEngine m_engine;
    CFixedSplitterWnd* m_pMainSplitter = nullptr;
    CFixedSplitterWnd* m_pPaneSplitter = nullptr;
    CString m_strStepName[kMaxSteps];
    int m_nStepSeconds[kMaxSteps]{};
    int m_nStepCount = 0;
    double m_dStep = 240.0;
    double m_dDirection = 1.0;
    double m_dTickStep = 240.0;
    CRect m_rcSky;
    CRect m_rcMoon;
    CRect m_rcData;
    /// Stop, "<", ">", "Now Animation", "<<", ">>", "Faster", "Slower", "..." and "Print".
    CShadedButton m_Buttons[10];

protected:
    /// The computer's local time; a test gives its own clock.
    virtual COleDateTime Now() const;
    /// Runs the location editor modally; a test answers instead.
    virtual INT_PTR RunLocationEditor(CLocationEditDlg& dlg);
    /// Reloads the location table from the settings and the location file.
    virtual void ReloadLocations();
    /// Runs the print job of the "Print" button; a test answers instead.
    virtual void RunPrintJob();

    DECLARE_MESSAGE_MAP()

private:
    void Step(double direction);
    void StartAnimation(double direction);
    void AnimationTick();
    void ClockTick();
    void StopWithoutApplying();
    void UpdateRepaintAreas();
    void FillLocationList();
    /// Makes slot the current location (when it is a listed slot) and applies the time.
    bool TakeSlot(int slot, bool bRemember);
    bool OnNavigationKey(UINT nKey);

    CBrush m_brWhite;
};
