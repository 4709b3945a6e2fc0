// The list view's geometry, hit testing, scrolling and input: clicks select (Ctrl toggles, Shift
// extends), a click on a check box toggles it, the arrow and page keys move the focus, the wheel
// and the scroll bars scroll.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CImageList.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/impl/KpListViewData.h"

#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace {

int Width(HIMAGELIST h)
{
    int cx = 0, cy = 0;
    return KpImageListSize(h, cx, cy) ? cx : 0;
}

int Height(HIMAGELIST h)
{
    int cx = 0, cy = 0;
    return KpImageListSize(h, cx, cy) ? cy : 0;
}

int StateWidth(const KpListViewData& d) { return Width(d.hState); }

int RowTop(CWndImpl* p, int nItem)
{
    KpListViewData& d = KpListData(p);
    return KpListHeaderHeight(p) + (nItem - d.nTop) * d.nRowHeight;
}

int ClientWidth(CWndImpl* p) { return p->m_pWidget ? p->m_pWidget->width() : 0; }
int ClientHeight(CWndImpl* p) { return p->m_pWidget ? p->m_pWidget->height() : 0; }

void NotifyItem(CWndImpl* p, UINT nCode, int nItem, int nSubItem, POINT pt)
{
    NMITEMACTIVATE n{};
    n.iItem = nItem;
    n.iSubItem = nSubItem;
    n.ptAction = pt;
    KpListNotify(p, nCode, &n.hdr);
}

