// The extended list's geometry of an item's parts, hit testing, check-box clicks, hot tracking,
// extended style, focus and keys, and the checked-item iteration.

#include "controls/listex/CListExBase.h"

#include "platform/gdi/GdiApi.h"
#include "platform/ui/CHeaderCtrl.h"

#include <algorithm>

namespace {

// TrackHotItem does nothing without one of these, and OnSetExtendedStyle withholds them from the
// list view when the rows are owner-drawn.
constexpr DWORD kHotStyles = LVS_EX_ONECLICKACTIVATE | LVS_EX_TWOCLICKACTIVATE | LVS_EX_UNDERLINEHOT;

// Right and bottom edges are exclusive, so a point on the border of two adjoining parts belongs to
// just one.
bool Inside(const CRect& rc, CPoint pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

} // namespace

// Zero-based display position of a control column, or -1 when there is no header or it does not
// know the column.
int CListExBase::GetColumnPosition(int nCtrlColumn) const
{
    CWnd* pHeader = Header();
    HDITEM h{};
    h.mask = HDI_ORDER;
    if (pHeader == nullptr ||
        !pHeader->SendMessage(HDM_GETITEMA, static_cast<WPARAM>(nCtrlColumn), reinterpret_cast<LPARAM>(&h)))
        return -1;
    return h.iOrder;
}

// An unknown position (-1) counts as not displaced.
bool CListExBase::ColumnZeroDisplaced() const { return m_bLeftmostLabel && GetColumnPosition(0) > 0; }

// Takes control column indexes, not logical ones. For LVIR_LABEL the column is ignored and the
// item's label is returned. When the result is false, rc may already have been changed and must
// not be used.
bool CListExBase::GetCellRect(int nItem, int nCtrlColumn, int nArea, CRect& rc)
{
    const auto sub = [&](int col, int area, CRect& r) {
        return m_pListCtrl->GetSubItemRect(nItem, col, area, r) != FALSE;
    };
    if (nArea == LVIR_BOUNDS) {
        if (!sub(nCtrlColumn, LVIR_BOUNDS, rc))
            return false;
        // For column 0 the list view reports the bounds of the whole row, so the true cell is put
        // together from the label's right edge and the right edge of the column displayed before
        // it.
        if (nCtrlColumn != 0)
            return true;
        CRect label;
        if (!sub(0, LVIR_LABEL, label))
            return false;
        rc.right = label.right;
        const int p = GetColumnPosition(0);
        // Displayed first, or position unknown: the row's left edge serves as the cell's.
        if (p <= 0)
            return true;
        CRect before;
        if (!sub(OrderToCtrlColumn(p - 1), LVIR_BOUNDS, before))
            return false;
        // If column 2 is shown first at 0 to 80 and column 0 follows up to 200, p is 1 and the
        // cell becomes 80 to 200.
        rc.left = before.right;
        return true;
    }
    if (nArea == LVIR_ICON) {
        CRect icon, cell;
        if (!sub(nCtrlColumn, LVIR_ICON, icon) || !GetCellRect(nItem, nCtrlColumn, LVIR_BOUNDS, cell))
            return false;
        if (nCtrlColumn == 0 && ColumnZeroDisplaced()) {
            const int first = OrderToCtrlColumn(0);
            if (!GetCellRect(nItem, first, LVIR_BOUNDS, rc))
                return false;
            // The icon keeps its inset when it moves to the first displayed column. An icon at 102
            // to 118 in a cell starting at 100 has inset 2, so in a first column starting at 0 it
            // lands at 2 to 18.
            const int d = icon.left - cell.left;
            rc.left += d;
            rc.right = rc.left + icon.Width();
            const int w = static_cast<int>(DirectCall(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(first)));
            // A column too narrow for the icon cuts it one pixel before the column's end: with the
            // same numbers and a width of 15, the right edge becomes 14.
            if (d + icon.Width() >= w)
                rc.right = rc.left - d + w - 1;
            return true;
        }
        // In leftmost-label mode only column 0 has an icon area; other columns get false.
        if ((m_bLeftmostLabel && nCtrlColumn == 0) || (!m_bLeftmostLabel && nCtrlColumn >= 0)) {
            rc = icon;
            rc.right = std::min(rc.right, cell.right);
            return true;
        }
        return false;
    }
    if (nArea == LVIR_LABEL) {
        CRect label, cell;
        if (!sub(0, LVIR_LABEL, label) || !GetCellRect(nItem, 0, LVIR_BOUNDS, cell))
            return false;
        if (ColumnZeroDisplaced()) {
            if (!GetCellRect(nItem, OrderToCtrlColumn(0), LVIR_BOUNDS, rc))
                return false;
            // The label keeps its inset from its own cell, so the space for state image and icon
            // is preserved in the first displayed column.
            rc.left += label.left - cell.left;
            return true;
        }
        rc = label;
        return true;
    }
    return false;
}

// The state image gets the strip between the cell's left edge and the icon. An empty icon area
// means the strip runs right up to it; otherwise one pixel is left free.
bool CListExBase::GetStateIconRect(int nItem, CRect& rc)
{
    CRect cell, icon;
    if (!GetCellRect(nItem, m_bLeftmostLabel ? OrderToCtrlColumn(0) : 0, LVIR_BOUNDS, cell) ||
        !GetCellRect(nItem, 0, LVIR_ICON, icon))
        return false;
    rc = cell;
    rc.right = icon.right <= icon.left ? icon.left : icon.left - 1;
    if (!m_bIconOffsetValid) {
        const auto hState = reinterpret_cast<HIMAGELIST>(DirectCall(LVM_GETIMAGELIST, LVSIL_STATE));
        IMAGEINFO info{};
        // The offset is worked out once and reused while m_bIconOffsetValid holds, so whatever
        // changes the state images or the layout must clear that flag. A strip of 18 with a
        // 16-pixel image gives 2; a strip of 30 would give 14 and is held to 4.
        if (hState != nullptr && ImageList_GetImageInfo(hState, 0, &info))
            m_nIconOffset = std::clamp(rc.Width() - static_cast<int>(info.rcImage.right - info.rcImage.left), 0, 4);
        else
            m_nIconOffset = 4;
        m_bIconOffsetValid = true;
    }
    rc.left += m_nIconOffset;
    if (rc.right >= cell.right)
        rc.right = cell.right - 1;
    return true;
}

// Returns the item index plus one, so that 0 can mean that nothing was found. State image 1 is the
// unchecked box.
int CListExBase::FindFirstChecked() const
{
    const int count = m_pListCtrl->GetItemCount();
    for (int i = 0; i < count; ++i)
        if (((m_pListCtrl->GetItemState(i, LVIS_STATEIMAGEMASK) >> 12) & 15) != 1)
            return i + 1;
    return 0;
}

// Returns the item nPos stands for and moves nPos on to the next match, or to 0 at the end. With
// items 1 and 4 checked, FindFirstChecked gives 2; the calls here then return 1 with nPos 5, and 4
// with nPos 0.
int CListExBase::FindNextChecked(int& nPos) const
{
    const int item = nPos - 1;
    const int count = m_pListCtrl->GetItemCount();
    nPos = 0;
    for (int i = item + 1; i < count; ++i) {
        if (((m_pListCtrl->GetItemState(i, LVIS_STATEIMAGEMASK) >> 12) & 15) != 1) {
            nPos = i + 1;
            break;
        }
    }
    return item;
}

int CListExBase::OnHitTest(LVHITTESTINFO* pInfo)
{
    const int r = static_cast<int>(Default());
    if (r == -1 || pInfo == nullptr)
        return -1;
    // LVHT_ONITEM is the icon, label and state image flags combined, that is, an answer that does
    // not tell the parts apart. Only this answer is refined below; a more exact one is left alone.
    if (!OwnerDrawn() || pInfo->iItem < 0 || pInfo->flags != LVHT_ONITEM)
        return pInfo->iItem;
    const CPoint pt(pInfo->pt.x, pInfo->pt.y);
    const int nItem = pInfo->iItem;
    CRect rc;
    if (GetCellRect(nItem, 0, LVIR_LABEL, rc) && Inside(rc, pt)) {
        pInfo->flags = LVHT_ONITEMLABEL;
    } else if (GetCellRect(nItem, 0, LVIR_ICON, rc) && Inside(rc, pt)) {
        pInfo->flags = LVHT_ONITEMICON;
    } else if (GetStateIconRect(nItem, rc) && Inside(rc, pt)) {
        pInfo->flags = LVHT_ONITEMSTATEICON;
    } else if (m_pListCtrl->GetItemRect(nItem, &rc, LVIR_BOUNDS)) {
        if (!Inside(rc, pt))
            pInfo->flags = LVHT_NOWHERE;
        else if (rc.left > -m_nIconOffset && pt.x < m_nIconOffset + std::min(static_cast<int>(rc.left), 0))
            pInfo->flags = LVHT_NOWHERE;
    }
    // The index is returned even where flags became LVHT_NOWHERE, so callers have to check the
    // flags as well.
    return pInfo->iItem;
}

void CListExBase::OnLButtonDown(CPoint point)
{
    if (m_hCursor != nullptr)
        ::SetCursor(m_hCursor);
    OnLButtonDblClk(point);
    // Tracking comes after the click has been handled, because with two-click activation the hot
    // item depends on the selection the click may have changed.
    TrackHotItem(point);
}

// Serves single clicks too, so the second click of a fast pair toggles the box again. A click on a
// check box is not passed to Default; other clicks are.
void CListExBase::OnLButtonDblClk(CPoint point)
{
    LVHITTESTINFO hi{};
    hi.pt = point;
    const int nItem = static_cast<int>(Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi)));
    if (nItem < 0 || !(m_dwExStyle & LVS_EX_CHECKBOXES) || hi.flags != LVHT_ONITEMSTATEICON) {
        Default();
        return;
    }
    const bool checked = ((m_pListCtrl->GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) & 15) != 1;
    const UINT state = INDEXTOSTATEIMAGEMASK(checked ? 1 : 2);
    // A click on a selected item gives the whole selection the clicked item's new state instead of
    // toggling each one. If A is checked, B is not and both are selected, clicking A's box
    // unchecks both.
    if (m_pListCtrl->GetItemState(nItem, LVIS_SELECTED)) {
        for (int i = m_pListCtrl->GetNextItem(-1, LVNI_SELECTED); i >= 0;
             i = m_pListCtrl->GetNextItem(i, LVNI_SELECTED))
            m_pListCtrl->SetItemState(i, state, LVIS_STATEIMAGEMASK);
    } else {
        m_pListCtrl->SetItemState(nItem, state, LVIS_STATEIMAGEMASK);
    }
}

