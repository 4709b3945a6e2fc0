// The report-style list view class ("SysListView32"): a self-drawn window holding its items and
// sub-items, with a header control (its own window) for the columns. This source answers the
// item, column and style messages; KpListViewPaint.cpp paints and KpListViewInput.cpp handles
// geometry, hit testing, mouse, keys and scrolling.

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/impl/KpControlClasses.h"
#include "platform/ui/impl/KpListViewData.h"

#include <QWidget>

#include <algorithm>
#include <cstring>

namespace {

// The header owns the columns, so their count comes from it. A list without a live header has 0
// columns but can still hold items.
int ColumnCount(CWndImpl* p) { return KpListColumns(p).Count(); }

// Copies as much as fits and terminates it; the result is the number of characters copied without
// the terminator. "Status" with cch 4 copies min(6, 3) = 3 characters, leaves "Sta" and returns 3.
// A null buffer or a size below 1 is left untouched.
LRESULT CopyText(const std::string& s, LPSTR psz, int cch)
{
    if (psz == nullptr || cch <= 0)
        return 0;
    const size_t n = std::min(s.size(), static_cast<size_t>(cch - 1));
    std::memcpy(psz, s.data(), n);
    psz[n] = '\0';
    return static_cast<LRESULT>(n);
}

// Both members are set on every call, so plain text ends an earlier callback state and the other
// way round. LPSTR_TEXTCALLBACK is a marker and not a readable address, which is why it is
// compared before anything reads through psz. Null gives empty text.
void SetCellText(KpListCell& c, LPCSTR psz)
{
    c.bCallback = psz == LPSTR_TEXTCALLBACK;
    c.text = c.bCallback || psz == nullptr ? std::string() : std::string(psz);
}

// Order without regard to case: "item" and "Item" are equal, as neither is less than the other.
// The lambda takes unsigned char because std::tolower is undefined for negative char values.
bool LessText(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
    });
}

// The place of a new item in a list that sorts itself: after the items that do not sort after it.
int SortedPosition(CWndImpl* p, const std::string& text, bool bDescending)
{
    KpListViewData& d = KpListData(p);
    int n = 0;
    for (; n < d.Count(); ++n) {
        const std::string other = KpListCellText(p, n, 0);
        // Stopping only at a strictly later item puts equal texts in order of arrival. Adding
        // "pear" to "apple", "Pear", "plum" passes the first two and stops at "plum", giving row
        // 2; descending, the same text in "plum", "pear", "apple" stops at "apple", again row 2.
        if (bDescending ? LessText(other, text) : LessText(text, other))
            break;
    }
    return n;
}

// For changes that affect the geometry, such as columns, font, image lists and extended styles:
// the layout has to run again before the repaint. A single insertion or deletion uses the lighter
// ItemsChanged instead.
void Changed(CWndImpl* p)
{
    KpListLayout(p);
    p->Invalidate(QRect(), true);
}

// Items came or went: only the scroll bars and the first shown item follow.
void ItemsChanged(CWndImpl* p)
{
    KpListViewData& d = KpListData(p);
    KpListQueueScrollBars(p);
    // A first row of 9 in a list that shrank to 5 items becomes 4. The inner max keeps the upper
    // bound at 0 for an empty list, as std::clamp needs a bound that is not below the lower one.
    d.nTop = std::clamp(d.nTop, 0, std::max(0, d.Count() - 1));
    p->Invalidate(QRect(), true);
}

// Builds the whole item first and then puts it in the list. The result is the row it really got,
// which can differ from iItem, so callers must use it for later calls; -1 means a null structure
// or a negative row.
LRESULT InsertItem(CWndImpl* p, const LVITEM* it)
{
    KpListViewData& d = KpListData(p);
    if (it == nullptr || it->iItem < 0)
        return -1;
    KpListItem item;
    // An item has at least one cell even before any column exists. InsertColumn, DeleteColumn and
    // the access to cells[0] below rely on that.
    item.cells.resize(static_cast<size_t>(std::max(1, ColumnCount(p))));
    if (it->mask & LVIF_TEXT)
        SetCellText(item.cells[0], it->pszText);
    if (it->mask & LVIF_IMAGE)
        item.cells[0].iImage = it->iImage;
    // The state is stored directly and not through KpListSetState, so the parent gets the
    // insertion notification and no LVN_ITEMCHANGED for it.
    if (it->mask & LVIF_STATE)
        item.state = it->state & it->stateMask;
    if (it->mask & LVIF_PARAM)
        item.lParam = it->lParam;
    if (it->mask & LVIF_INDENT)
        item.iIndent = it->iIndent;
    // State image 1 is the unchecked box. An item that brings a state image index of its own keeps
    // it.
    if ((d.dwExStyle & LVS_EX_CHECKBOXES) && (item.state & LVIS_STATEIMAGEMASK) == 0)
        item.state |= INDEXTOSTATEIMAGEMASK(1);
    // A row past the end appends: row 100 in a list of 3 items becomes row 3.
    int row = std::min(it->iItem, d.Count());
    const DWORD sort = p->m_dwStyle & (LVS_SORTASCENDING | LVS_SORTDESCENDING);
    // A sorting list ignores the requested row. Callback text is not known here, so such an item
    // stays where the caller asked. With both sort bits set the comparison with LVS_SORTDESCENDING
    // fails and the order is ascending.
    if (sort != 0 && !item.cells[0].bCallback)
        row = SortedPosition(p, item.cells[0].text, sort == LVS_SORTDESCENDING);
    d.items.insert(d.items.begin() + row, std::move(item));
    // Rows from the insertion point on have moved, so the hot row is dropped while the anchor
    // follows its item: anchor 4 becomes 5 after an insertion at row 2. An anchor of -1 stays,
    // since row is never negative.
    d.nHot = -1;
    if (d.nAnchor >= row)
        ++d.nAnchor;
    NMLISTVIEW n{};
    n.iItem = row;
    // Sent once the item is in place, so the parent can already query it by this row.
    KpListNotify(p, LVN_INSERTITEM, &n.hdr);
    ItemsChanged(p);
    return row;
}