void ToggleCheck(CWndImpl* p, int nItem)
{
    KpListViewData& d = KpListData(p);
    const UINT s = (d.items[static_cast<size_t>(nItem)].state & LVIS_STATEIMAGEMASK) >> 12;
    KpListSetState(p, nItem, INDEXTOSTATEIMAGEMASK(s == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

// Selects an item as a click or a key does: alone, toggled (Ctrl) or as a range from the anchor (Shift).
void SelectItem(CWndImpl* p, int nItem, bool bCtrl, bool bShift)
{
    KpListViewData& d = KpListData(p);
    const bool single = (p->m_dwStyle & LVS_SINGLESEL) != 0;
    if (bCtrl && !single) {
        const UINT s = d.items[static_cast<size_t>(nItem)].state;
        KpListSetState(p, nItem, (s ^ LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        d.nAnchor = nItem;
        return;
    }
    const int from = bShift && !single && d.Valid(d.nAnchor) ? std::min(d.nAnchor, nItem) : nItem;
    const int to = bShift && !single && d.Valid(d.nAnchor) ? std::max(d.nAnchor, nItem) : nItem;
    for (int i = 0; i < d.Count(); ++i)
        if (i < from || i > to)
            KpListSetState(p, i, 0, LVIS_SELECTED);
    for (int i = from; i <= to; ++i)
        KpListSetState(p, i, LVIS_SELECTED, LVIS_SELECTED);
    KpListSetState(p, nItem, LVIS_FOCUSED, LVIS_FOCUSED);
    if (!bShift)
        d.nAnchor = nItem;
}

void EnsureVisible(CWndImpl* p, int nItem)
{
    KpListViewData& d = KpListData(p);
    const int page = KpListPageRows(p);
    if (nItem < d.nTop)
        KpListScrollTo(p, nItem, d.nScrollX);
    else if (nItem >= d.nTop + page)
        KpListScrollTo(p, nItem - page + 1, d.nScrollX);
}

int FocusedItem(KpListViewData& d)
{
    for (int i = 0; i < d.Count(); ++i)
        if (d.items[static_cast<size_t>(i)].state & LVIS_FOCUSED)
            return i;
    return -1;
}

bool KeyDown(CWndImpl* p, UINT vk)
{
    KpListViewData& d = KpListData(p);
    NMLVKEYDOWN kd{};
    kd.wVKey = static_cast<WORD>(vk);
    KpListNotify(p, LVN_KEYDOWN, &kd.hdr);
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (vk == VK_ADD && ctrl) {
        // Ctrl with the numeric pad's plus fits every column to its contents.
        for (int c = 0; c < KpListColumns(p).Count(); ++c)
            p->Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), static_cast<LPARAM>(LVSCW_AUTOSIZE));
        return true;
    }
    const int focus = FocusedItem(d);
    if (vk == VK_SPACE && (d.dwExStyle & LVS_EX_CHECKBOXES) && d.Valid(focus)) {
        ToggleCheck(p, focus);
        return true;
    }
    const int page = std::max(1, KpListPageRows(p) - 1);
    int target = -1;
    switch (vk) {
    case VK_UP: target = focus - 1; break;
    case VK_DOWN: target = focus + 1; break;
    case VK_PRIOR: target = focus - page; break;
    case VK_NEXT: target = focus + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = d.Count() - 1; break;
    case VK_RETURN: KpListNotify(p, NM_RETURN); return true;
    default: return false;
    }
    if (d.Count() == 0)
        return true;
    target = std::clamp(focus < 0 ? 0 : target, 0, d.Count() - 1);
    if (ctrl && !shift)
        KpListSetState(p, target, LVIS_FOCUSED, LVIS_FOCUSED);
    else
        SelectItem(p, target, false, shift);
    EnsureVisible(p, target);
    return true;
}

void Scroll(CWndImpl* p, int nBar, UINT nCode, int nPos)
{
    KpListViewData& d = KpListData(p);
    const int page = KpListPageRows(p);
    if (nBar == SB_VERT) {
        static constexpr int kDelta[] = {-1, 1, 0, 0};
        int top = d.nTop;
        if (nCode <= SB_PAGEDOWN)
            top += nCode >= SB_PAGEUP ? (nCode == SB_PAGEUP ? -page : page) : kDelta[nCode];
        else if (nCode == SB_THUMBPOSITION || nCode == SB_THUMBTRACK)
            top = nPos;
        else if (nCode == SB_TOP)
            top = 0;
        else if (nCode == SB_BOTTOM)
            top = d.Count();
        KpListScrollTo(p, top, d.nScrollX);
    } else {
        int x = d.nScrollX;
        if (nCode == SB_LINELEFT || nCode == SB_LINERIGHT)
            x += nCode == SB_LINELEFT ? -8 : 8;
        else if (nCode == SB_PAGELEFT || nCode == SB_PAGERIGHT)
            x += nCode == SB_PAGELEFT ? -ClientWidth(p) : ClientWidth(p);
        else if (nCode == SB_THUMBPOSITION || nCode == SB_THUMBTRACK)
            x = nPos;
        KpListScrollTo(p, d.nTop, x);
    }
}

} // namespace

int KpListHeaderHeight(CWndImpl* p)
{
    KpListViewData& d = KpListData(p);
    return d.pHeader != nullptr && !(p->m_dwStyle & LVS_NOCOLUMNHEADER) && d.pHeader->m_pWidget
               ? d.pHeader->m_pWidget->height()
               : 0;
}

int KpListPageRows(CWndImpl* p)
{
    KpListViewData& d = KpListData(p);
    const int hs = KpListColumns(p).TotalWidth() > ClientWidth(p) ? d.nScrollBarSize : 0;
    return std::max(1, (ClientHeight(p) - KpListHeaderHeight(p) - hs) / std::max(1, d.nRowHeight));
}

bool KpListSubItemRect(CWndImpl* p, int nItem, int nSubItem, int nArea, RECT& rc)
{
    KpListViewData& d = KpListData(p);
    KpHeaderData& h = KpListColumns(p);
    if (!d.Valid(nItem) || nSubItem < 0 || (nSubItem > 0 && nSubItem >= h.Count()))
        return false;
    const int top = RowTop(p, nItem);
    const int left = (h.Count() > 0 ? h.LeftOf(nSubItem) : 0) - d.nScrollX;
    const int width = h.Count() > 0 ? h.items[static_cast<size_t>(nSubItem)].cxy : 0;
    rc = RECT{left, top, left + width, top + d.nRowHeight};
    if (nSubItem == 0) {
        // Column 0 holds the indent, the state image and the small icon before the label.
        const int x0 = left + d.items[static_cast<size_t>(nItem)].iIndent * Width(d.hSmall);
        const int iconLeft = x0 + (StateWidth(d) > 0 ? StateWidth(d) + 4 : 0);
        const int iconRight = iconLeft + Width(d.hSmall);
        if (nArea == LVIR_BOUNDS)
            rc = RECT{-d.nScrollX, top, h.TotalWidth() - d.nScrollX, top + d.nRowHeight};
        else if (nArea == LVIR_ICON)
            rc.left = iconLeft, rc.right = iconRight;
        else if (nArea == LVIR_LABEL)
            rc.left = iconRight;
        rc.right = std::max(rc.right, rc.left);
        return nArea >= LVIR_BOUNDS && nArea <= 3;
    }
    const bool images = (d.dwExStyle & LVS_EX_SUBITEMIMAGES) && d.hSmall != nullptr;
    if (nArea == LVIR_ICON)
        rc.right = std::min<LONG>(rc.right, rc.left + (images ? Width(d.hSmall) : 0));
    else if (nArea == LVIR_LABEL && images && KpListCellImage(p, nItem, nSubItem) > 0)
        rc.left = std::min<LONG>(rc.right, rc.left + Width(d.hSmall));
    return nArea >= LVIR_BOUNDS && nArea <= 3;
}

RECT KpListStateRect(CWndImpl* p, int nItem)
{
    KpListViewData& d = KpListData(p);
    RECT cell{};
    const int w = StateWidth(d);
    if (w == 0 || !KpListSubItemRect(p, nItem, 0, LVIR_ICON, cell))
        return RECT{0, 0, 0, 0};
    // The state image ends two pixels before the small icon.
    return RECT{cell.left - w - 2, cell.top, cell.left - 2, cell.bottom};
}

int KpListHitTest(CWndImpl* p, LVHITTESTINFO* hi)
{
    KpListViewData& d = KpListData(p);
    KpHeaderData& h = KpListColumns(p);
    hi->flags = LVHT_NOWHERE;
    hi->iItem = -1;
    hi->iSubItem = 0;
    const int y = hi->pt.y - KpListHeaderHeight(p);
    if (y < 0 || d.nRowHeight <= 0)
        return -1;
    const int item = d.nTop + y / d.nRowHeight;
    if (!d.Valid(item))
        return -1;
    const int x = hi->pt.x;
    RECT row{};
    KpListSubItemRect(p, item, 0, LVIR_BOUNDS, row);
    if (x < row.left || x >= row.right)
        return -1;
    hi->iItem = item;
    for (int c = 0; c < h.Count(); ++c) {
        RECT rc{};
        if (KpListSubItemRect(p, item, c, LVIR_BOUNDS, rc) && c > 0 && x >= rc.left && x < rc.right)
            hi->iSubItem = c;
    }
    // An owner-drawn list knows nothing of the parts of its rows.
    if (p->m_dwStyle & LVS_OWNERDRAWFIXED) {
        hi->flags = LVHT_ONITEM;
        return item;
    }
    const auto in = [&](const RECT& r) { return x >= r.left && x < r.right && r.right > r.left; };
    RECT icon{};
    KpListSubItemRect(p, item, 0, LVIR_ICON, icon);
    if (hi->iSubItem == 0 && in(KpListStateRect(p, item)))
        hi->flags = LVHT_ONITEMSTATEICON;
    else if (hi->iSubItem == 0 && in(icon))
        hi->flags = LVHT_ONITEMICON;
    else if (hi->iSubItem == 0 || (d.dwExStyle & LVS_EX_FULLROWSELECT))
        hi->flags = LVHT_ONITEMLABEL;
    else {
        hi->flags = LVHT_NOWHERE;
        hi->iItem = -1;
    }
    return hi->iItem;
}

void KpListScrollTo(CWndImpl* p, int nTop, int nScrollX)
{
    KpListViewData& d = KpListData(p);
    const int maxTop = std::max(0, d.Count() - KpListPageRows(p));
    const int maxX = std::max(0, KpListColumns(p).TotalWidth() - ClientWidth(p));
    nTop = std::clamp(nTop, 0, maxTop);
    nScrollX = std::clamp(nScrollX, 0, maxX);
    if (nTop == d.nTop && nScrollX == d.nScrollX)
        return;
    d.nTop = nTop;
    d.nScrollX = nScrollX;
    KpListLayout(p);
    p->Invalidate(QRect(), true);
}

void KpListLayout(CWndImpl* p)
{
    KpListViewData& d = KpListData(p);
    if (!p->m_pWidget)
        return;
    // The font's height is measured once per font: layouts follow every inserted item.
    HFONT hFont = p->m_hFont != nullptr ? p->m_hFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    if (hFont != d.hMeasuredFont) {
        TEXTMETRIC tm{};
        if (HDC hdc = ::CreateCompatibleDC(nullptr)) {
            HGDIOBJ old = ::SelectObject(hdc, hFont);
            CDC::FromHandle(hdc)->GetTextMetrics(&tm);
            ::SelectObject(hdc, old);
            ::DeleteDC(hdc);
        }
        d.hMeasuredFont = hFont;
        d.nFontHeight = static_cast<int>(tm.tmHeight);
    }
    // A row is the font's cell and one pixel more, as in the list view the templates were laid out for.
    d.nRowHeight = std::max({d.nFontHeight + 1, Height(d.hSmall) + 1, Height(d.hState) + 1, 8});
    const int w = ClientWidth(p);
    KpHeaderData& cols = KpListColumns(p);
    if (d.pHeader != nullptr && d.pHeader->m_pWidget) {
        const int hh = (p->m_dwStyle & LVS_NOCOLUMNHEADER) ? 0 : d.nFontHeight + 7;
        d.pHeader->m_pWidget->setGeometry(-d.nScrollX, 0, std::max(w + d.nScrollX, cols.TotalWidth()), hh);
    }
    KpListQueueScrollBars(p);
    const int page = KpListPageRows(p);
    if (d.nTop > std::max(0, d.Count() - page))
        d.nTop = std::max(0, d.Count() - page);
}

bool KpListInput(CWndImpl* p, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    KpListViewData& d = KpListData(p);
    lResult = 0;
    const POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    switch (message) {
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST:
        lResult = lParam != 0 ? KpListHitTest(p, reinterpret_cast<LVHITTESTINFO*>(lParam)) : -1;
        return true;
    case LVM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        lResult = rc != nullptr &&
                  KpListSubItemRect(p, static_cast<int>(wParam), 0,
                                    rc->left == LVIR_BOUNDS ? LVIR_BOUNDS : static_cast<int>(rc->left), *rc);
        return true;
    }
    case LVM_GETSUBITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        lResult = rc != nullptr &&
                  KpListSubItemRect(p, static_cast<int>(static_cast<INT_PTR>(wParam)), rc->top, rc->left, *rc);
        return true;
    }
    case LVM_GETTOPINDEX: lResult = d.nTop; return true;
    case LVM_GETCOUNTPERPAGE: lResult = KpListPageRows(p); return true;
    case LVM_ENSUREVISIBLE:
        if (d.Valid(static_cast<int>(wParam)))
            EnsureVisible(p, static_cast<int>(wParam));
        lResult = TRUE;
        return true;
    case LVM_SCROLL:
        KpListScrollTo(p, d.nTop + static_cast<int>(lParam) / std::max(1, d.nRowHeight),
                       d.nScrollX + static_cast<int>(wParam));
        lResult = TRUE;
        return true;
    case WM_VSCROLL: Scroll(p, SB_VERT, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam))); return true;
    case WM_HSCROLL: Scroll(p, SB_HORZ, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam))); return true;
    case WM_MOUSEWHEEL: KpListScrollTo(p, d.nTop - static_cast<SHORT>(HIWORD(wParam)) / 40, d.nScrollX); return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        p->m_pWidget->setFocus(Qt::MouseFocusReason);
        LVHITTESTINFO hi{};
        hi.pt = pt;
        const int item = static_cast<int>(p->Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi)));
        if (item >= 0 && hi.flags == LVHT_ONITEMSTATEICON && (d.dwExStyle & LVS_EX_CHECKBOXES)) {
            ToggleCheck(p, item);
        } else if (item >= 0 && (hi.flags & LVHT_ONITEM)) {
            if (message == WM_LBUTTONDOWN)
                SelectItem(p, item, (wParam & MK_CONTROL) != 0, (wParam & MK_SHIFT) != 0);
        } else if (message == WM_LBUTTONDOWN && !(wParam & (MK_CONTROL | MK_SHIFT))) {
            for (int i = 0; i < d.Count(); ++i)
                KpListSetState(p, i, 0, LVIS_SELECTED);
        }
        NotifyItem(p, message == WM_LBUTTONDOWN ? NM_CLICK : NM_DBLCLK, item, hi.iSubItem, pt);
        if (message == WM_LBUTTONDBLCLK && item >= 0)
            NotifyItem(p, LVN_ITEMACTIVATE, item, hi.iSubItem, pt);
        return true;
    }
    case WM_RBUTTONDOWN: {
        LVHITTESTINFO hi{};
        hi.pt = pt;
        const int item = KpListHitTest(p, &hi);
        NotifyItem(p, NM_RCLICK, item, hi.iSubItem, pt);
        return true;
    }
    case WM_MOUSEMOVE: {
        // Hot tracking with the activation styles; owner-drawn lists track for themselves.
        if ((d.dwExStyle & (LVS_EX_ONECLICKACTIVATE | LVS_EX_TWOCLICKACTIVATE | LVS_EX_TRACKSELECT)) == 0)
            return true;
        LVHITTESTINFO hi{};
        hi.pt = pt;
        const int item = KpListHitTest(p, &hi);
        if (item != d.nHot) {
            d.nHot = item;
            p->Invalidate(QRect(), true);
        }
        return true;
    }
    case WM_KEYDOWN:
        lResult = 0;
        KeyDown(p, static_cast<UINT>(wParam));
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        KpListNotify(p, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        p->Invalidate(QRect(), true);
        return true;
    default: return false;
    }
}

