// The header control class ("SysHeader32"): a strip of buttons, one per item, that the user
// clicks, sizes by their dividers and (with HDS_DRAGDROP) drags to another place. Every change is
// told to the parent with the HDN_ notifications.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CPaintDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CHeaderCtrl.h"
#include "platform/ui/impl/KpListViewData.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kDividerSlop = 4; // pixels either side of a divider that grab it
// Pixels the mouse must travel with the button down before a press becomes a drag; a shorter move
// still counts as a click.
constexpr int kDragThreshold = 5;

// Copies at most cch - 1 bytes and ends them with a zero: with cch 5, "Header" gives "Head". The
// first check also keeps cch - 1 from going negative before the cast to size_t.
void CopyOut(const std::string& s, LPSTR psz, int cch)
{
    if (psz == nullptr || cch <= 0)
        return;
    const size_t n = std::min(s.size(), static_cast<size_t>(cch - 1));
    std::memcpy(psz, s.data(), n);
    psz[n] = '\0';
}

// Takes over the fields named in the mask and leaves the others as they were, so it serves new
// items and changes alike. HDI_ORDER is left to the callers, since an item's place lives in the
// order list and not in the item.
void Apply(KpHeaderItem& it, const HDITEM& h)
{
    if (h.mask & HDI_WIDTH)
        it.cxy = std::max(0, h.cxy);
    // LPSTR_TEXTCALLBACK is a marker and not an address that can be read, so the old text stays.
    if ((h.mask & HDI_TEXT) && h.pszText != nullptr && h.pszText != LPSTR_TEXTCALLBACK)
        it.text = h.pszText;
    if (h.mask & HDI_FORMAT)
        it.fmt = h.fmt;
    if (h.mask & HDI_IMAGE)
        it.iImage = h.iImage;
    if (h.mask & HDI_LPARAM)
        it.lParam = h.lParam;
}

// Moves an item to another place on the screen while its index stays the same. The place counts
// among the other items: in order 0 1 2 3, moving item 0 to 2 first leaves 1 2 3 and then gives 1
// 2 0 3.
void MoveOrder(KpHeaderData& d, int nItem, int nNewOrder)
{
    auto& o = d.order;
    const auto at = std::find(o.begin(), o.end(), nItem);
    if (at == o.end())
        return;
    o.erase(at);
    // The clamp must follow the erase, when size() is the last valid place to insert at.
    nNewOrder = std::clamp(nNewOrder, 0, static_cast<int>(o.size()));
    o.insert(o.begin() + nNewOrder, nItem);
}

// The item and part under x (header coordinates).
int HitTest(const KpHeaderData& d, int x, UINT& flags)
{
    flags = HHT_NOWHERE;
    int left = 0;
    for (int item : d.order) {
        const int right = left + d.items[static_cast<size_t>(item)].cxy;
        // The divider is tested before the body, going from left to right. With widths 100 and 50,
        // x = 97 and x = 103 both give the first item's divider, although 103 already lies over
        // the second item; x = 104 is the second item's body.
        if (x >= right - kDividerSlop && x < right + kDividerSlop) {
            flags = HHT_ONDIVIDER; // the divider sizes the item on its left
            return item;
        }
        if (x >= left && x < right) {
            flags = HHT_ONHEADER;
            return item;
        }
        left = right;
    }
    return -1;
}

// Fills four rows of 1, 3, 5 and 7 pixels; x is the left edge of the widest, which is why Paint
// reserves 7 pixels for a sort mark. Pointing up, the tip lies at yMid - 2 and the widest row at
// yMid + 1; pointing down, the rows run the other way.
void DrawTriangle(CDC& dc, int x, int yMid, bool up, COLORREF cr)
{
    for (int i = 0; i < 4; ++i) {
        const int y = up ? yMid - 2 + i : yMid + 1 - i;
        dc.FillSolidRect(x + 3 - i, y, 1 + 2 * i, 1, cr);
    }
}