void CListExBase::OnLButtonUp()
{
    if (OwnerDrawn() && m_hCursor != nullptr)
        ::SetCursor(m_hCursor);
    Default();
}

void CListExBase::OnMouseMove(CPoint point)
{
    Default();
    TrackHotItem(point);
}

// Finds the item under the pointer, stores it in m_nHotItem for DrawListItem and picks the cursor.
// Only the icon and label count; the state image and the rest of the row do not.
void CListExBase::TrackHotItem(CPoint point)
{
    if (!(m_dwExStyle & kHotStyles))
        return;
    LVHITTESTINFO hi{};
    hi.pt = point;
    const int nItem = static_cast<int>(Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi)));
    const int old = m_nHotItem;
    const bool onItem = nItem >= 0 && (hi.flags & (LVHT_ONITEMICON | LVHT_ONITEMLABEL));
    // With two-click activation alone an item is hot only while selected; with one-click
    // activation any item under the pointer qualifies.
    const bool hot = onItem &&
                     (((m_dwExStyle & LVS_EX_TWOCLICKACTIVATE) && m_pListCtrl->GetItemState(nItem, LVIS_SELECTED)) ||
                      (m_dwExStyle & LVS_EX_ONECLICKACTIVATE));
    m_nHotItem = hot ? nItem : -1;
    if (!OwnerDrawn())
        return;
    m_hCursor = m_nHotItem >= 0 ? m_hHandCursor : m_hArrowCursor;
    // Just the row losing the hot look and the row gaining it are redrawn, and without erasing,
    // since rows fill their own background.
    if (m_nHotItem != old) {
        CRect rc;
        if (old >= 0 && m_pListCtrl->GetItemRect(old, &rc, LVIR_BOUNDS))
            m_pListCtrl->InvalidateRect(&rc, FALSE);
        if (m_nHotItem >= 0 && m_pListCtrl->GetItemRect(m_nHotItem, &rc, LVIR_BOUNDS))
            m_pListCtrl->InvalidateRect(&rc, FALSE);
    }
    ::SetCursor(m_hCursor);
}

