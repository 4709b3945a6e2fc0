#pragma once

/// The view of the heliocentric mode: two locked splitters holding the orrery on the right and,
/// in a column on the left, the navigation pane, the moon pane, the data table and (outside the
/// compact layout) the demo pane. Records the layout in g_ProgramState when it is created and
/// keeps the column at its width.

#include "platform/ui/CView.h"
#include "views/common/CFixedSplitterWnd.h"

class CHeliocentricView : public CView {
    DECLARE_DYNCREATE(CHeliocentricView)

public:
    CHeliocentricView() = default;
    ~CHeliocentricView() override = default;

    void OnDraw(CDC* pDC) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);

    CFixedSplitterWnd m_wndOuterSplitter;
    CFixedSplitterWnd m_wndInnerSplitter;

protected:
    DECLARE_MESSAGE_MAP()
};