// The parent is told before the item goes, so it can still read the item and release whatever
// lParam stands for.
BOOL DeleteItem(CWndImpl* p, int nItem)
{
    KpListViewData& d = KpListData(p);
    if (!d.Valid(nItem))
        return FALSE;
    NMLISTVIEW n{};
    n.iItem = nItem;
    n.lParam = d.items[static_cast<size_t>(nItem)].lParam;
    KpListNotify(p, LVN_DELETEITEM, &n.hdr);
    // The parent's handler has run in between and may itself have removed items, so the row is
    // checked again before the erase.
    if (!d.Valid(nItem))
        return FALSE;
    d.items.erase(d.items.begin() + nItem);
    d.nHot = -1;
    // The anchor is an index: it is lost with its own item and moves up by one when an earlier row
    // goes.
    if (d.nAnchor == nItem)
        d.nAnchor = -1;
    else if (d.nAnchor > nItem)
        --d.nAnchor;
    ItemsChanged(p);
    return TRUE;
}

// Fills only the fields that the mask asks for. Sub-item 0 is valid even without columns; a higher
// one must be below the column count.
BOOL GetItem(CWndImpl* p, LVITEM* it)
{
    KpListViewData& d = KpListData(p);
    if (it == nullptr || !d.Valid(it->iItem) || it->iSubItem < 0 ||
        (it->iSubItem > 0 && it->iSubItem >= ColumnCount(p)))
        return FALSE;
    const KpListItem& item = d.items[static_cast<size_t>(it->iItem)];
    const size_t sub = static_cast<size_t>(it->iSubItem);
    // An item may hold fewer cells than there are columns, because SetItem adds them on demand. A
    // missing cell reads as empty text.
    const KpListCell* cell = sub < item.cells.size() ? &item.cells[sub] : nullptr;
    if (it->mask & LVIF_TEXT) {
        if (cell != nullptr && cell->bCallback) {
            // The parent answers; it may point pszText at a buffer of its own, which the caller gets.
            NMLVDISPINFO info{};
            info.item.mask = LVIF_TEXT;
            info.item.iItem = it->iItem;
            info.item.iSubItem = it->iSubItem;
            info.item.pszText = it->pszText;
            info.item.cchTextMax = it->cchTextMax;
            info.item.lParam = item.lParam;
            // Terminated beforehand, so a parent that does not answer leaves an empty string and
            // not the buffer's old contents.
            if (it->pszText != nullptr && it->cchTextMax > 0)
                it->pszText[0] = '\0';
            KpListNotify(p, LVN_GETDISPINFOA, &info.hdr);
            if (info.item.pszText != LPSTR_TEXTCALLBACK)
                it->pszText = info.item.pszText;
        } else {
            CopyText(cell != nullptr ? cell->text : std::string(), it->pszText, it->cchTextMax);
        }
    }
    if (it->mask & LVIF_IMAGE)
        it->iImage = KpListCellImage(p, it->iItem, it->iSubItem);
    if (it->mask & LVIF_STATE)
        it->state = item.state & it->stateMask;
    if (it->mask & LVIF_PARAM)
        it->lParam = item.lParam;
    if (it->mask & LVIF_INDENT)
        it->iIndent = item.iIndent;
    return TRUE;
}

