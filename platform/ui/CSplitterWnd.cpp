/*
 * Lays out a grid of child windows along two independent axes and lets the mouse move the bars
 * between them. Ideal and minimum sizes come in from CreateView, the setters and dragging;
 * RecalcLayout turns them into current sizes, and the painting and hit testing then walk those
 * same sizes, so all three must step by the same borders and bar widths. CreateStatic has to come
 * first, since it sizes the row and column tables the rest index. Changing a size moves nothing
 * until the next RecalcLayout, which a resize or a drag step runs.
 */
#include "platform/ui/CSplitterWnd.h"

#include "platform/gdi/CPaintDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CView.h"
#include "platform/ui/impl/CWndImpl.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    // The limit of 16 comes from IdFromRowCol, which counts 16 ids to a row: a column 16 in row 0
    // would get the same id as column 0 in row 1.
    if (nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16 || pParentWnd == nullptr)
        return FALSE;
    m_nRows = nRows;
    m_nCols = nCols;
    // The tables are filled before the window is created, so that a WM_SIZE reaching RecalcLayout
    // finds one entry for each row and column.
    m_rows.assign(static_cast<size_t>(nRows), Info{});
    m_cols.assign(static_cast<size_t>(nCols), Info{});
    CRect rc;
    pParentWnd->GetClientRect(&rc);
    if (!CWnd::CreateEx(0, "AfxSplitter", nullptr, dwStyle | WS_CHILD, rc, pParentWnd, nID))
        return FALSE;
    // No erase: the paint fills the bars and borders, and the panes cover the rest.
    Impl()->m_nBackground = -1;
    return TRUE;
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    // A pane that already has a window is refused, as two children with one id could not be told
    // apart by GetPane.
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || pViewClass == nullptr || GetPane(row, col) != nullptr)
        return FALSE;
    // The ideal sizes belong to the whole row and column, so the view created last in a row
    // decides its height. The minimum sizes stay as they were.
    m_rows[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
    m_cols[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
    CObject* pObject = pViewClass->CreateObject();
    // A class that does not derive from CWnd cannot fill a pane; its object is still owned here
    // and is deleted.
    auto* pWnd = dynamic_cast<CWnd*>(pObject);
    if (pWnd == nullptr) {
        delete pObject;
        return FALSE;
    }
    if (!pWnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, sizeInit.cx, sizeInit.cy), this,
                      static_cast<UINT>(IdFromRowCol(row, col)), pContext))
        return FALSE;
    // Without a creation context no frame will run the initial update: the view gets it now.
    if (pContext == nullptr)
        pWnd->SendMessage(WM_INITIALUPDATE);
    return TRUE;
}

// Panes are found by child id and no pointer to them is kept, so a cell without a window gives
// null; callers must check for it.
CWnd* CSplitterWnd::GetPane(int row, int col) const { return GetDlgItem(IdFromRowCol(row, col)); }

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    // The current size is carried over, because painting and hit testing use it until the next
    // layout. An index out of range is ignored.
    if (row >= 0 && row < m_nRows)
        m_rows[static_cast<size_t>(row)] = Info{cyIdeal, cyMin, m_rows[static_cast<size_t>(row)].nCurSize};
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col >= 0 && col < m_nCols)
        m_cols[static_cast<size_t>(col)] = Info{cxIdeal, cxMin, m_cols[static_cast<size_t>(col)].nCurSize};
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    // Both results are set first, so an index out of range yields zeros rather than leaving the
    // caller's variables untouched.
    cyCur = cyMin = 0;
    if (row >= 0 && row < m_nRows) {
        cyCur = m_rows[static_cast<size_t>(row)].nCurSize;
        cyMin = m_rows[static_cast<size_t>(row)].nMinSize;
    }
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    cxCur = cxMin = 0;
    if (col >= 0 && col < m_nCols) {
        cxCur = m_cols[static_cast<size_t>(col)].nCurSize;
        cxMin = m_cols[static_cast<size_t>(col)].nMinSize;
    }
}

