#pragma once

/// The view of the geocentric mode: two locked splitters holding the chart across the top and,
/// in the row below, the data table, the navigation pane and (outside the compact layout) the moon
/// pane. Records the layout in g_ProgramState when it is created and keeps the chart row fitted to
/// the frame's height.

#include "platform/ui/CView.h"
#include "views/common/CFixedSplitterWnd.h"

class CGeocentricView : public CView {
    DECLARE_DYNCREATE(CGeocentricView)

public:
    CGeocentricView() = default;
    ~CGeocentricView() override = default;

    void OnDraw(CDC* pDC) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);

    CFixedSplitterWnd m_wndOuterSplitter;
    CFixedSplitterWnd m_wndInnerSplitter;

protected:
    DECLARE_MESSAGE_MAP()
};