// Accepts the same range of items and sub-items as GetItem and changes only what the mask names.
BOOL SetItem(CWndImpl* p, const LVITEM* it)
{
    KpListViewData& d = KpListData(p);
    if (it == nullptr || !d.Valid(it->iItem) || it->iSubItem < 0 ||
        (it->iSubItem > 0 && it->iSubItem >= ColumnCount(p)))
        return FALSE;
    KpListItem& item = d.items[static_cast<size_t>(it->iItem)];
    const size_t sub = static_cast<size_t>(it->iSubItem);
    // Cells up to the one being set are created empty, so the index below is valid.
    if (item.cells.size() <= sub)
        item.cells.resize(sub + 1);
    if (it->mask & LVIF_TEXT)
        SetCellText(item.cells[sub], it->pszText);
    if (it->mask & LVIF_IMAGE)
        item.cells[sub].iImage = it->iImage;
    if (it->mask & LVIF_PARAM)
        item.lParam = it->lParam;
    if (it->mask & LVIF_INDENT)
        item.iIndent = it->iIndent;
    // State goes through KpListSetState, which keeps the single focus and notifies the parent. It
    // comes last, so a parent that queries the item from its handler finds the new text, image and
    // lParam.
    if (it->mask & LVIF_STATE)
        KpListSetState(p, it->iItem, it->state, it->stateMask);
    p->Invalidate(QRect(), true);
    return TRUE;
}

// Translates the column into a header item, since the header stores text, width, format and order,
// and then opens a cell at the same index in each item. Cell index and column index must stay in
// step: inserting at 1 moves the old cell 1 to 2.
LRESULT InsertColumn(CWndImpl* p, int nCol, const LVCOLUMN* c)
{
    KpListViewData& d = KpListData(p);
    if (c == nullptr || nCol < 0 || d.pHeader == nullptr)
        return -1;
    HDITEM h{};
    h.mask = HDI_FORMAT | HDI_WIDTH;
    // The alignment bits have the same values in LVCFMT_ and HDF_ formats, so they pass through
    // unchanged; HDF_STRING is added so that the header shows the text.
    h.fmt = ((c->mask & LVCF_FMT) ? (c->fmt & LVCFMT_JUSTIFYMASK) : LVCFMT_LEFT) | HDF_STRING;
    // Without LVCF_WIDTH the column starts with zero width.
    h.cxy = (c->mask & LVCF_WIDTH) ? c->cx : 0;
    if ((c->mask & LVCF_TEXT) && c->pszText != nullptr) {
        h.mask |= HDI_TEXT;
        h.pszText = c->pszText;
    }
    if (c->mask & LVCF_IMAGE) {
        h.mask |= HDI_IMAGE;
        h.iImage = c->iImage;
    }
    if (c->mask & LVCF_ORDER) {
        h.mask |= HDI_ORDER;
        h.iOrder = c->iOrder;
    }
    // Must be read before the header gets the new column, after which the count is no longer 0.
    const bool first = ColumnCount(p) == 0;
    // The header decides the final index, and the cells below follow that index and not nCol.
    const auto at = static_cast<int>(
        d.pHeader->Send(HDM_INSERTITEMA, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(&h)));
    if (at < 0)
        return -1;
    // The first column takes over the cell that every item has even without columns.
    if (!first)
        for (KpListItem& item : d.items)
            item.cells.insert(item.cells.begin() + std::min(at, static_cast<int>(item.cells.size())), KpListCell{});
    Changed(p);
    return at;
}

// The header checks the index: if it refuses, the items stay untouched and their cells still match
// the columns.
BOOL DeleteColumn(CWndImpl* p, int nCol)
{
    KpListViewData& d = KpListData(p);
    if (d.pHeader == nullptr || !d.pHeader->Send(HDM_DELETEITEM, static_cast<WPARAM>(nCol), 0))
        return FALSE;
    for (KpListItem& item : d.items) {
        // The last cell of an item is blanked and not erased, which keeps the rule of at least one
        // cell and leaves it ready for InsertColumn's first column.
        if (static_cast<size_t>(nCol) < item.cells.size() && item.cells.size() > 1)
            item.cells.erase(item.cells.begin() + nCol);
        else if (nCol == 0)
            item.cells[0] = KpListCell{};
    }
    Changed(p);
    return TRUE;
}

// Reads the header's data directly, without a message. The sub-item reported is the column index
// itself, because cells are stored by column, while the order is the column's place on the screen.
BOOL GetColumn(CWndImpl* p, int nCol, LVCOLUMN* c)
{
    KpHeaderData& h = KpListColumns(p);
    if (c == nullptr || nCol < 0 || nCol >= h.Count())
        return FALSE;
    const KpHeaderItem& it = h.items[static_cast<size_t>(nCol)];
    if (c->mask & LVCF_FMT)
        c->fmt = it.fmt & LVCFMT_JUSTIFYMASK;
    if (c->mask & LVCF_WIDTH)
        c->cx = it.cxy;
    if (c->mask & LVCF_TEXT)
        CopyText(it.text, c->pszText, c->cchTextMax);
    if (c->mask & LVCF_SUBITEM)
        c->iSubItem = nCol;
    if (c->mask & LVCF_IMAGE)
        c->iImage = it.iImage;
    if (c->mask & LVCF_ORDER)
        c->iOrder = h.OrderOf(nCol);
    return TRUE;
}