// Each cursor is loaded once. These are shared system cursors, so they need no destroying.
void CListExBase::LoadHotCursors()
{
    if (m_hArrowCursor == nullptr)
        m_hArrowCursor = ::LoadCursor(nullptr, IDC_ARROW);
    if (m_hHandCursor == nullptr)
        m_hHandCursor = ::LoadCursor(nullptr, IDC_HAND);
}

DWORD CListExBase::OnSetExtendedStyle(DWORD dwMask, DWORD dwStyle)
{
    const DWORD old = m_dwExStyle;
    // A zero mask means that all styles are replaced. Otherwise bits outside the mask survive: old
    // 0x21 with mask 0x20 and style 0 gives 0x01.
    const DWORD mask = dwMask == 0 ? 0xFFFFFFFFu : dwMask;
    m_dwExStyle = (dwStyle & mask) | (old & ~mask);
    if (!OwnerDrawn())
        return static_cast<DWORD>(Default());
    if (mask & kHotStyles) {
        if (dwStyle & kHotStyles)
            LoadHotCursors();
        else
            m_hCursor = nullptr;
        // The list view gets the complete style without the hot bits, so it does no hot tracking
        // of its own beside TrackHotItem. m_dwExStyle still holds them, and the old value is
        // returned as the message requires.
        DirectCall(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(m_dwExStyle & ~kHotStyles));
        return old;
    }
    m_hCursor = nullptr;
    return static_cast<DWORD>(Default());
}

