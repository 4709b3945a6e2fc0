/*
 * Builds the geocentric mode from two nested splitters: the chart on top, and below it a row with
 * the table, the time control and, in the normal layout, the Moon. Creation picks a layout and
 * stores its sizes and form id in g_ProgramState before any pane exists, because the navigation
 * pane and later resizing read them there. Resizing gives the chart the height that the fixed
 * lower row leaves.
 */
#include "views/geocentric/CGeocentricView.h"

#include "astro/CProgramState.h"
#include "res/ResourceIds.h"
#include "views/common/CMoonView.h"
#include "views/common/MainFrameSize.h"
#include "views/geocentric/CGeoDaten.h"
#include "views/geocentric/CGeoNavigation.h"
#include "views/geocentric/CGeoView.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CGeocentricView, CView)

BEGIN_MESSAGE_MAP(CGeocentricView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// Pane row of the two layouts: row height, data and navigation widths, moon width, form, columns.
struct GeoLayout {
    int rowHeight;
    int dataWidth; // compact: the frame's client width less this
    int navWidth;
    int moonWidth;
    UINT navDialog;
    int columns;
};
constexpr GeoLayout kNormal = {247, 530, 310, 205, IDD_GEO_NAVIGATION, 3};
constexpr GeoLayout kCompact = {221, 257, 245, 205, IDD_GEO_NAVIGATION_SMALL, 2};

} // namespace

void CGeocentricView::OnDraw(CDC*) {}

int CGeocentricView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    const CSize frame = MainFrameClientSize();
    CProgramState& s = g_ProgramState;
    const bool compact = s.m_bCompact == 1;
    const GeoLayout& lay = compact ? kCompact : kNormal;
    s.m_nGeoRowHeight = lay.rowHeight;
    // The compact figure is subtracted: a frame 800 wide gives the table 800 - 257 = 543 pixels.
    s.m_nGeoDataWidth = compact ? frame.cx - lay.dataWidth : lay.dataWidth;
    s.m_nGeoNavWidth = lay.navWidth;
    s.m_nGeoMoonWidth = lay.moonWidth;
    // m_nSmallDialog forces the small form even in the normal layout; the compact one names it
    // anyway.
    s.m_nGeoNavDialog = static_cast<int>(s.m_nSmallDialog == 1 ? IDD_GEO_NAVIGATION_SMALL : lay.navDialog);

    m_wndOuterSplitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST);
    m_wndOuterSplitter.CreateView(0, 0, RUNTIME_CLASS(CGeoView), CSize(0, frame.cy - s.m_nGeoRowHeight), nullptr);
    // As a child of the outer splitter with the id of cell (1, 0), the inner one takes the place
    // of the lower pane.
    m_wndInnerSplitter.CreateStatic(&m_wndOuterSplitter, 1, lay.columns, WS_CHILD | WS_VISIBLE,
                                    static_cast<UINT>(m_wndOuterSplitter.IdFromRowCol(1, 0)));
    m_wndInnerSplitter.CreateView(0, 0, RUNTIME_CLASS(CGeoDaten), CSize(s.m_nGeoDataWidth, s.m_nGeoRowHeight), nullptr);
    m_wndInnerSplitter.CreateView(0, 1, RUNTIME_CLASS(CGeoNavigation), CSize(s.m_nGeoNavWidth, s.m_nGeoRowHeight),
                                  nullptr);
    if (!compact)
        m_wndInnerSplitter.CreateView(0, 2, RUNTIME_CLASS(CMoonView), CSize(s.m_nGeoMoonWidth, s.m_nGeoRowHeight),
                                      nullptr);

    // Without these pointers the navigation pane measures and invalidates nothing.
    if (auto* pNav = dynamic_cast<CGeoNavigation*>(m_wndInnerSplitter.GetPane(0, 1))) {
        pNav->m_pOuterSplitter = &m_wndOuterSplitter;
        pNav->m_pInnerSplitter = &m_wndInnerSplitter;
    }
    m_wndInnerSplitter.SetLocked(TRUE);
    m_wndOuterSplitter.SetLocked(TRUE);
    return 0;
}

void CGeocentricView::OnSize(UINT, int cx, int cy)
{
    Default();
    // A size message can arrive before OnCreate has made the splitter.
    if (m_wndOuterSplitter.GetSafeHwnd() == nullptr)
        return;
    m_wndOuterSplitter.MoveWindow(0, 0, cx, cy, TRUE);
    // Measured against the frame's whole client area; a frame lower than the pane row gives the
    // chart no height rather than a negative one.
    const int h = std::max(MainFrameClientSize().cy - g_ProgramState.m_nGeoRowHeight, 0);
    // A frame 768 high less a row of 247 gives 521. The new height takes effect with RecalcLayout.
    m_wndOuterSplitter.SetRowInfo(0, h, h);
    m_wndOuterSplitter.RecalcLayout();
}
