#pragma once

/// The view of the horizontal mode: two locked static splitters holding the pane column
/// (navigation, moon, data and, unless compact, demo pane) on the left and the all-sky chart on
/// the right. Draws nothing itself; the framework's print commands do nothing here.

#include "platform/ui/CView.h"
#include "views/common/CFixedSplitterWnd.h"

class CHorizontalView : public CView {
    DECLARE_DYNCREATE(CHorizontalView)

public:
    CHorizontalView() = default;
    ~CHorizontalView() override = default;

    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnFilePrint();
    afx_msg void OnFilePrintPreview();

    /// Writes the layout values of g_ProgramState for the compact flag and SMALLDIALOG.
    static void ChooseLayout();

    CFixedSplitterWnd m_wndMainSplitter;
    CFixedSplitterWnd m_wndPaneSplitter;

protected:
    DECLARE_MESSAGE_MAP()
};