// The first selected item takes the focus mark, which lets DrawListItem frame it; OnKillFocus
// removes it again.
void CListExBase::OnSetFocus()
{
    Default();
    const int n = m_pListCtrl->GetNextItem(-1, LVNI_SELECTED);
    if (n >= 0)
        m_pListCtrl->SetItemState(n, LVIS_FOCUSED, LVIS_FOCUSED);
}

void CListExBase::OnKillFocus()
{
    Default();
    const int n = m_pListCtrl->GetNextItem(-1, LVNI_SELECTED);
    if (n >= 0)
        m_pListCtrl->SetItemState(n, 0, LVIS_FOCUSED);
}

void CListExBase::OnKeyDown(UINT nChar)
{
    // The Ctrl state is read when the plus comes, so a Ctrl released elsewhere cannot stick.
    m_bCtrlDown = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (nChar == VK_CONTROL && ColumnZeroDisplaced())
        return;
    // Ctrl+Plus sizes all columns. It is handled here when column 0 is displaced, as the label
    // indent then sits in another column than the list view expects. Default is not called
    // afterwards, because it would size the columns again.
    if (nChar == VK_ADD && m_bCtrlDown && ColumnZeroDisplaced()) {
        const int count = ItemCount();
        for (int p = 0;; ++p) {
            const int k = OrderToCtrlColumn(p);
            LVCOLUMN col{};
            col.mask = LVCF_FMT;
            if (!DirectCall(LVM_GETCOLUMNA, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&col)))
                break;
            // Only the first displayed column and column 0 differ from the list view's own layout,
            // so the others can use its automatic width.
            if (p == 0 || k == 0)
                SizeColumnToContents(k, 0, count - 1, k > 0);
            else
                DirectCall(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(k), static_cast<LPARAM>(LVSCW_AUTOSIZE));
        }
        return;
    }
    Default();
}

void CListExBase::OnKeyUp(UINT nChar)
{
    if (nChar == VK_CONTROL)
        m_bCtrlDown = false;
    Default();
}

// Sets the width from the widest text in the rows nFrom to nTo, both included; nTo below nFrom
// measures nothing and leaves only the margins. At most 511 characters of a text are measured.
void CListExBase::SizeColumnToContents(int nCtrlColumn, int nFrom, int nTo, bool bImageRoom)
{
    int t = 0;
    const int logical = GetLogicalColumn(nCtrlColumn);
    for (int i = nFrom; i <= nTo; ++i) {
        char buf[512] = "";
        LVITEM it{};
        // Messages through Send take the logical column here, while GetCellRect and DirectCall
        // take the control's index.
        it.iSubItem = logical;
        it.pszText = buf;
        it.cchTextMax = sizeof(buf);
        Send(LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
        t = std::max(t, static_cast<int>(Send(LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(buf))));
    }
    CRect label, cell;
    if (bImageRoom) {
        // The label inset is read from item 0. If that item does not exist, no inset is added.
        if (GetCellRect(0, nCtrlColumn, LVIR_LABEL, label) && GetCellRect(0, nCtrlColumn, LVIR_BOUNDS, cell))
            t += label.left - cell.left;
        t += 2;
    } else {
        t += 6;
    }
    // The margins match those DrawListItem leaves: 2 and 6 for the label cell, 6 and 6 for a plain
    // one. A text of 80 with inset 20 gives 108 with image room and 92 without.
    DirectCall(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCtrlColumn), static_cast<LPARAM>(t + 6));
}

void CListExBase::OnHScroll()
{
    Default();
    RedrawSortColumn();
}

