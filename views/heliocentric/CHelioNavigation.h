#pragma once

/// The time control of the heliocentric mode: the geocentric pane's behaviour with its own timer
/// and speed steps, plus the orrery's zoom ("Closer", "Farther") and the two demo animations.
/// Answers the demo (102), play-with-step (103), stop (108) and old-key (110) messages.

#include "views/common/CNavigationPane.h"

class CHelioNavigation : public CNavigationPane {
    DECLARE_DYNCREATE(CHelioNavigation)

public:
    CHelioNavigation();
    ~CHelioNavigation() override = default;

    void OnDraw(CDC* pDC) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void InvalidatePanes() override;

    afx_msg void OnCloser();
    afx_msg void OnFarther();
    afx_msg LRESULT OnDemo(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPlayWithStep(WPARAM wParam, LPARAM lParam);

    /// The zoom after "Closer" (factor 1.13) or "Farther" (1 / 1.13), kept within 12..250.
    static int NextZoom(int zoom, bool bCloser);

    CRect m_rcOrrery;
    CRect m_rcMoon;
    CRect m_rcData;

protected:
    void PrintPage() override;
    bool OnNavigationKey(UINT nKey) override;

    DECLARE_MESSAGE_MAP()
};