// Passes on only the fields named in the mask. An index below the count also proves that the
// header exists, since KpListColumns is empty without one; the Send at the end depends on that.
BOOL SetColumn(CWndImpl* p, int nCol, const LVCOLUMN* c)
{
    KpListViewData& d = KpListData(p);
    KpHeaderData& h = KpListColumns(p);
    if (c == nullptr || nCol < 0 || nCol >= h.Count())
        return FALSE;
    HDITEM hi{};
    if (c->mask & LVCF_FMT) {
        hi.mask |= HDI_FORMAT;
        // Only the alignment is replaced, so HDF_STRING and other format bits survive: a
        // right-aligned 0x4001 set to centre becomes (0x4001 & ~3) | 2 = 0x4002.
        hi.fmt = (h.items[static_cast<size_t>(nCol)].fmt & ~HDF_JUSTIFYMASK) | (c->fmt & LVCFMT_JUSTIFYMASK);
    }
    if (c->mask & LVCF_WIDTH) {
        hi.mask |= HDI_WIDTH;
        hi.cxy = c->cx;
    }
    if ((c->mask & LVCF_TEXT) && c->pszText != nullptr) {
        hi.mask |= HDI_TEXT;
        hi.pszText = c->pszText;
    }
    if (c->mask & LVCF_IMAGE) {
        hi.mask |= HDI_IMAGE;
        hi.iImage = c->iImage;
    }
    if (c->mask & LVCF_ORDER) {
        hi.mask |= HDI_ORDER;
        hi.iOrder = c->iOrder;
    }
    d.pHeader->Send(HDM_SETITEMA, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(&hi));
    Changed(p);
    return TRUE;
}

// Measures in a temporary memory DC, so it works outside painting. The font is the list's own or,
// when none was set, the stock GUI font.
int StringWidth(CWndImpl* p, const std::string& s)
{
    if (s.empty())
        return 0;
    HDC hdc = ::CreateCompatibleDC(nullptr);
    HFONT hFont = p->m_hFont != nullptr ? p->m_hFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    CDC* pDC = CDC::FromHandle(hdc);
    // The previous font is kept to be selected back before the DC is deleted, so the list's font
    // is not left selected in it.
    HGDIOBJ old = ::SelectObject(hdc, hFont);
    const int w = pDC->GetTextExtent(s.c_str(), static_cast<int>(s.size())).cx;
    ::SelectObject(hdc, old);
    ::DeleteDC(hdc);
    return w;
}

// Takes a width in pixels or one of the two negative LVSCW_ values, which are turned into a
// measured width before the header gets it.
BOOL SetColumnWidth(CWndImpl* p, int nCol, int cx)
{
    KpListViewData& d = KpListData(p);
    KpHeaderData& h = KpListColumns(p);
    if (nCol < 0 || nCol >= h.Count())
        return FALSE;
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        // Fitting to the header starts from the title's width plus 12, so the title is a lower
        // limit for the contents. Plain autosize starts from 0, and an empty list then gives a
        // width of 0.
        int w = cx == LVSCW_AUTOSIZE_USEHEADER ? StringWidth(p, h.items[static_cast<size_t>(nCol)].text) + 12 : 0;
        int extra = 12;
        // In the first column the label starts further right than the column edge. The distance is
        // measured on row 0 and the scroll offset is added back: rc.left 10, LeftOf 0 and nScrollX
        // 30 give 4 + 40 = 44 as extra.
        if (nCol == 0) {
            RECT rc{};
            extra = 4 + (d.Count() > 0 && KpListSubItemRect(p, 0, 0, LVIR_LABEL, rc)
                             ? rc.left - KpListColumns(p).LeftOf(0) + d.nScrollX
                             : 0);
        }
        // Every row is measured, and callback cells ask the parent for their text, so the cost
        // grows with the number of items.
        for (int i = 0; i < d.Count(); ++i)
            w = std::max(w, StringWidth(p, KpListCellText(p, i, nCol)) + extra);
        cx = w;
    }
    HDITEM hi{};
    hi.mask = HDI_WIDTH;
    hi.cxy = cx;
    d.pHeader->Send(HDM_SETITEMA, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(&hi));
    Changed(p);
    return TRUE;
}

