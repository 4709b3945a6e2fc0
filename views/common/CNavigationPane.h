#pragma once

/// What the geocentric and heliocentric navigation panes share beyond every navigation pane's
/// part: the step list, single steps, animation (timer of the mode, 5 ms), speed, "Sync.", "Now"
/// and "Print".

#include "views/common/CFixedSplitterWnd.h"
#include "views/common/CNavigationForm.h"

/// What differs between the two panes' time handling.
struct NavigationTraits {
    UINT_PTR animationTimer;
    double speedFactor; ///< "Faster" multiplies and "Slower" divides the tick by it
    double fasterLimit; ///< "Faster" only below this tick (seconds)
    int defaultStep;    ///< list entry selected at the start
    int tileHeight;     ///< recorded height of the background tile
};

class CNavigationPane : public CNavigationForm {
    DECLARE_DYNAMIC(CNavigationPane)

public:
    CNavigationPane(UINT nIDTemplate, const NavigationTraits& traits, std::span<const UINT> buttonIds);
    ~CNavigationPane() override = default;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitialUpdate() override;

    afx_msg void OnStepForward() override;
    afx_msg void OnStepBack() override;
    afx_msg void OnPlayForward() override;
    afx_msg void OnPlayBackward() override;
    afx_msg void OnStop() override;
    afx_msg void OnNowAnimation() override;
    afx_msg void OnFaster() override;
    afx_msg void OnSlower() override;
    afx_msg void OnSync();
    afx_msg void OnSelchangeStep();
    afx_msg void OnNow();
    afx_msg void OnPrintButton();
    afx_msg LRESULT OnStopAnimation(WPARAM wParam, LPARAM lParam);

    CComboBox m_comboStep;
    CAstroEngine m_Engine;
    CFixedSplitterWnd* m_pOuterSplitter = nullptr;
    CFixedSplitterWnd* m_pInnerSplitter = nullptr;
    double m_dStepSeconds = 86400.0;
    double m_dTickSeconds = 3600.0;

protected:
    CAstroEngine& Engine() override { return m_Engine; }
    void AnimationTick() override;
    /// Runs the page printer for this pane (after the pane has stopped).
    virtual void PrintPage() = 0;
    /// Selects a list entry and writes the members to the controls.
    void SelectStep(int nIndex);

    DECLARE_MESSAGE_MAP()

private:
    void Step(double direction);

    NavigationTraits m_Traits;
};
