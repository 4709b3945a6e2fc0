#pragma once

/// What the navigation panes of all three modes share: the date and time pickers with "Sync.", the
/// step list's texts and seconds, the shaded buttons, the tiled background, the clock timer (5,
/// 1000 ms), the old navigation keys and ApplyTime, through which every change goes: pickers into
/// g_SkyState, compute, copy back the normalised date, record the current date and repaint the
/// neighbouring panes. Steps, speed and the animation period differ per pane and stay in the
/// panes, which name their own step members.

#include "astro/CAstroEngine.h"
#include "astro/CSkyState.h"
#include "controls/CShadedButton.h"
#include "platform/core/COleDateTime.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CFormView.h"

#include <array>
#include <optional>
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

/// One entry of a step list: the English key of its text and its seconds.
struct NavigationStep {
    const char* name;
    int seconds;
};

class CNavigationForm : public CFormView {
    DECLARE_DYNAMIC(CNavigationForm)

public:
    static constexpr UINT_PTR kClockTimer = 5;
    static constexpr int kMaxSteps = 12;

    /// tileHeight is the recorded height of the background tile; buttonIds are the shaded buttons.
    CNavigationForm(UINT nIDTemplate, UINT_PTR animationTimer, int tileHeight, std::span<const UINT> buttonIds);
    ~CNavigationForm() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    /// Keeps the sky of the moment the print dialog was answered, which the page shows.
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    afx_msg virtual void OnStepForward() = 0;
    afx_msg virtual void OnStepBack() = 0;
    afx_msg virtual void OnPlayForward() = 0;
    afx_msg virtual void OnPlayBackward() = 0;
    afx_msg virtual void OnStop() = 0;
    afx_msg virtual void OnNowAnimation() = 0;
    afx_msg virtual void OnFaster() = 0;
    afx_msg virtual void OnSlower() = 0;
    afx_msg void OnDateChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTimeChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPickerSetFocus(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnForwardedKey(WPARAM wParam, LPARAM lParam);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    virtual BOOL OnEraseBkgnd(CDC* pDC);

    /// Pickers into the sky state, compute, copy back, record and repaint.
    void ApplyTime();
    /// Repaints the neighbouring panes without computing.
    virtual void InvalidatePanes() = 0;

    COleDateTime m_dtDate;
    COleDateTime m_dtTime;
    int m_bSync = 1;
    CString m_strStepName[kMaxSteps];
    int m_nStepSeconds[kMaxSteps]{};
    int m_nStepCount = 0;
    double m_dDirection = 1.0;
    CBitmap* m_pBackground = nullptr;

protected:
    /// The pane's astronomy engine.
    virtual CAstroEngine& Engine() = 0;
    /// The computer's local time; a test gives its own clock.
    virtual COleDateTime Now() const;
    /// The action of an old navigation key, or false when the key has none here.
    virtual bool OnNavigationKey(UINT nKey);
    /// One tick of the animation timer.
    virtual void AnimationTick() = 0;
    /// Called whenever the animation timer is killed, for a pane that records its running.
    virtual void AnimationEnded() {}

    /// Fills the step texts and seconds and the list, and selects nDefault.
    void FillStepList(CComboBox& list, std::span<const NavigationStep> steps, int nDefault);
    /// Shades the buttons after the initial update.
    void ShadeButtons();
    /// Kills the animation and clock timers; the now mode stays.
    void KillAnimationTimers();
    /// Ends the now mode and kills both timers.
    void StopTimers();
    /// Ends the now mode, stops following the clock and starts the animation timer.
    void StartAnimationTimer(double direction, UINT nPeriodMs);
    /// Starts following the clock (timer 5) and shows its time; the caller decides when to compute.
    void FollowClock();
    /// Moves the date by whole seconds (truncated) forwards or backwards, shows it and applies it.
    void MoveDate(double seconds, double direction);
    /// The sky the page being printed shows (kept by OnBeginPrinting; the clock may move on while
    /// the page is prepared).
    const CSkyState& PrintSky() const { return m_PrintSky ? *m_PrintSky : g_SkyState; }

    DECLARE_MESSAGE_MAP()

private:
    void ClockTick();

    std::optional<CSkyState> m_PrintSky;

    UINT_PTR m_nAnimationTimer;
    std::array<CShadedButton, 12> m_Buttons;
    std::span<const UINT> m_ButtonIds;
    CBrush m_brWhite;
};