// The search begins after nStart, so -1 covers the whole list and passing the last result finds
// the next match. It returns -1 when nothing matches.
LRESULT FindItem(CWndImpl* p, int nStart, const LVFINDINFO* f)
{
    KpListViewData& d = KpListData(p);
    if (f == nullptr)
        return -1;
    const auto match = [&](int r) {
        // LVFI_PARAM wins over the text flags: with it set, psz is not looked at.
        if (f->flags & LVFI_PARAM)
            return d.items[static_cast<size_t>(r)].lParam == f->lParam;
        if ((f->flags & (LVFI_STRING | LVFI_PARTIAL)) && f->psz != nullptr) {
            const std::string t = KpListCellText(p, r, 0);
            const std::string s = f->psz;
            // A full match compares over the longer length: "Item" against "Item2" compares 5
            // characters and fails, while a partial search compares 4 and succeeds. Case is
            // ignored, and an empty partial string matches every item.
            const size_t n = (f->flags & LVFI_PARTIAL) ? s.size() : std::max(s.size(), t.size());
            return t.size() >= s.size() && strncasecmp(t.c_str(), s.c_str(), n) == 0;
        }
        return false;
    };
    for (int r = nStart + 1; r < d.Count(); ++r)
        if (match(r))
            return r;
    // Wrapping covers rows 0 to nStart, so the starting item itself is tried last. With nStart -1
    // the first loop has already seen everything.
    if ((f->flags & LVFI_WRAP) && nStart >= 0)
        for (int r = 0; r <= std::min(nStart, d.Count() - 1); ++r)
            if (match(r))
                return r;
    return -1;
}

