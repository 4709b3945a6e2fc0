#pragma once

/// The navigation pane of the horizontal mode: date and time pickers, single steps, animation
/// (timer 4), following the computer's clock (timer 5), speed and "Sync.", the location list
/// (filled by the one-shot timer 1506) with the location editor, and "Print". Every change goes
/// through ApplyTime, which computes g_SkyState and repaints the chart, moon and data panes.

#include "platform/gdi/CFont.h"
#include "views/common/CFixedSplitterWnd.h"
#include "views/common/CNavigationForm.h"

#include <map>

class CLocationEditDlg;

class CHoriNavigation : public CNavigationForm {
    DECLARE_DYNCREATE(CHoriNavigation)

public:
    static constexpr UINT_PTR kAnimationTimer = 4;
    static constexpr UINT_PTR kLocationListTimer = 1506;
    /// "Slower" never makes the animation period longer than this.
    static constexpr int kSlowestTimerMs = 10000;

    CHoriNavigation();
    ~CHoriNavigation() override = default;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

    afx_msg void OnStepForward() override;
    afx_msg void OnStepBack() override;
    afx_msg void OnPlayForward() override;
    afx_msg void OnPlayBackward() override;
    afx_msg void OnStop() override;
    afx_msg void OnNowAnimation() override;
    afx_msg void OnFaster() override;
    afx_msg void OnSlower() override;
    afx_msg void OnSelchangeStep();
    afx_msg void OnSyncClicked();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnDemo(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRefresh(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStopMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSelchangeLocation();
    afx_msg void OnEditLocations();
    afx_msg void OnPrintButton();

    /// Repaints the chart (without erasing), the moon and the data pane through the splitters.
    void InvalidatePanes() override;
    /// Fills the location list 10 ms from now (timer 1506).
    void ScheduleLocationList();

    CComboBox m_cbLocation;
    CComboBox m_cbStep;
    CAstroEngine m_engine;
    CFixedSplitterWnd* m_pMainSplitter = nullptr;
    CFixedSplitterWnd* m_pPaneSplitter = nullptr;
    double m_dStep = 240.0;
    double m_dTickStep = 240.0;
    CRect m_rcSky;
    CRect m_rcMoon;
    CRect m_rcData;

protected:
    CAstroEngine& Engine() override { return m_engine; }
    void AnimationTick() override;
    /// The animation's running is recorded for "Faster" and "Slower", which change its period.
    void AnimationEnded() override;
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
    /// Restarts a running animation with the current period.
    void RestartAnimation();
    void UpdateRepaintAreas();
    void FillLocationList();
    /// Shows the chosen location whole in the list's field: where the form's font would cut it at
    /// the drop-down button, the list takes the largest smaller size of that font that fits, down
    /// to three quarters of it; a name too long even then shows its start and an ellipsis.
    void FitLocationText();
    /// Makes slot the current location (when it is a listed slot) and applies the time.
    bool TakeSlot(int slot, bool bRemember);

    /// Smaller sizes of the form's font for the location list, by cell height, kept while the
    /// list may show them.
    std::map<int, CFont> m_LocationFonts;
};
