// The list view's painting: the rows of the visible page, each either drawn by the owner
// (LVS_OWNERDRAWFIXED, WM_DRAWITEM with ODT_LISTVIEW) or by the list itself with the parent's
// custom draw (NM_CUSTOMDRAW) around every item and sub-item.

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CImageList.h"
#include "platform/gdi/CPaintDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/impl/KpListViewData.h"

#include <QWidget>

#include <algorithm>

namespace {

struct KpPaintContext {
    CWndImpl* p;
    CDC& dc;
    bool bFocused;
    LRESULT nPrePaint; // the answer of CDDS_PREPAINT
};

LRESULT CustomDraw(CWndImpl* p, NMLVCUSTOMDRAW& cd, DWORD dwStage)
{
    cd.nmcd.dwDrawStage = dwStage;
    return KpListNotify(p, NM_CUSTOMDRAW, &cd.nmcd.hdr);
}

COLORREF Resolve(COLORREF cr, COLORREF crDefault) { return cr == CLR_DEFAULT ? crDefault : cr; }

void DrawImage(HIMAGELIST h, int i, CDC& dc, const RECT& rc, UINT fStyle)
{
    int cx = 0, cy = 0;
    if (i < 0 || !KpImageListSize(h, cx, cy) || i >= ImageList_GetImageCount(h))
        return;
    IMAGELISTDRAWPARAMS ip{};
    ip.cbSize = sizeof(ip);
    ip.himl = h;
    ip.i = i;
    ip.hdcDst = dc.m_hDC;
    ip.x = rc.left;
    ip.y = rc.top + (rc.bottom - rc.top - cy) / 2;
    ip.cx = std::min(cx, static_cast<int>(rc.right - rc.left));
    ip.cy = cy;
    ip.rgbBk = CLR_NONE;
    ip.rgbFg = CLR_DEFAULT;
    ip.fStyle = fStyle;
    ip.dwRop = SRCCOPY;
    if (ip.cx > 0)
        ImageList_DrawIndirect(&ip);
}

// One cell drawn by the list: background, column 0's images, the text.
void DrawCell(KpPaintContext& c, int nItem, int nSub, const RECT& rcCell, COLORREF crText, COLORREF crTextBk)
{
    KpListViewData& d = KpListData(c.p);
    const KpListItem& item = d.items[static_cast<size_t>(nItem)];
    const bool selected = (item.state & LVIS_SELECTED) != 0;
    const bool showSel = selected && (c.bFocused || (c.p->m_dwStyle & LVS_SHOWSELALWAYS));
    const bool fullRow = (d.dwExStyle & LVS_EX_FULLROWSELECT) != 0;
    const COLORREF crSel = c.bFocused ? ::GetSysColor(COLOR_HIGHLIGHT) : ::GetSysColor(COLOR_BTNFACE);
    const COLORREF crSelText = c.bFocused ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : crText;
    if (crTextBk != CLR_NONE)
        c.dc.FillSolidRect(&rcCell, crTextBk);
    RECT rcText = rcCell;
    if (nSub == 0) {
        RECT icon{}, label{};
        KpListSubItemRect(c.p, nItem, 0, LVIR_ICON, icon);
        KpListSubItemRect(c.p, nItem, 0, LVIR_LABEL, label);
        const UINT blend = selected && c.bFocused ? ILD_BLEND25 : ILD_NORMAL;
        const UINT stateImage = (item.state & LVIS_STATEIMAGEMASK) >> 12;
        if (d.hState != nullptr && stateImage > 0)
            DrawImage(d.hState, static_cast<int>(stateImage) - 1, c.dc, KpListStateRect(c.p, nItem), ILD_NORMAL);
        if (d.hSmall != nullptr)
            DrawImage(d.hSmall, KpListCellImage(c.p, nItem, 0), c.dc, icon, blend | (item.state & LVIS_OVERLAYMASK));
        rcText = RECT{label.left, rcCell.top, rcCell.right, rcCell.bottom};
    } else if ((d.dwExStyle & LVS_EX_SUBITEMIMAGES) && d.hSmall != nullptr && KpListCellImage(c.p, nItem, nSub) > 0) {
        RECT icon{};
        KpListSubItemRect(c.p, nItem, nSub, LVIR_ICON, icon);
        DrawImage(d.hSmall, KpListCellImage(c.p, nItem, nSub), c.dc, icon, ILD_NORMAL);
        rcText.left = icon.right;
    }
    const std::string text = KpListCellText(c.p, nItem, nSub);
    if (showSel && (fullRow || nSub == 0)) {
        RECT rcSel = rcText;
        if (nSub == 0 && !fullRow) {
            const int w = c.dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx + 4;
            rcSel.right = std::min<LONG>(rcSel.right, rcSel.left + w);
        }
        if (fullRow && nSub == 0)
            rcSel.left = rcText.left;
        c.dc.FillSolidRect(&rcSel, crSel);
        crText = crSelText;
    }
    const int fmt = KpListColumns(c.p).Count() > nSub ? KpListColumns(c.p).items[static_cast<size_t>(nSub)].fmt : 0;
    static constexpr UINT kJustify[] = {DT_LEFT, DT_RIGHT, DT_CENTER, DT_LEFT};
    RECT rcDraw{rcText.left + (nSub == 0 ? 2 : 6), rcText.top, rcText.right - (nSub == 0 ? 2 : 6), rcText.bottom};
    if (rcDraw.right > rcDraw.left && !text.empty()) {
        c.dc.SetTextColor(crText);
        c.dc.DrawText(text.c_str(), static_cast<int>(text.size()), &rcDraw,
                      kJustify[fmt & LVCFMT_JUSTIFYMASK] | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
}

void DrawRowByList(KpPaintContext& c, int nItem)
{
    KpListViewData& d = KpListData(c.p);
    KpHeaderData& cols = KpListColumns(c.p);
    const KpListItem& item = d.items[static_cast<size_t>(nItem)];
    RECT row{};
    KpListSubItemRect(c.p, nItem, 0, LVIR_BOUNDS, row);
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.hdc = c.dc.m_hDC;
    cd.nmcd.rc = row;
    cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(nItem);
    cd.nmcd.uItemState = ((item.state & LVIS_SELECTED) ? CDIS_SELECTED : 0) |
                         ((item.state & LVIS_FOCUSED) ? CDIS_FOCUS : 0) | (nItem == d.nHot ? CDIS_HOT : 0);
    cd.nmcd.lItemlParam = item.lParam;
    cd.clrText = d.crText;
    cd.clrTextBk = d.crTextBk;
    LRESULT itemAnswer = 0;
    if (c.nPrePaint & CDRF_NOTIFYITEMDRAW) {
        itemAnswer = CustomDraw(c.p, cd, CDDS_ITEMPREPAINT);
        if (itemAnswer & CDRF_SKIPDEFAULT)
            return;
    }
    const COLORREF crItemText = cd.clrText, crItemBk = cd.clrTextBk;
    for (int pos = 0; pos < cols.Count(); ++pos) {
        const int sub = cols.order[static_cast<size_t>(pos)];
        RECT rc{};
        if (!KpListSubItemRect(c.p, nItem, sub, LVIR_BOUNDS, rc))
            continue;
        if (sub == 0) {
            const int left = cols.LeftOf(0) - d.nScrollX;
            rc = RECT{left, row.top, left + cols.items[0].cxy, row.bottom};
        }
        if (rc.right <= 0 || rc.left >= c.p->m_pWidget->width())
            continue;
        cd.iSubItem = sub;
        cd.clrText = crItemText;
        cd.clrTextBk = crItemBk;
        cd.nmcd.rc = rc;
        LRESULT subAnswer = 0;
        if (itemAnswer & CDRF_NOTIFYSUBITEMDRAW) {
            subAnswer = CustomDraw(c.p, cd, CDDS_ITEMPREPAINT | CDDS_SUBITEM);
            if (subAnswer & CDRF_SKIPDEFAULT)
                continue;
        }
        // Every cell paints its own background, so a custom text background fills the whole cell.
        DrawCell(c, nItem, sub, rc, Resolve(cd.clrText, ::GetSysColor(COLOR_WINDOWTEXT)),
                 Resolve(cd.clrTextBk, d.crBk == CLR_NONE ? 0xFFFFFF : d.crBk));
        if (subAnswer & CDRF_NOTIFYPOSTPAINT) {
            cd.nmcd.rc = rc;
            CustomDraw(c.p, cd, CDDS_ITEMPOSTPAINT | CDDS_SUBITEM);
        }
    }
    if (d.dwExStyle & LVS_EX_GRIDLINES) {
        const COLORREF crGrid = ::GetSysColor(COLOR_BTNFACE);
        c.dc.FillSolidRect(row.left, row.bottom - 1, row.right - row.left, 1, crGrid);
        int x = row.left;
        for (int sub : cols.order) {
            x += cols.items[static_cast<size_t>(sub)].cxy;
            c.dc.FillSolidRect(x - 1, row.top, 1, row.bottom - row.top, crGrid);
        }
    }
    if ((item.state & LVIS_FOCUSED) && c.bFocused) {
        RECT rcFocus = row;
        if (!(d.dwExStyle & LVS_EX_FULLROWSELECT))
            KpListSubItemRect(c.p, nItem, 0, LVIR_LABEL, rcFocus), rcFocus.right = std::min(rcFocus.right, row.right);
        c.dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
        c.dc.DrawFocusRect(&rcFocus);
    }
    if (itemAnswer & CDRF_NOTIFYPOSTPAINT) {
        cd.nmcd.rc = row;
        cd.iSubItem = 0;
        CustomDraw(c.p, cd, CDDS_ITEMPOSTPAINT);
    }
}

void DrawRowByOwner(KpPaintContext& c, int nItem)
{
    KpListViewData& d = KpListData(c.p);
    const KpListItem& item = d.items[static_cast<size_t>(nItem)];
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = c.p->m_nID;
    dis.itemID = static_cast<UINT>(nItem);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ((item.state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                    ((item.state & LVIS_FOCUSED) && c.bFocused ? ODS_FOCUS : 0);
    dis.hwndItem = c.p->Handle();
    dis.hDC = c.dc.m_hDC;
    KpListSubItemRect(c.p, nItem, 0, LVIR_BOUNDS, dis.rcItem);
    dis.itemData = static_cast<ULONG_PTR>(item.lParam);
    // The parent's framework reflects the request to the list's own DrawItem.
    if (CWndImpl* parent = c.p->ParentImpl())
        parent->Send(WM_DRAWITEM, c.p->m_nID, reinterpret_cast<LPARAM>(&dis));
}

} // namespace

void KpListPaint(CWndImpl* p)
{
    KpListViewData& d = KpListData(p);
    QPointer<CWndImpl> guard(p);
    CPaintDC dc(p->Object());
    if (guard.isNull() || !CWndImpl::IsLive(p))
        return;
    HFONT hFont = p->m_hFont != nullptr ? p->m_hFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hFont);
    dc.SetBkMode(TRANSPARENT);
    KpPaintContext c{p, dc, p->m_pWidget->hasFocus(), 0};
    const bool owner = (p->m_dwStyle & LVS_OWNERDRAWFIXED) != 0;
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.hdc = dc.m_hDC;
    cd.nmcd.rc = RECT{0, 0, p->m_pWidget->width(), p->m_pWidget->height()};
    if (!owner)
        c.nPrePaint = CustomDraw(p, cd, CDDS_PREPAINT);
    RECT rcClip{};
    dc.GetClipBox(&rcClip);
    const int last = std::min(d.Count(), d.nTop + KpListPageRows(p) + 1);
    for (int i = d.nTop; i < last && guard && CWndImpl::IsLive(p); ++i) {
        RECT row{};
        KpListSubItemRect(p, i, 0, LVIR_BOUNDS, row);
        if (row.bottom <= rcClip.top || row.top >= rcClip.bottom)
            continue;
        ::SelectObject(dc.m_hDC, hFont);
        if (owner)
            DrawRowByOwner(c, i);
        else
            DrawRowByList(c, i);
    }
    if (!owner && (c.nPrePaint & CDRF_NOTIFYPOSTPAINT) && guard && CWndImpl::IsLive(p))
        CustomDraw(p, cd, CDDS_POSTPAINT);
    ::SelectObject(dc.m_hDC, hOld);
}

void KpListMakeCheckImages(CWndImpl* p)
{
    constexpr int kSize = 13;
    constexpr COLORREF kMask = RGB(255, 0, 255);
    KpListViewData& d = KpListData(p);
    auto images = std::make_unique<CImageList>();
    if (!images->Create(kSize, kSize, ILC_COLOR24 | ILC_MASK, 2, 0))
        return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap strip;
    strip.CreateBitmap(2 * kSize, kSize, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&strip);
    dc.FillSolidRect(0, 0, 2 * kSize, kSize, kMask);
    // A sunken white box; the second one with a tick.
    for (int i = 0; i < 2; ++i) {
        const int x = i * kSize;
        dc.FillSolidRect(x, 0, kSize, kSize, ::GetSysColor(COLOR_WINDOW));
        dc.Draw3dRect(x, 0, kSize, kSize, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    static constexpr int kTick[][2] = {{3, 5}, {4, 6}, {5, 7}, {6, 6}, {7, 5}, {8, 4}, {9, 3}};
    for (const auto& t : kTick)
        dc.FillSolidRect(kSize + t[0], t[1], 1, 3, ::GetSysColor(COLOR_WINDOWTEXT));
    dc.SelectObject(old);
    images->Add(&strip, kMask);
    d.pCheckImages = std::move(images);
    d.hState = d.pCheckImages->GetSafeHandle();
}