// Invalidates the areas no row covers: the gap between header and first visible row, and the space
// below the last row. The shade within the rows is left to DrawListItem.
void CListExBase::RedrawSortColumn()
{
    const int top = static_cast<int>(DirectCall(LVM_GETTOPINDEX));
    // m_nSortColumn is one-based, 0 meaning unsorted, and its sign is ignored here: both 3 and -3
    // stand for logical column 2. An invalid or hidden column ends the redraw.
    const int shaded = m_nSortColumn != 0 && ValidColumn(std::abs(m_nSortColumn) - 1) &&
                               m_aColumns[static_cast<size_t>(std::abs(m_nSortColumn) - 1)]->m_bVisible
                           ? GetCtrlColumn(std::abs(m_nSortColumn) - 1)
                           : -1;
    CWnd* pHeader = Header();
    CRect h;
    if (top < 0 || shaded < 0 || m_pListCtrl->GetItemCount() == 0 || pHeader == nullptr ||
        !pHeader->SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(shaded),
                              reinterpret_cast<LPARAM>(static_cast<RECT*>(&h))))
        return;
    CRect client, rcTop, rcLast;
    m_pListCtrl->GetClientRect(&client);
    if (m_pListCtrl->GetItemRect(top, &rcTop, LVIR_BOUNDS)) {
        CRect strip(client.left, h.bottom, client.right, rcTop.top);
        if (strip.Height() > 0)
            m_pListCtrl->InvalidateRect(&strip, TRUE);
    }
    if (m_pListCtrl->GetItemRect(m_pListCtrl->GetItemCount() - 1, &rcLast, LVIR_BOUNDS) &&
        rcLast.bottom < client.bottom) {
        CRect strip(client.left, rcLast.bottom, client.right, client.bottom);
        m_pListCtrl->InvalidateRect(&strip, TRUE);
    }
}

BOOL CListExBase::OnHeaderNotify(NMHEADER* pHdr)
{
    CWnd* pHeader = Header();
    if (pHdr == nullptr || pHeader == nullptr || pHdr->hdr.hwndFrom != pHeader->m_hWnd)
        return FALSE;
    const UINT code = pHdr->hdr.code;
    // Default runs first so that the redraw sees the new column widths.
    if (code == HDN_ITEMCHANGEDA || code == HDN_ITEMCHANGEDW || code == HDN_ENDTRACKA || code == HDN_ENDTRACKW) {
        const BOOL r = Default() != 0;
        if (m_bShadeSortColumn)
            RedrawSortColumn();
        return r;
    }
    if (code == HDN_DIVIDERDBLCLICKA || code == HDN_DIVIDERDBLCLICKW) {
        const int k = pHdr->iItem;
        // In leftmost-label mode the column showing the label and a displaced column 0 are sized
        // here; the list view handles the rest.
        if (m_bLeftmostLabel &&
            ((GetColumnPosition(k) == 0 && GetLogicalColumn(k) > 0) || (k == 0 && ColumnZeroDisplaced()))) {
            int from = 0, to = ItemCount() - 1;
            // A virtual list may hold a great many rows, so only the cached and visible ones are
            // measured. With cache 0 to 49, top 40, page 20 and 1000 items, the rows 0 to 60 are
            // read.
            if (Style() & LVS_OWNERDATA) {
                const int top = static_cast<int>(DirectCall(LVM_GETTOPINDEX));
                const int page = static_cast<int>(DirectCall(LVM_GETCOUNTPERPAGE));
                from = std::min(m_nCacheFrom, top);
                to = std::min(std::max(m_nCacheTo, top + page), ItemCount() - 1);
            }
            SizeColumnToContents(k, from, to, GetLogicalColumn(k) > 0);
            return TRUE;
        }
        return Default() != 0;
    }
    if (code == HDN_ENDDRAG) {
        const BOOL r = Default() != 0;
        // After the header has finished the drag, its column and target position are translated to
        // logical ones and passed to MoveColumnOrder. A missing item or a negative order changes
        // nothing.
        if (pHdr->pitem != nullptr && pHdr->pitem->iOrder >= 0) {
            const int L = GetLogicalColumn(pHdr->iItem);
            const int n = GetLogicalOrder(pHdr->pitem->iOrder);
            if (L >= 0 && n >= 0)
                MoveColumnOrder(L, n);
        }
        return r;
    }
    if (code == HDN_ITEMCLICKA) {
        Default();
        return TRUE;
    }
    return Default() != 0;
}

// Remembers the hinted range for the divider double-click in OnHeaderNotify.
BOOL CListExBase::OnCacheHint(NMLVCACHEHINT* pHint)
{
    m_nCacheFrom = pHint->iFrom;
    m_nCacheTo = pHint->iTo;
    return FALSE;
}