void KpListPlaceScrollBars(CWndImpl* p)
{
    KpListViewData& d = KpListData(p);
    d.bScrollBarsQueued = false;
    if (!p->m_pWidget)
        return;
    const int w = ClientWidth(p), h = ClientHeight(p);
    KpHeaderData& cols = KpListColumns(p);
    const int page = KpListPageRows(p);
    if (d.pVScroll == nullptr) {
        d.pVScroll = new QScrollBar(Qt::Vertical, p->m_pWidget);
        d.pHScroll = new QScrollBar(Qt::Horizontal, p->m_pWidget);
        d.nScrollBarSize = d.pVScroll->sizeHint().width();
        const HWND hWnd = p->Handle();
        QObject::connect(d.pVScroll, &QScrollBar::valueChanged, d.pVScroll, [hWnd](int v) {
            if (CWndImpl* q = CWndImpl::FromHandle(hWnd); q != nullptr && v != KpListData(q).nTop)
                q->Send(WM_VSCROLL, MAKELONG(SB_THUMBPOSITION, v), 0);
        });
        QObject::connect(d.pHScroll, &QScrollBar::valueChanged, d.pHScroll, [hWnd](int v) {
            if (CWndImpl* q = CWndImpl::FromHandle(hWnd); q != nullptr && v != KpListData(q).nScrollX)
                q->Send(WM_HSCROLL, MAKELONG(SB_THUMBPOSITION, v), 0);
        });
    }
    const int sb = d.nScrollBarSize;
    const bool hNeeded = cols.TotalWidth() > w;
    d.pHScroll->setVisible(hNeeded);
    if (hNeeded) {
        d.pHScroll->setGeometry(0, h - sb, w, sb);
        d.pHScroll->setRange(0, std::max(0, cols.TotalWidth() - w));
        d.pHScroll->setPageStep(w);
        d.pHScroll->setValue(d.nScrollX);
    }
    const bool vNeeded = d.Count() > page;
    d.pVScroll->setVisible(vNeeded);
    if (vNeeded) {
        const int top = KpListHeaderHeight(p);
        d.pVScroll->setGeometry(w - sb, top, sb, std::max(0, h - top - (hNeeded ? sb : 0)));
        d.pVScroll->setRange(0, d.Count() - page);
        d.pVScroll->setPageStep(page);
        d.pVScroll->setValue(d.nTop);
    }
}

void KpListQueueScrollBars(CWndImpl* p)
{
    // The scroll bars follow once the current burst of changes is over.
    KpListViewData& d = KpListData(p);
    if (d.bScrollBarsQueued || !p->m_pWidget)
        return;
    d.bScrollBarsQueued = true;
    const HWND hWnd = p->Handle();
    QMetaObject::invokeMethod(
        p->m_pWidget,
        [hWnd]() {
            if (CWndImpl* q = CWndImpl::FromHandle(hWnd))
                KpListPlaceScrollBars(q);
        },
        Qt::QueuedConnection);
}
