#pragma once

/// The time control of the geocentric mode. Repaints the chart row of the outer splitter and the
/// data and moon columns of the inner splitter after every change; answers the repaint (105),
/// stop (106) and old-key (110) messages.

#include "views/common/CNavigationPane.h"

class CGeoNavigation : public CNavigationPane {
    DECLARE_DYNCREATE(CGeoNavigation)

public:
    CGeoNavigation();
    ~CGeoNavigation() override = default;

    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void InvalidatePanes() override;

    afx_msg LRESULT OnRedrawPanes(WPARAM wParam, LPARAM lParam);

    CRect m_rcChart;
    CRect m_rcData;
    CRect m_rcMoon;

protected:
    void PrintPage() override;

    DECLARE_MESSAGE_MAP()
};
