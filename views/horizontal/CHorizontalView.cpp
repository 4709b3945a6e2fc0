/*
 * Builds the window of the horizontal mode from two nested static splitters. On creation the
 * layout values are first written to the global program state; the splitters and panes are then
 * made from them, and the navigation pane receives pointers to both splitters. Later size changes
 * go to the outer splitter, which keeps the pane column at its width and leaves the rest to the
 * chart.
 */
#include "views/horizontal/CHorizontalView.h"

#include "astro/CProgramState.h"
#include "res/ResourceIds.h"
#include "views/common/CMoonView.h"
#include "views/horizontal/CHoriDaten.h"
#include "views/horizontal/CHoriNavigation.h"
#include "views/horizontal/CHoriView.h"
#include "views/horizontal/CInfoDlg.h"

IMPLEMENT_DYNCREATE(CHorizontalView, CView)

BEGIN_MESSAGE_MAP(CHorizontalView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

void CHorizontalView::OnDraw(CDC*) {}

// The panes get their initial updates while they are created.
void CHorizontalView::OnInitialUpdate() {}

// Printing goes through the navigation pane's own button.
void CHorizontalView::OnFilePrint() {}
void CHorizontalView::OnFilePrintPreview() {}

// The order matters: defaults first, then the compact values, then the small dialogs, which
// replace the dialog ids whichever sizes were chosen. It must run before the panes exist, as
// CInfoDlg takes its dialog id from here in its constructor.
void CHorizontalView::ChooseLayout()
{
    CProgramState& s = g_ProgramState;
    s.m_nHoriNavDialogId = IDD_HORI_NAVIGATION;
    s.m_nHoriColumnWidth = 313;
    s.m_nHoriNavHeight = 220;
    s.m_nHoriMoonHeight = 140;
    s.m_nHoriDataHeight = 163;
    s.m_nHoriInfoHeight = 200;
    s.m_nHoriInfoDialogId = IDD_HORI_INFO;
    if (s.m_bCompact == 1) {
        s.m_nHoriNavDialogId = IDD_HORI_NAVIGATION_SMALL;
        s.m_nHoriNavHeight = 188;
        s.m_nHoriColumnWidth = 251;
        s.m_nHoriMoonHeight = 137;
    }
    if (s.m_nSmallDialog == 1) {
        s.m_nHoriNavDialogId = IDD_HORI_NAVIGATION_SMALL;
        s.m_nHoriInfoDialogId = IDD_HORI_INFO_SMALL;
    }
}

int CHorizontalView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    ChooseLayout();
    const CProgramState& s = g_ProgramState;
    const bool compact = s.m_bCompact == 1;
    const int W = s.m_nHoriColumnWidth;

    m_wndMainSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST);
    m_wndMainSplitter.CreateView(0, 1, RUNTIME_CLASS(CHoriView), CSize(W, 0), nullptr);
    // The inner splitter takes the child id of the outer one's left cell, which is how the outer
    // splitter finds it as that cell's pane. The row count must match the views created below:
    // three when compact, four otherwise.
    m_wndPaneSplitter.CreateStatic(&m_wndMainSplitter, compact ? 3 : 4, 1, WS_CHILD | WS_VISIBLE,
                                   static_cast<UINT>(m_wndMainSplitter.IdFromRowCol(0, 0)));
    m_wndPaneSplitter.CreateView(0, 0, RUNTIME_CLASS(CHoriNavigation), CSize(W, s.m_nHoriNavHeight), nullptr);
    m_wndPaneSplitter.CreateView(1, 0, RUNTIME_CLASS(CMoonView), CSize(W, s.m_nHoriMoonHeight), nullptr);
    m_wndPaneSplitter.CreateView(2, 0, RUNTIME_CLASS(CHoriDaten), CSize(W, s.m_nHoriDataHeight), nullptr);
    if (!compact)
        m_wndPaneSplitter.CreateView(3, 0, RUNTIME_CLASS(CInfoDlg), CSize(W, s.m_nHoriInfoHeight), nullptr);

    if (auto* pNav = dynamic_cast<CHoriNavigation*>(m_wndPaneSplitter.GetPane(0, 0))) {
        pNav->m_pMainSplitter = &m_wndMainSplitter;
        pNav->m_pPaneSplitter = &m_wndPaneSplitter;
    }
    m_wndPaneSplitter.SetLocked(TRUE);
    m_wndMainSplitter.SetLocked(TRUE);
    return 0;
}

void CHorizontalView::OnSize(UINT, int cx, int cy)
{
    // A size message can arrive before the splitter has a window, hence the test. The column width
    // is set again each time.
    Default();
    if (m_wndMainSplitter.GetSafeHwnd() == nullptr)
        return;
    m_wndMainSplitter.MoveWindow(0, 0, cx, cy, TRUE);
    m_wndMainSplitter.SetColumnInfo(0, g_ProgramState.m_nHoriColumnWidth, 0);
    m_wndMainSplitter.RecalcLayout();
}