// Walks the items in screen order and adds up their widths to get each left edge. The drop mark
// comes last, so that it lies over the items.
void Paint(CWndImpl* p)
{
    KpHeaderData& d = KpHeaderDataOf(p);
    CPaintDC dc(p->Object());
    CRect rcClient(0, 0, p->m_pWidget->width(), p->m_pWidget->height());
    HFONT hFont = p->m_hFont != nullptr ? p->m_hFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    int left = 0;
    for (int item : d.order) {
        const KpHeaderItem& it = d.items[static_cast<size_t>(item)];
        CRect rc(left, 0, left + it.cxy, rcClient.bottom);
        left = rc.right;
        if (it.cxy <= 0)
            continue;
        const bool pressed = item == d.nPressed;
        dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
        if (pressed)
            dc.Draw3dRect(&rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNSHADOW));
        else
            dc.Draw3dRect(&rc, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        CRect rcText(rc.left + 6 + (pressed ? 1 : 0), rc.top + (pressed ? 1 : 0), rc.right - 6, rc.bottom);
        // The image or sort mark takes the right end of the item (or the left end without HDF_BITMAP_ON_RIGHT).
        int cxImage = 0, cyImage = 0;
        if ((it.fmt & HDF_IMAGE) && it.iImage >= 0)
            KpImageListSize(d.hImageList, cxImage, cyImage);
        const bool sortMark = (it.fmt & (HDF_SORTUP | HDF_SORTDOWN)) != 0;
        const int markW = cxImage > 0 ? cxImage : sortMark ? 7 : 0;
        // The mark is dropped when the item is too narrow. A sort mark takes 7 pixels plus a gap
        // of 4, so the text area must be wider than 11, which an unpressed item reaches at a width
        // of 24.
        if (markW > 0 && rcText.Width() > markW + 4) {
            const bool onRight = sortMark || (it.fmt & HDF_BITMAP_ON_RIGHT);
            const int x = onRight ? rcText.right - markW : rcText.left;
            const int yMid = (rc.top + rc.bottom) / 2;
            if (cxImage > 0)
                ImageList_Draw(d.hImageList, it.iImage, dc.m_hDC, x, yMid - cyImage / 2, ILD_TRANSPARENT);
            else
                DrawTriangle(dc, x, yMid, (it.fmt & HDF_SORTUP) != 0, ::GetSysColor(COLOR_BTNSHADOW));
            if (onRight)
                rcText.right -= markW + 4;
            else
                rcText.left += markW + 4;
        }
        static constexpr UINT kJustify[] = {DT_LEFT, DT_RIGHT, DT_CENTER, DT_LEFT};
        dc.DrawText(it.text.c_str(), static_cast<int>(it.text.size()), &rcText,
                    kJustify[it.fmt & HDF_JUSTIFYMASK] | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (left < rcClient.right) {
        CRect rest(left, 0, rcClient.right, rcClient.bottom);
        dc.FillSolidRect(&rest, ::GetSysColor(COLOR_BTNFACE));
        dc.Draw3dRect(&rest, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    }
    if (d.nDragging >= 0 && d.nDropOrder >= 0) {
        // The place where the dragged item would land.
        int x = 0;
        for (int i = 0; i < std::min(d.nDropOrder, d.Count()); ++i)
            x += d.items[static_cast<size_t>(d.order[static_cast<size_t>(i)])].cxy;
        dc.FillSolidRect(std::max(0, x - 1), 0, 2, rcClient.bottom, ::GetSysColor(COLOR_HIGHLIGHT));
    }
    ::SelectObject(dc.m_hDC, hOld);
}

// Carries one gesture from message to message: nTracking while a divider is pulled, nPressed after
// a press on an item's body, nDragging once that press has become a move; a negative value means
// none. The parent is asked before a pull, a new width, a drag and a drop, and an answer other
// than 0 refuses it.
LRESULT Mouse(CWndImpl* p, UINT message, WPARAM, LPARAM lParam)
{
    KpHeaderData& d = KpHeaderDataOf(p);
    // The cast to SHORT keeps the sign: while the mouse is grabbed, x may lie left of the header.
    const int x = static_cast<SHORT>(LOWORD(lParam));
    UINT flags = 0;
    const int item = HitTest(d, x, flags);
    switch (message) {
    case WM_LBUTTONDOWN:
        if (item < 0)
            return 0;
        p->m_pWidget->grabMouse();
        if (flags == HHT_ONDIVIDER) {
            HDITEM h{};
            h.mask = HDI_WIDTH;
            h.cxy = d.items[static_cast<size_t>(item)].cxy;
            if (KpHeaderNotify(p, HDN_BEGINTRACKA, item, &h) == 0) {
                d.nTracking = item;
                d.nTrackStartX = x;
                d.nTrackStartWidth = h.cxy;
            }
            return 0;
        }
        d.nPressed = item;
        d.nDragStartX = x;
        p->Invalidate(QRect(), false);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (item >= 0 && flags == HHT_ONDIVIDER)
            KpHeaderNotify(p, HDN_DIVIDERDBLCLICKA, item, nullptr);
        return 0;
    case WM_MOUSEMOVE:
        if (d.nTracking >= 0) {
            HDITEM h{};
            h.mask = HDI_WIDTH;
            // Reckoned from the start of the pull and not from the last move, so stopping at 0
            // loses nothing: from width 80 at x = 200, x = 150 gives 30, x = 100 gives 0, and back
            // at 150 it is 30 again.
            h.cxy = std::max(0, d.nTrackStartWidth + x - d.nTrackStartX);
            if (KpHeaderNotify(p, HDN_ITEMCHANGINGA, d.nTracking, &h) == 0) {
                d.items[static_cast<size_t>(d.nTracking)].cxy = h.cxy;
                KpHeaderNotify(p, HDN_TRACKA, d.nTracking, &h);
                KpHeaderNotify(p, HDN_ITEMCHANGEDA, d.nTracking, &h);
                p->Invalidate(QRect(), false);
            }
            return 0;
        }
        if (d.nPressed >= 0 && d.nDragging < 0 && (p->m_dwStyle & HDS_DRAGDROP) &&
            std::abs(x - d.nDragStartX) >= kDragThreshold) {
            if (KpHeaderNotify(p, HDN_BEGINDRAG, d.nPressed, nullptr) == 0)
                d.nDragging = d.nPressed;
        }
        if (d.nDragging >= 0) {
            // The drop position: before the first item whose middle lies right of the mouse.
            int left = 0, pos = 0;
            // With three items of 100 pixels, x = 160 passes the middles at 50 and 150 but not the
            // one at 250, so pos is 2. Right of the last middle, pos is the item count, the place
            // behind the last item.
            for (int it : d.order) {
                const int w = d.items[static_cast<size_t>(it)].cxy;
                if (x < left + w / 2)
                    break;
                left += w;
                ++pos;
            }
            d.nDropOrder = pos;
            p->Invalidate(QRect(), false);
        }
        return 0;
    case WM_LBUTTONUP: {
        p->m_pWidget->releaseMouse();
        if (d.nTracking >= 0) {
            HDITEM h{};
            h.mask = HDI_WIDTH;
            h.cxy = d.items[static_cast<size_t>(d.nTracking)].cxy;
            const int n = d.nTracking;
            // Cleared before the notice, so that the pull is already over when the parent's
            // handler runs.
            d.nTracking = -1;
            KpHeaderNotify(p, HDN_ENDTRACKA, n, &h);
            return 0;
        }
        const int pressed = d.nPressed;
        const int dragging = d.nDragging;
        d.nPressed = d.nDragging = -1;
        if (dragging >= 0) {
            int target = d.nDropOrder;
            d.nDropOrder = -1;
            // With drop place 2 and the item coming from place 0, the target is 1, and order 0 1 2
            // becomes 1 0 2. A move to the left needs no correction.
            const int from = d.OrderOf(dragging);
            if (target > from)
                --target; // the item leaves its old place first
            // The parent gets a pointer to h and may write another place into iOrder; the move
            // uses what stands there afterwards, and a negative value leaves the item where it is.
            HDITEM h{};
            h.mask = HDI_ORDER;
            h.iOrder = target;
            // The parent sees the target position; FALSE lets the header move the item.
            if (KpHeaderNotify(p, HDN_ENDDRAG, dragging, &h) == 0 && h.iOrder >= 0) {
                MoveOrder(d, dragging, h.iOrder);
                HDITEM changed{};
                changed.mask = HDI_ORDER;
                changed.iOrder = h.iOrder;
                KpHeaderNotify(p, HDN_ITEMCHANGEDA, dragging, &changed);
            }
            p->Invalidate(QRect(), false);
            return 0;
        }
        p->Invalidate(QRect(), false);
        // A click needs the press and the release on the same item's body; a release in a
        // divider's grab zone does not count.
        if (pressed >= 0 && pressed == item && flags == HHT_ONHEADER && (p->m_dwStyle & HDS_BUTTONS))
            KpHeaderNotify(p, HDN_ITEMCLICKA, pressed, nullptr);
        return 0;
    }
    default: return 0;
    }
}

// The class object has no fields: a header's state lies in its window's KpHeaderData. Items are
// stored by index, and order lists each index exactly once, in screen order; whatever inserts,
// deletes or reorders has to keep it so.
class KpHeaderClassImpl : public KpWindowClass {
public:
    CWnd* NewWrapper() const override { return new CHeaderCtrl; }
    const char* Name() const override { return "SysHeader32"; }

    LRESULT Proc(CWndImpl* p, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        KpHeaderData& d = KpHeaderDataOf(p);
        const int idx = static_cast<int>(static_cast<INT_PTR>(wParam));
        const bool valid = idx >= 0 && idx < d.Count();
        switch (message) {
        case WM_PAINT: Paint(p); return 0;
        case WM_ERASEBKGND: return 1; // the paint covers everything
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE: return Mouse(p, message, wParam, lParam);
        case HDM_GETITEMCOUNT: return d.Count();
        case HDM_INSERTITEMA: {
            auto* h = reinterpret_cast<const HDITEM*>(lParam);
            if (h == nullptr || idx < 0)
                return -1;
            const int at = std::min(idx, d.Count());
            KpHeaderItem it;
            Apply(it, *h);
            d.items.insert(d.items.begin() + at, it);
            // Indices from the new one on rise by one: inserting at index 1 turns order 1 0 into 2
            // 0. The new index then goes in at the wished place, or last without HDI_ORDER.
            for (int& o : d.order)
                o += o >= at ? 1 : 0;
            const int order = (h->mask & HDI_ORDER) ? std::clamp(h->iOrder, 0, d.Count() - 1) : d.Count() - 1;
            d.order.insert(d.order.begin() + std::min(order, static_cast<int>(d.order.size())), at);
            p->Invalidate(QRect(), false);
            return at;
        }
        case HDM_DELETEITEM: {
            if (!valid)
                return FALSE;
            d.items.erase(d.items.begin() + idx);
            // The find has to succeed, as erase must not get end(); it does while order lists each
            // index once. Deleting item 0 from order 2 0 1 leaves 2 1, which the loop below turns
            // into 1 0.
            d.order.erase(std::find(d.order.begin(), d.order.end(), idx));
            for (int& o : d.order)
                o -= o > idx ? 1 : 0;
            p->Invalidate(QRect(), false);
            return TRUE;
        }
        case HDM_GETITEMA: {
            auto* h = reinterpret_cast<HDITEM*>(lParam);
            if (!valid || h == nullptr)
                return FALSE;
            const KpHeaderItem& it = d.items[static_cast<size_t>(idx)];
            if (h->mask & HDI_WIDTH)
                h->cxy = it.cxy;
            if (h->mask & HDI_TEXT)
                CopyOut(it.text, h->pszText, h->cchTextMax);
            if (h->mask & HDI_FORMAT)
                h->fmt = it.fmt;
            if (h->mask & HDI_IMAGE)
                h->iImage = it.iImage;
            if (h->mask & HDI_LPARAM)
                h->lParam = it.lParam;
            if (h->mask & HDI_ORDER)
                h->iOrder = d.OrderOf(idx);
            return TRUE;
        }
        case HDM_SETITEMA: {
            auto* h = reinterpret_cast<const HDITEM*>(lParam);
            if (!valid || h == nullptr)
                return FALSE;
            Apply(d.items[static_cast<size_t>(idx)], *h);
            if (h->mask & HDI_ORDER)
                MoveOrder(d, idx, h->iOrder);
            p->Invalidate(QRect(), false);
            return TRUE;
        }
        case HDM_GETITEMRECT: {
            auto* rc = reinterpret_cast<RECT*>(lParam);
            if (!valid || rc == nullptr)
                return FALSE;
            const int left = d.LeftOf(idx);
            *rc = RECT{left, 0, left + d.items[static_cast<size_t>(idx)].cxy,
                       p->m_pWidget ? p->m_pWidget->height() : 0};
            return TRUE;
        }
        case HDM_SETIMAGELIST: {
            const HIMAGELIST old = d.hImageList;
            d.hImageList = reinterpret_cast<HIMAGELIST>(lParam);
            p->Invalidate(QRect(), false);
            return reinterpret_cast<LRESULT>(old);
        }
        case HDM_GETIMAGELIST: return reinterpret_cast<LRESULT>(d.hImageList);
        case HDM_ORDERTOINDEX: return idx >= 0 && idx < d.Count() ? d.order[static_cast<size_t>(idx)] : idx;
        case HDM_GETORDERARRAY: {
            auto* arr = reinterpret_cast<int*>(lParam);
            // The caller's array must hold as many ints as wParam says; only the number itself can
            // be checked here.
            if (arr == nullptr || idx != d.Count())
                return FALSE;
            std::copy(d.order.begin(), d.order.end(), arr);
            return TRUE;
        }
        case HDM_SETORDERARRAY: {
            auto* arr = reinterpret_cast<const int*>(lParam);
            if (arr == nullptr || idx != d.Count())
                return FALSE;
            std::vector<int> o(arr, arr + idx);
            // Sorted, a permutation reads 0, 1, 2 and so on: 2 0 1 passes, while 0 0 2 fails at i
            // = 1. A wrong index let through here would later be used to look up items.
            std::vector<int> sorted = o;
            std::sort(sorted.begin(), sorted.end());
            for (int i = 0; i < idx; ++i)
                if (sorted[static_cast<size_t>(i)] != i)
                    return FALSE; // not a permutation of the items
            d.order = o;
            p->Invalidate(QRect(), false);
            return TRUE;
        }
        case HDM_HITTEST: {
            auto* hi = reinterpret_cast<HDHITTESTINFO*>(lParam);
            if (hi == nullptr)
                return -1;
            hi->iItem = HitTest(d, hi->pt.x, hi->flags);
            return hi->iItem;
        }
        default: return KpWindowClass::Proc(p, message, wParam, lParam);
        }
    }
};

} // namespace

int KpHeaderData::OrderOf(int nItem) const
{
    const auto it = std::find(order.begin(), order.end(), nItem);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

// Adds up the widths of the items shown before nItem: with order 2 0 1 and widths 100, 50 and 30
// for items 0, 1 and 2, item 1 starts at 130. An item that is not listed gives the full width.
int KpHeaderData::LeftOf(int nItem) const
{
    int left = 0;
    for (int it : order) {
        if (it == nItem)
            return left;
        left += items[static_cast<size_t>(it)].cxy;
    }
    return left;
}

int KpHeaderData::TotalWidth() const
{
    int w = 0;
    for (const KpHeaderItem& it : items)
        w += it.cxy;
    return w;
}

// Makes the data on first use, so no message has to come first. m_pClassData is untyped, which is
// why the deleter carries the type; p must be a header window, as the cast cannot check it.
KpHeaderData& KpHeaderDataOf(CWndImpl* p)
{
    if (!p->m_pClassData)
        p->m_pClassData = std::unique_ptr<void, void (*)(void*)>(new KpHeaderData,
                                                                 [](void* q) { delete static_cast<KpHeaderData*>(q); });
    return *static_cast<KpHeaderData*>(p->m_pClassData.get());
}

// Returns the parent's answer, which the asking callers read as a refusal when it is not 0. The
// structure lives on the stack, so its address holds only during the call.
LRESULT KpHeaderNotify(CWndImpl* p, UINT nCode, int nItem, HDITEM* pItem)
{
    NMHEADER n{};
    n.iItem = nItem;
    n.iButton = 0;
    n.pitem = pItem;
    return p->NotifyParent(nCode, &n.hdr);
}

KpWindowClass* KpHeaderClass()
{
    static KpHeaderClassImpl cls;
    return &cls;
}