// Called after the new style is stored; old is needed to tell check boxes being switched on from
// check boxes that were on already.
void ApplyExStyle(CWndImpl* p, DWORD ex, DWORD old)
{
    KpListViewData& d = KpListData(p);
    // Check boxes are state images of the list's own when the program gave none; they start
    // unchecked: every item gets state image 1.
    if ((ex & LVS_EX_CHECKBOXES) && d.hState == nullptr)
        KpListMakeCheckImages(p);
    if ((ex & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (KpListItem& item : d.items)
            if ((item.state & LVIS_STATEIMAGEMASK) == 0)
                item.state |= INDEXTOSTATEIMAGEMASK(1);
    // Dragging columns is done by the header, so the list's flag is mirrored in the header's own
    // style.
    if (d.pHeader != nullptr) {
        if (ex & LVS_EX_HEADERDRAGDROP)
            d.pHeader->m_dwStyle |= HDS_DRAGDROP;
        else
            d.pHeader->m_dwStyle &= ~HDS_DRAGDROP;
    }
    Changed(p);
}

// Notifications of the list's own header: a click becomes the column click of the list's parent;
// a divider double click fits the column to its contents.
LRESULT HeaderNotify(CWndImpl* p, const NMHEADER* h)
{
    KpListViewData& d = KpListData(p);
    // Notifications from other child windows are ignored, as their column numbers would mean
    // nothing here.
    if (d.pHeader == nullptr || h->hdr.hwndFrom != d.pHeader->Handle())
        return 0;
    switch (h->hdr.code) {
    case HDN_ITEMCLICKA: {
        if (p->m_dwStyle & LVS_NOSORTHEADER)
            return 0;
        NMLISTVIEW n{};
        // A column click concerns no item, so iItem is -1 and the column travels in iSubItem.
        n.iItem = -1;
        n.iSubItem = h->iItem;
        KpListNotify(p, LVN_COLUMNCLICK, &n.hdr);
        return 0;
    }
    case HDN_DIVIDERDBLCLICKA: SetColumnWidth(p, h->iItem, LVSCW_AUTOSIZE); return 0;
    // The width may have changed in the header, so the list lays itself out again to match.
    case HDN_ITEMCHANGEDA:
    case HDN_ENDTRACKA: Changed(p); return 0;
    default: return 0;
    }
}

// Holds no data of its own, because one object serves all list views. What belongs to a window is
// in the KpListViewData that KpListData(p) returns, and new per-window state must go there too.
class KpListViewClassImpl : public KpWindowClass {
public:
    CWnd* NewWrapper() const override { return new CListCtrl; }
    const char* Name() const override { return "SysListView32"; }

    void Connect(CWndImpl* p) override
    {
        KpListViewData& d = KpListData(p);
        p->m_pWidget->setFocusPolicy((p->m_dwStyle & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        // Qt reports mouse moves without a pressed button only when tracking is on.
        p->m_pWidget->setMouseTracking(true);
        // The header is a child window of its own, as the list-view's header is.
        CWnd header;
        // The header is created even with LVS_NOCOLUMNHEADER and merely stays hidden, because it
        // stores the columns that the list needs.
        const DWORD hs = WS_CHILD | HDS_HORZ | ((p->m_dwStyle & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS) |
                         ((p->m_dwStyle & LVS_NOCOLUMNHEADER) ? 0 : WS_VISIBLE);
        if (header.CreateEx(0, "SysHeader32", nullptr, hs, 0, 0, p->m_pWidget->width(), 20, p->Handle(), nullptr)) {
            // Detach separates the window from the local wrapper, which ends with this block while
            // the header lives on. If the creation fails, pHeader stays null and the list has no
            // columns.
            d.pHeader = CWndImpl::FromHandle(header.Detach());
            // A click on the header must not take the keyboard focus.
            d.pHeader->m_pWidget->setFocusPolicy(Qt::NoFocus);
        }
        KpListLayout(p);
    }

    // Input handling sees each message first and can consume it; then come the cases below, and
    // what is left goes to the base class.
    LRESULT Proc(CWndImpl* p, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        KpListViewData& d = KpListData(p);
        // The cast through INT_PTR keeps the sign, so a wParam of -1 arrives as -1. Several
        // messages use it for "all items" or "before the first".
        const int idx = static_cast<int>(static_cast<INT_PTR>(wParam));
        LRESULT lInput = 0;
        if (KpListInput(p, message, wParam, lParam, lInput))
            return lInput;
        switch (message) {
        case WM_PAINT: KpListPaint(p); return 0;
        case WM_ERASEBKGND: {
            if (wParam == 0)
                return 0;
            CDC* pDC = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
            // CLR_NONE is no paintable colour, so white stands in for it. Returning 1 reports the
            // background as erased.
            pDC->FillSolidRect(0, 0, p->m_pWidget->width(), p->m_pWidget->height(),
                               d.crBk == CLR_NONE ? 0xFFFFFF : d.crBk);
            return 1;
        }
        case WM_SIZE: KpListLayout(p); return 0;
        case WM_SETFONT:
            // The base class handles the font first and the header follows, so the layout in
            // Changed runs after both.
            KpWindowClass::Proc(p, message, wParam, lParam);
            if (d.pHeader != nullptr)
                d.pHeader->Send(WM_SETFONT, wParam, lParam);
            Changed(p);
            return 0;
        case WM_NOTIFY: return HeaderNotify(p, reinterpret_cast<const NMHEADER*>(lParam));
        // Inside a dialog this leaves arrow keys and characters to the list instead of dialog
        // navigation.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case LVM_GETHEADER: return reinterpret_cast<LRESULT>(d.pHeader != nullptr ? d.pHeader->Handle() : nullptr);
        case LVM_INSERTCOLUMNA: return InsertColumn(p, idx, reinterpret_cast<const LVCOLUMN*>(lParam));
        case LVM_DELETECOLUMN: return DeleteColumn(p, idx);
        case LVM_GETCOLUMNA: return GetColumn(p, idx, reinterpret_cast<LVCOLUMN*>(lParam));
        case LVM_SETCOLUMNA: return SetColumn(p, idx, reinterpret_cast<const LVCOLUMN*>(lParam));
        case LVM_GETCOLUMNWIDTH:
            return idx >= 0 && idx < ColumnCount(p) ? KpListColumns(p).items[static_cast<size_t>(idx)].cxy : 0;
        // The width is in the low word and is read as signed: 0xFFFE becomes -2,
        // LVSCW_AUTOSIZE_USEHEADER.
        case LVM_SETCOLUMNWIDTH: return SetColumnWidth(p, idx, static_cast<SHORT>(LOWORD(lParam)));
        case LVM_GETCOLUMNORDERARRAY: return d.pHeader != nullptr && d.pHeader->Send(HDM_GETORDERARRAY, wParam, lParam);
        case LVM_SETCOLUMNORDERARRAY: {
            const LRESULT r = d.pHeader != nullptr && d.pHeader->Send(HDM_SETORDERARRAY, wParam, lParam);
            Changed(p);
            return r;
        }
        case LVM_INSERTITEMA: return InsertItem(p, reinterpret_cast<const LVITEM*>(lParam));
        case LVM_DELETEITEM: return DeleteItem(p, idx);
        // One notification stands for the whole list, with no LVN_DELETEITEM per item, and it is
        // sent while the items still exist.
        case LVM_DELETEALLITEMS:
            KpListNotify(p, LVN_DELETEALLITEMS);
            d.items.clear();
            d.nHot = d.nAnchor = -1;
            d.nTop = 0;
            Changed(p);
            return TRUE;
        case LVM_GETITEMCOUNT: return d.Count();
        // Accepted without effect, since the item vector grows as needed.
        case LVM_SETITEMCOUNT: return TRUE;
        case LVM_GETITEMA: return GetItem(p, reinterpret_cast<LVITEM*>(lParam));
        case LVM_SETITEMA: return SetItem(p, reinterpret_cast<const LVITEM*>(lParam));
        case LVM_GETITEMTEXTA: {
            auto* it = reinterpret_cast<LVITEM*>(lParam);
            if (it == nullptr || !d.Valid(idx))
                return 0;
            return CopyText(KpListCellText(p, idx, it->iSubItem), it->pszText, it->cchTextMax);
        }
        case LVM_SETITEMTEXTA: {
            auto* it = reinterpret_cast<const LVITEM*>(lParam);
            if (it == nullptr)
                return FALSE;
            // Works on a copy because the caller's structure is const and need only carry the
            // sub-item and text; the row comes from wParam.
            LVITEM t = *it;
            t.mask = LVIF_TEXT;
            t.iItem = idx;
            return SetItem(p, &t);
        }
        case LVM_SETITEMSTATE: {
            auto* it = reinterpret_cast<const LVITEM*>(lParam);
            if (it == nullptr || (idx != -1 && !d.Valid(idx)))
                return FALSE;
            // Row -1 runs over all items, any other row over just itself. Count is read again on
            // each pass because KpListSetState notifies the parent in between.
            for (int r = idx == -1 ? 0 : idx; r < (idx == -1 ? d.Count() : idx + 1); ++r)
                KpListSetState(p, r, it->state, it->stateMask);
            return TRUE;
        }
        case LVM_GETITEMSTATE:
            return d.Valid(idx) ? d.items[static_cast<size_t>(idx)].state & static_cast<UINT>(lParam) : 0;
        case LVM_GETNEXTITEM: {
            const UINT flags = LOWORD(lParam);
            // Starts after idx, so -1 begins at row 0 and feeding back each result walks the list.
            // With neither the selected nor the focused flag, the next row is returned as it is.
            for (int r = std::max(idx + 1, 0); r < d.Count(); ++r) {
                const UINT s = d.items[static_cast<size_t>(r)].state;
                if ((flags & (LVNI_SELECTED | LVNI_FOCUSED)) == 0 || ((flags & LVNI_SELECTED) && (s & LVIS_SELECTED)) ||
                    ((flags & LVNI_FOCUSED) && (s & LVIS_FOCUSED)))
                    return r;
            }
            return -1;
        }
        case LVM_GETSELECTEDCOUNT:
            return std::count_if(d.items.begin(), d.items.end(),
                                 [](const KpListItem& i) { return (i.state & LVIS_SELECTED) != 0; });
        case LVM_FINDITEMA: return FindItem(p, idx, reinterpret_cast<const LVFINDINFO*>(lParam));
        case LVM_SORTITEMS: {
            auto cmp = reinterpret_cast<PFNLVCOMPARE>(lParam);
            if (cmp == nullptr)
                return FALSE;
            // The program's function gets the two lParam values, not rows or texts. Items it calls
            // equal keep their order.
            std::stable_sort(d.items.begin(), d.items.end(), [&](const KpListItem& a, const KpListItem& b) {
                return cmp(a.lParam, b.lParam, static_cast<LPARAM>(wParam)) < 0;
            });
            // The anchor is a row number, and after sorting that row may hold a different item.
            d.nAnchor = -1;
            p->Invalidate(QRect(), true);
            return TRUE;
        }
        case LVM_GETSTRINGWIDTHA: return lParam != 0 ? StringWidth(p, reinterpret_cast<LPCSTR>(lParam)) : 0;
        case LVM_GETHOTITEM: return d.nHot;
        case LVM_SETHOTITEM: {
            const int old = d.nHot;
            d.nHot = idx;
            return old;
        }
        case LVM_SETIMAGELIST: {
            // Any index other than small and state selects the normal list. The previous handle is
            // returned so that the caller can deal with it.
            HIMAGELIST* slot = idx == LVSIL_SMALL ? &d.hSmall : idx == LVSIL_STATE ? &d.hState : &d.hNormal;
            const HIMAGELIST old = *slot;
            *slot = reinterpret_cast<HIMAGELIST>(lParam);
            Changed(p);
            return reinterpret_cast<LRESULT>(old);
        }
        case LVM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(idx == LVSIL_SMALL ? d.hSmall : idx == LVSIL_STATE ? d.hState : d.hNormal);
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            const DWORD old = d.dwExStyle;
            // A mask of 0 means all bits. Otherwise only masked bits change: old 0x21 with mask
            // 0x20 and value 0 gives 0x01.
            const DWORD mask = wParam == 0 ? 0xFFFFFFFFu : static_cast<DWORD>(wParam);
            d.dwExStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
            ApplyExStyle(p, d.dwExStyle, old);
            return old;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE: return d.dwExStyle;
        case LVM_SETBKCOLOR:
            d.crBk = static_cast<COLORREF>(lParam);
            p->Invalidate(QRect(), true);
            return TRUE;
        case LVM_GETBKCOLOR: return d.crBk;
        case LVM_SETTEXTCOLOR:
            d.crText = static_cast<COLORREF>(lParam);
            p->Invalidate(QRect(), true);
            return TRUE;
        case LVM_GETTEXTCOLOR: return d.crText;
        case LVM_SETTEXTBKCOLOR:
            d.crTextBk = static_cast<COLORREF>(lParam);
            p->Invalidate(QRect(), true);
            return TRUE;
        case LVM_GETTEXTBKCOLOR: return d.crTextBk;
        // The row range is ignored and the whole list is repainted.
        case LVM_REDRAWITEMS: p->Invalidate(QRect(), true); return TRUE;
        default: return KpWindowClass::Proc(p, message, wParam, lParam);
        }
    }
};

} // namespace

// Creates the data on first use, so any function here can call it without regard to order. The
// pointer is stored as void, and its deleter restores the type so that the right destructor runs
// when m_pClassData is released.
KpListViewData& KpListData(CWndImpl* p)
{
    if (!p->m_pClassData)
        p->m_pClassData = std::unique_ptr<void, void (*)(void*)>(new KpListViewData, [](void* q) {
            delete static_cast<KpListViewData*>(q);
        });
    return *static_cast<KpListViewData*>(p->m_pClassData.get());
}

KpHeaderData& KpListColumns(CWndImpl* p)
{
    KpListViewData& d = KpListData(p);
    if (d.pHeader == nullptr || !CWndImpl::IsLive(d.pHeader)) {
        static thread_local KpHeaderData none;
        none = KpHeaderData{};
        return none;
    }
    return KpHeaderDataOf(d.pHeader);
}

// Gives the text that is to be shown, whether stored or supplied by the parent. Invalid rows and
// missing cells give an empty string. For callback cells this sends a notification, so the
// parent's code runs inside the call.
std::string KpListCellText(CWndImpl* p, int nItem, int nSubItem)
{
    KpListViewData& d = KpListData(p);
    if (!d.Valid(nItem) || nSubItem < 0)
        return {};
    const KpListItem& item = d.items[static_cast<size_t>(nItem)];
    if (static_cast<size_t>(nSubItem) >= item.cells.size())
        return {};
    const KpListCell& c = item.cells[static_cast<size_t>(nSubItem)];
    if (!c.bCallback)
        return c.text;
    // Text the parent copies into this buffer can have at most 1023 characters. It starts empty,
    // which is also the answer when GetItem refuses the sub-item.
    char buf[1024] = "";
    LVITEM it{};
    it.mask = LVIF_TEXT;
    it.iItem = nItem;
    it.iSubItem = nSubItem;
    it.pszText = buf;
    it.cchTextMax = sizeof(buf);
    GetItem(p, &it);
    // Read through it.pszText and not buf, because the parent may have put its own pointer there.
    return it.pszText != nullptr && it.pszText != LPSTR_TEXTCALLBACK ? std::string(it.pszText) : std::string();
}

int KpListCellImage(CWndImpl* p, int nItem, int nSubItem)
{
    KpListViewData& d = KpListData(p);
    if (!d.Valid(nItem) || nSubItem < 0)
        return 0;
    const KpListItem& item = d.items[static_cast<size_t>(nItem)];
    return static_cast<size_t>(nSubItem) < item.cells.size() ? item.cells[static_cast<size_t>(nSubItem)].iImage : 0;
}

// Changes only the bits in nMask: old 0x3 (focused and selected) with nState 0 and nMask 0x2 gives
// 0x1, still focused.
void KpListSetState(CWndImpl* p, int nItem, UINT nState, UINT nMask)
{
    KpListViewData& d = KpListData(p);
    if (!d.Valid(nItem))
        return;
    KpListItem& item = d.items[static_cast<size_t>(nItem)];
    const UINT old = item.state;
    const UINT now = (old & ~nMask) | (nState & nMask);
    // Without a change there is no notification, so a handler that sets the same state again does
    // not start a loop.
    if (now == old)
        return;
    // One item holds the focus.
    if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
        for (KpListItem& other : d.items)
            other.state &= ~LVIS_FOCUSED;
    // Must follow the loop above, which clears the focus bit of this item as well. It precedes the
    // notification, so the parent reads the new state.
    item.state = now;
    NMLISTVIEW n{};
    n.iItem = nItem;
    n.uChanged = LVIF_STATE;
    n.uOldState = old;
    n.uNewState = now;
    n.lParam = item.lParam;
    KpListNotify(p, LVN_ITEMCHANGED, &n.hdr);
    p->Invalidate(QRect(), true);
}

// The single class object is made on the first call and shared by all list views.
KpWindowClass* KpListViewClass()
{
    static KpListViewClassImpl cls;
    return &cls;
}

// The way all notifications leave the list. It fills in sender, id and code, so callers set only
// their own fields, and returns the parent's answer, or 0 without a parent.
LRESULT KpListNotify(CWndImpl* p, UINT nCode, NMHDR* pHeader)
{
    KpListViewData& d = KpListData(p);
    // The remembered parent is used only while it is alive and still owns the widget's parent, and
    // the list is a child window. After a reparenting it is looked up again.
    const bool cached = d.pParent != nullptr && CWndImpl::IsLive(d.pParent) && p->m_pWidget &&
                        d.pParent->m_pWidget == p->m_pWidget->parentWidget() && (p->m_dwStyle & WS_CHILD);
    if (!cached)
        d.pParent = p->ParentImpl();
    NMHDR hdr{};
    // pHeader is the first member of a larger structure such as NMLISTVIEW, so the parent can cast
    // the address back to it. Codes without further data pass null and use the local header.
    NMHDR* h = pHeader != nullptr ? pHeader : &hdr;
    h->hwndFrom = p->Handle();
    h->idFrom = p->m_nID;
    h->code = nCode;
    return d.pParent != nullptr ? d.pParent->Send(WM_NOTIFY, p->m_nID, reinterpret_cast<LPARAM>(h)) : 0;
}