namespace {
// Sizes along one axis: each but the last gets its ideal size (none when below its minimum or
// when nothing is left), the last gets the rest. A negative ideal counts as zero.
void Distribute(std::vector<int>& cur, const std::vector<int>& ideal, const std::vector<int>& minimum, int total,
                int gap)
{
    // With a total of 196, a gap of 7 and ideals of 60 and 80, the first gets 60 and the last 196
    // - 67 = 129, whatever its own ideal or minimum. If the first had a minimum of 70 it would
    // collapse to 0 and the last would get 189.
    int left = total;
    const size_t n = ideal.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 1 == n) {
            cur[i] = std::max(0, left);
            break;
        }
        int s = std::max(0, ideal[i]);
        if (s < minimum[i])
            s = 0;
        // Space running out can still cut a size below its minimum. The gap is then taken off as
        // well, so left may go negative; hence the clamps to zero here and for the last entry.
        s = std::min(s, std::max(0, left));
        cur[i] = s;
        left -= s + gap;
    }
}
} // namespace

void CSplitterWnd::RecalcLayout()
{
    // Nothing can be placed before the window exists and CreateStatic has set the counts.
    if (m_hWnd == nullptr || m_nRows == 0)
        return;
    CRect rc;
    GetClientRect(&rc);
    // The border is kept free on all four sides, leaving room for the sunken edges that OnPaint
    // draws outside the outer panes.
    rc.DeflateRect(m_cxBorder, m_cyBorder);
    auto axis = [](std::vector<Info>& infos, int total, int gap) {
        std::vector<int> cur(infos.size()), ideal, minimum;
        for (const Info& i : infos) {
            ideal.push_back(i.nIdealSize);
            minimum.push_back(i.nMinSize);
        }
        Distribute(cur, ideal, minimum, total, gap);
        for (size_t i = 0; i < infos.size(); ++i)
            infos[i].nCurSize = cur[i];
    };
    axis(m_rows, rc.Height(), m_cySplitter);
    axis(m_cols, rc.Width(), m_cxSplitter);
    int y = rc.top;
    for (int r = 0; r < m_nRows; ++r) {
        int x = rc.left;
        const int h = m_rows[static_cast<size_t>(r)].nCurSize;
        for (int c = 0; c < m_nCols; ++c) {
            const int w = m_cols[static_cast<size_t>(c)].nCurSize;
            // An empty cell keeps its space: the position advances by the column's width with or
            // without a window.
            if (CWnd* pane = GetPane(r, c))
                pane->MoveWindow(x, y, w, h);
            x += w + m_cxSplitter;
        }
        y += h + m_cySplitter;
    }
    // The bars and edges move with the panes, so the splitter's own area has to be painted again.
    Invalidate();
}

std::vector<CRect> CSplitterWnd::UncoveredParts() const
{
    CRect rc;
    GetClientRect(&rc);
    // Starts from the whole client area and cuts each visible pane out of every rectangle still
    // open, so the result shrinks pane by pane.
    std::vector<CRect> open{rc};
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c) {
            const CWnd* pane = GetPane(r, c);
            if (pane == nullptr || !pane->IsWindowVisible())
                continue;
            CRect covered;
            // The pane's rectangle comes in screen coordinates and must be brought into the
            // splitter's before it is compared.
            pane->GetWindowRect(&covered);
            ScreenToClient(&covered);
            std::vector<CRect> rest;
            for (const CRect& a : open) {
                CRect common;
                if (!common.IntersectRect(&a, &covered)) {
                    rest.push_back(a);
                    continue;
                }
                // What lies above, below, left and right of the pane.
                const CRect parts[] = {{a.left, a.top, a.right, common.top},
                                       {a.left, common.bottom, a.right, a.bottom},
                                       {a.left, common.top, common.left, common.bottom},
                                       {common.right, common.top, a.right, common.bottom}};
                // The upper and lower parts take the full width, the side parts only the height
                // shared with the pane, so no two overlap. A pane touching an edge gives an empty
                // part there, which is dropped.
                for (const CRect& part : parts)
                    if (!part.IsRectEmpty())
                        rest.push_back(part);
            }
            open = std::move(rest);
        }
    return open;
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    // Each pane paints its own rectangle over the splitter's: the face goes only around them.
    for (const CRect& part : UncoveredParts())
        dc.FillSolidRect(&part, ::GetSysColor(COLOR_BTNFACE));
    // Each pane sits in a sunken edge (shadow and frame outside, highlight and face inside); the
    // face between two edges is the bar, raised by the edges on either side of it.
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF frame = ::GetSysColor(COLOR_WINDOWFRAME);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    int y = m_cyBorder;
    for (int r = 0; r < m_nRows; ++r) {
        const int h = m_rows[static_cast<size_t>(r)].nCurSize;
        int x = m_cxBorder;
        for (int c = 0; c < m_nCols; ++c) {
            const int w = m_cols[static_cast<size_t>(c)].nCurSize;
            // A collapsed row or column gets no edge. Otherwise the edge takes two pixels on each
            // side of the pane: of a bar 7 wide, 3 pixels of face remain between two neighbours.
            if (w > 0 && h > 0) {
                CRect edge(x - 2, y - 2, x + w + 2, y + h + 2);
                dc.Draw3dRect(&edge, shadow, light);
                edge.DeflateRect(1, 1);
                dc.Draw3dRect(&edge, frame, face);
            }
            x += w + m_cxSplitter;
        }
        y += h + m_cySplitter;
    }
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

