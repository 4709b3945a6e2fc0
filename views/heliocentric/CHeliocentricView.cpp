/*
 * Builds the heliocentric screen from nested splitters and keeps it fitted to the window. OnCreate
 * first stores the layout in g_ProgramState, because the navigation and demo panes read their
 * dialog templates from there in their constructors, and only then creates the panes. Afterwards
 * it gives the navigation pane pointers to both splitters, so that it can repaint its neighbours.
 * OnSize stretches the outer splitter and sets the left column's width again.
 */
#include "views/heliocentric/CHeliocentricView.h"

#include "astro/CProgramState.h"
#include "res/ResourceIds.h"
#include "views/common/CMoonView.h"
#include "views/heliocentric/CHelioDaten.h"
#include "views/heliocentric/CHelioInfoDlg.h"
#include "views/heliocentric/CHelioNavigation.h"
#include "views/heliocentric/CHelioView.h"

IMPLEMENT_DYNCREATE(CHeliocentricView, CView)

BEGIN_MESSAGE_MAP(CHeliocentricView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// The left column of the two layouts.
struct HelioLayout {
    int columnWidth;
    int navHeight;
    int moonHeight;
    int dataHeight;
    int infoHeight;
    UINT navDialog;
    int rows;
};
// The row count must match the panes that OnCreate puts into the inner splitter: four here, three
// in the compact layout, which has no demo pane.
constexpr HelioLayout kNormal = {313, 218, 140, 163, 200, IDD_HELIO_NAVIGATION, 4};
constexpr HelioLayout kCompact = {251, 192, 140, 163, 200, IDD_HELIO_NAVIGATION_SMALL, 3};

} // namespace

// The panes do all the drawing, but CView leaves this method pure virtual, so it needs a body.
void CHeliocentricView::OnDraw(CDC*) {}

int CHeliocentricView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CProgramState& s = g_ProgramState;
    const bool compact = s.m_bCompact == 1;
    const HelioLayout& lay = compact ? kCompact : kNormal;
    s.m_nHelioColumnWidth = lay.columnWidth;
    s.m_nHelioNavHeight = lay.navHeight;
    s.m_nHelioMoonHeight = lay.moonHeight;
    s.m_nHelioDataHeight = lay.dataHeight;
    s.m_nHelioInfoHeight = lay.infoHeight;
    s.m_nHelioNavDialog = static_cast<int>(lay.navDialog);
    s.m_nHelioInfoDialog = static_cast<int>(IDD_HELIO_INFO);
    // The small dialogs can be chosen in either layout; the column width and row heights stay
    // those of the layout.
    if (s.m_nSmallDialog == 1) {
        s.m_nHelioNavDialog = static_cast<int>(IDD_HELIO_NAVIGATION_SMALL);
        s.m_nHelioInfoDialog = static_cast<int>(IDD_HELIO_INFO_SMALL);
    }

    m_wndOuterSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST);
    m_wndOuterSplitter.CreateView(0, 1, RUNTIME_CLASS(CHelioView), CSize(0, 0), nullptr);
    // Taking the id of cell (0, 0) is what makes the inner splitter the outer one's left pane.
    m_wndInnerSplitter.CreateStatic(&m_wndOuterSplitter, lay.rows, 1, WS_CHILD | WS_VISIBLE,
                                    static_cast<UINT>(m_wndOuterSplitter.IdFromRowCol(0, 0)));
    const int w = s.m_nHelioColumnWidth;
    m_wndInnerSplitter.CreateView(0, 0, RUNTIME_CLASS(CHelioNavigation), CSize(w, s.m_nHelioNavHeight), nullptr);
    m_wndInnerSplitter.CreateView(1, 0, RUNTIME_CLASS(CMoonView), CSize(w, s.m_nHelioMoonHeight), nullptr);
    m_wndInnerSplitter.CreateView(2, 0, RUNTIME_CLASS(CHelioDaten), CSize(w, s.m_nHelioDataHeight), nullptr);
    if (!compact)
        m_wndInnerSplitter.CreateView(3, 0, RUNTIME_CLASS(CHelioInfoDlg), CSize(w, s.m_nHelioInfoHeight), nullptr);

    // The pointers lead to members of this view; the navigation pane borrows them and must not
    // delete them.
    if (auto* pNav = dynamic_cast<CHelioNavigation*>(m_wndInnerSplitter.GetPane(0, 0))) {
        pNav->m_pOuterSplitter = &m_wndOuterSplitter;
        pNav->m_pInnerSplitter = &m_wndInnerSplitter;
    }
    m_wndInnerSplitter.SetLocked(TRUE);
    m_wndOuterSplitter.SetLocked(TRUE);
    return 0;
}

void CHeliocentricView::OnSize(UINT, int cx, int cy)
{
    Default();
    // A size message can arrive before OnCreate has built the splitter.
    if (m_wndOuterSplitter.GetSafeHwnd() == nullptr)
        return;
    m_wndOuterSplitter.MoveWindow(0, 0, cx, cy, TRUE);
    // The new width takes effect only with RecalcLayout; the orrery gets the remaining room.
    m_wndOuterSplitter.SetColumnInfo(0, g_ProgramState.m_nHelioColumnWidth, 0);
    m_wndOuterSplitter.RecalcLayout();
}