// Rows are tested before columns, so where two bars cross the row bar wins. No bar follows the
// last row or column. With a border of 2 and a first row of 30, its bar covers y from 32 to 38.
std::pair<int, int> CSplitterWnd::HitBar(CPoint point) const
{
    int y = m_cyBorder;
    for (int r = 0; r + 1 < m_nRows; ++r) {
        y += m_rows[static_cast<size_t>(r)].nCurSize;
        if (point.y >= y && point.y < y + m_cySplitter)
            return {r, -1};
        y += m_cySplitter;
    }
    int x = m_cxBorder;
    for (int c = 0; c + 1 < m_nCols; ++c) {
        x += m_cols[static_cast<size_t>(c)].nCurSize;
        if (point.x >= x && point.x < x + m_cxSplitter)
            return {-1, c};
        x += m_cxSplitter;
    }
    return {-1, -1};
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point)
{
    const auto [row, col] = HitBar(point);
    if (row < 0 && col < 0)
        return;
    m_nTrackRow = row;
    m_nTrackCol = col;
    m_ptTrackStart = point;
    // The capture keeps the mouse moves and the release coming here when the pointer leaves the
    // narrow bar for a pane.
    SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point)
{
    if (m_nTrackRow >= 0 || m_nTrackCol >= 0) {
        // The bar follows the mouse.
        if (m_nTrackRow >= 0) {
            Info& i = m_rows[static_cast<size_t>(m_nTrackRow)];
            // The step is added to the current size, not the old ideal, so the bar starts from
            // where it is drawn even if lack of space had cut the ideal. A row of 60 dragged from
            // y 65 to 70 gets an ideal of 65.
            i.nIdealSize = std::max(0, i.nCurSize + point.y - m_ptTrackStart.y);
        } else {
            Info& i = m_cols[static_cast<size_t>(m_nTrackCol)];
            i.nIdealSize = std::max(0, i.nCurSize + point.x - m_ptTrackStart.x);
        }
        // The layout below renews the current size, so the next step must be measured from this
        // point; keeping the first one would count the same distance again.
        m_ptTrackStart = point;
        RecalcLayout();
        return;
    }
    const auto [row, col] = HitBar(point);
    if (row >= 0)
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
    else if (col >= 0)
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint)
{
    // The moves have already stored the sizes, so the release only ends the tracking. A release
    // without a drag leaves the capture alone.
    if (m_nTrackRow >= 0 || m_nTrackCol >= 0) {
        m_nTrackRow = m_nTrackCol = -1;
        ReleaseCapture();
    }
}

// Returning TRUE ends the handling here, so the default does not put another cursor over the one
// chosen by OnMouseMove.
BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Over its own area the mouse move sets the bar cursor; the panes keep their own.
    if (pWnd != nullptr && pWnd->m_hWnd == m_hWnd)
        return TRUE;
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}
