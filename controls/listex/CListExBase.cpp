// The extended list's core: construction, the column numbering and the item store.

#include "controls/listex/CListExBase.h"

#include "platform/gdi/GdiApi.h"
#include "platform/ui/CHeaderCtrl.h"

#include "platform/ui/ComCtlVersion.h"

#include <cstring>

namespace {

// A multibyte-aware copy of at most nMax - 1 bytes and a terminating zero: a UTF-8 sequence that
// does not fit whole is left out.
int CopyCut(LPSTR pszDest, LPCSTR pszSrc, int nMax)
{
    // Without room for the terminating zero nothing is written at all.
    if (pszDest == nullptr || nMax <= 0)
        return 0;
    size_t n = pszSrc != nullptr ? std::strlen(pszSrc) : 0;
    if (n > static_cast<size_t>(nMax - 1)) {
        n = static_cast<size_t>(nMax - 1);
        // Steps back while the first byte left out is a UTF-8 continuation byte. With nMax 4 and
        // "ab" followed by a three-byte character, n starts at 3, byte 3 is a continuation, byte 2
        // is a lead byte, and so just "ab" is copied.
        while (n > 0 && (static_cast<unsigned char>(pszSrc[n]) & 0xC0) == 0x80)
            --n;
    }
    if (n > 0)
        std::memcpy(pszDest, pszSrc, n);
    pszDest[n] = '\0';
    return static_cast<int>(n);
}

// The callback marker is a special pointer value and not a string, so it has to be ruled out
// before the text is read.
bool StoresText(const LVITEM* pCell)
{
    return pCell != nullptr && (pCell->mask & LVIF_TEXT) && pCell->pszText != nullptr &&
           pCell->pszText != LPSTR_TEXTCALLBACK;
}

int ProbeComCtlLevel()
{
    // Version 6 and later draw the header's own sort flags, as the platform's list view does.
    DLLVERSIONINFO dvi{};
    // The size must be filled in before the call, which uses it to tell the structure's version. A
    // failed call counts as level 1.
    dvi.cbSize = sizeof(dvi);
    return DllGetVersion(&dvi) >= 0 && dvi.dwMajorVersion >= 6 ? 2 : 1;
}

} // namespace

int CListExBase::ComCtlLevel()
{
    // A local static, so the probe runs on the first call and later calls return the stored level.
    static const int level = ProbeComCtlLevel();
    return level;
}

CListExBase::CListExBase()
{
    ComCtlLevel();
    // The system's hot-tracking colour; this platform always has one.
    m_crHot = ::GetSysColor(COLOR_HOTLIGHT);
}

CListExBase::~CListExBase()
{
    // Column records are owned by this object. Item nodes are not freed here: they hang on the
    // list view's items and can be reached only while the window exists, which is why OnDestroy
    // empties the list.
    for (auto it = m_aColumns.rbegin(); it != m_aColumns.rend(); ++it)
        delete *it;
    // The hand cursor is the system's shared one and is not destroyed.
}

// ---- window access --------------------------------------------------------------------------------

LRESULT CListExBase::Default() { return m_pListCtrl->Default(); }

// Goes past the window's message handlers to the list view itself. Column numbers must therefore
// be control columns, and an item's lParam is the node pointer, not the caller's data.
LRESULT CListExBase::DirectCall(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_pListCtrl->DefWindowProc(message, wParam, lParam);
}

// Goes through the window's message handlers, as a caller's message does, so column numbers are
// logical ones. Mixing this up with DirectCall addresses the wrong column as soon as one is
// hidden.
LRESULT CListExBase::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_pListCtrl->SendMessage(message, wParam, lParam);
}

// Zero while no control is attached, so the style tests below then answer false.
DWORD CListExBase::Style() const { return m_pListCtrl != nullptr ? m_pListCtrl->GetStyle() : 0; }
bool CListExBase::Sorted() const { return (Style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) != 0; }
bool CListExBase::OwnerDrawn() const { return (Style() & LVS_OWNERDRAWFIXED) != 0; }

CWnd* CListExBase::Header() const
{
    const auto h = reinterpret_cast<HWND>(m_pListCtrl->SendMessage(LVM_GETHEADER, 0, 0));
    return h != nullptr ? CWnd::FromHandle(h) : nullptr;
}

int CListExBase::ItemCount() { return static_cast<int>(DirectCall(LVM_GETITEMCOUNT)); }

// Reads the item's lParam by a direct call, because OnGetItem would replace the node with the
// caller's data. Null when the list view refuses the index or the item carries no node.
CListExItemNode* CListExBase::NodeOf(int nItem)
{
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    if (!DirectCall(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)))
        return nullptr;
    return reinterpret_cast<CListExItemNode*>(it.lParam);
}

// ---- column numbering -------------------------------------------------------------------------------

int CListExBase::GetCtrlColumn(int nColumn) const
{
    // Counts the visible columns before nColumn. With four columns and column 1 hidden, logical 3
    // gives 2. For a hidden column the result is the place where it would be inserted.
    int n = 0;
    for (int i = 0; i < nColumn && i < ColumnCount(); ++i)
        n += m_aColumns[static_cast<size_t>(i)]->m_bVisible ? 1 : 0;
    return n;
}

// Does for display positions what GetCtrlColumn does for indices: it finds the column at each
// position before nOrder and counts the visible ones. With the column at position 0 hidden, order
// 2 gives 1.
int CListExBase::GetCtrlOrder(int nOrder) const
{
    int n = 0;
    for (int p = 0; p < nOrder; ++p) {
        for (int i = ColumnCount() - 1; i >= 0; --i) {
            if (m_aColumns[static_cast<size_t>(i)]->m_nOrder == p) {
                n += m_aColumns[static_cast<size_t>(i)]->m_bVisible ? 1 : 0;
                break;
            }
        }
    }
    return n;
}

int CListExBase::GetLogicalColumn(int nCtrlColumn) const
{
    // The target moves up by one for each hidden column passed. With column 1 of four hidden,
    // control column 2 makes m 3 at i = 1, and i = 3 is then returned. A number beyond the visible
    // columns gives -1.
    int m = nCtrlColumn;
    for (int i = 0; i < ColumnCount(); ++i) {
        if (!m_aColumns[static_cast<size_t>(i)]->m_bVisible)
            ++m;
        else if (i == m)
            return i;
    }
    return -1;
}

int CListExBase::GetLogicalOrder(int nCtrlOrder) const
{
    // The loop bound m grows while the loop runs, once per hidden column met. With the column at
    // position 0 hidden, control order 0 raises m to 1 and position 1 is returned.
    int m = nCtrlOrder;
    for (int p = 0; p <= m; ++p) {
        for (int i = ColumnCount() - 1; i >= 0; --i) {
            const CListExColumnInfo* c = m_aColumns[static_cast<size_t>(i)];
            if (c->m_nOrder != p)
                continue;
            if (!c->m_bVisible)
                ++m;
            else if (p == m)
                return p;
            break;
        }
    }
    return -1;
}

// The header knows the display order of the control columns. Without a header the order is taken
// to equal the index.
int CListExBase::OrderToCtrlColumn(int nCtrlOrder) const
{
    CWnd* pHeader = Header();
    return pHeader != nullptr
               ? static_cast<int>(pHeader->SendMessage(HDM_ORDERTOINDEX, static_cast<WPARAM>(nCtrlOrder), 0))
               : nCtrlOrder;
}

// ---- item store ----------------------------------------------------------------------------------------

LVITEM* CListExBase::DuplicateItem(const LVITEM* pItem)
{
    auto* c = new LVITEM;
    CopyItem(pItem, *c);
    return c;
}

// Makes a copy that does not depend on the caller's buffers. Members the mask does not name may be
// uninitialised in the caller's record, so they are set to zero here instead of being kept.
void CListExBase::CopyItem(const LVITEM* pItem, LVITEM& cell)
{
    LVITEM* c = &cell;
    *c = *pItem;
    if (!(c->mask & LVIF_IMAGE))
        c->iImage = 0;
    if (!(c->mask & LVIF_INDENT))
        c->iIndent = 0;
    if (!(c->mask & LVIF_PARAM))
        c->lParam = 0;
    // State bits outside stateMask carry no meaning and are dropped: state 3 with stateMask 1 is
    // kept as 1.
    if (c->mask & LVIF_STATE)
        c->state &= c->stateMask;
    else
        c->state = c->stateMask = 0;
    // Real text gets its own buffer, owned by the copy. The callback marker and a null pointer
    // stay as the plain assignment left them.
    if ((c->mask & LVIF_TEXT) && pItem->pszText != nullptr && pItem->pszText != LPSTR_TEXTCALLBACK) {
        const size_t n = std::strlen(pItem->pszText);
        c->pszText = new char[n + 1];
        std::memcpy(c->pszText, pItem->pszText, n + 1);
    } else if (!(c->mask & LVIF_TEXT)) {
        c->pszText = nullptr;
    }
    c->iSubItem = 0;
    c->cchTextMax = 0;
}

// The list view gets a node pointer as the item's lParam, while the caller's own lParam and the
// text are kept in the node. The copy serves first as the insert record and then becomes the cell
// of column 0.
int CListExBase::OnInsertItem(const LVITEM* pItem)
{
    if (pItem == nullptr || pItem->iItem < 0)
        return -1;
    LVITEM* cell = DuplicateItem(pItem);
    auto* node = new CListExItemNode;
    if (pItem->mask & LVIF_PARAM)
        node->m_lParam = pItem->lParam;
    cell->lParam = reinterpret_cast<LPARAM>(node);
    cell->mask |= LVIF_PARAM;
    // Remembers the owned text, since the next step may put the callback marker in its place.
    LPSTR kept = cell->pszText;
    // An unsorted list view is told to ask for the text, which OnGetDispInfo then answers from the
    // cell, so the text is stored once. A list with a sort style orders its rows by text and must
    // be given the real string.
    if ((pItem->mask & LVIF_TEXT) && pItem->pszText != LPSTR_TEXTCALLBACK && !Sorted())
        cell->pszText = LPSTR_TEXTCALLBACK;
    const int n = static_cast<int>(DirectCall(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(cell)));
    // Nothing took ownership, so text, cell and node are all released here.
    if (n == -1) {
        CListExItemNode::FreeText(kept);
        delete cell;
        delete node;
        return -1;
    }
    // The mask goes back to what the caller supplied, so the cell does not claim an lParam that
    // was added for the insertion. The index is the one the list view chose, which in a sorted
    // list can differ from the one requested.
    cell->mask = pItem->mask;
    cell->iItem = n;
    cell->pszText = kept;
    // One slot per logical column, hidden ones included, and at least one so that the cell of
    // column 0 has a place even before any column exists.
    node->m_aCells.assign(static_cast<size_t>(std::max(1, ColumnCount())), nullptr);
    node->m_aCells[0] = cell;
    // Indices below the hot item moved; the next mouse move finds it again.
    m_nHotItem = -1;
    return n;
}

// Updates the list view first and the stored cell second, so a refusal leaves the store as it was.
// For a hidden column the store is the only place that receives the image, indent and text.
BOOL CListExBase::OnSetItem(const LVITEM* pItem)
{
    if (pItem == nullptr || !ValidColumn(pItem->iSubItem) || pItem->iItem < 0)
        return FALSE;
    const int n = pItem->iSubItem;
    const bool shown = m_aColumns[static_cast<size_t>(n)]->m_bVisible;
    // The copy is made on the stack and goes to the heap only when it becomes a cell.
    LVITEM local{};
    CopyItem(pItem, local);
    LVITEM* copy = &local;
    LPSTR kept = copy->pszText;
    // The list view is involved when a visible column changes in more than lParam. State passed
    // for column 0 goes on even when that column is hidden, as it belongs to the row.
    const bool goesOn = (shown && (pItem->mask & ~LVIF_PARAM) != 0) || (n == 0 && (pItem->mask & LVIF_STATE));
    BOOL answer = TRUE;
    if (goesOn) {
        // The list view's lParam holds the node. Passing the caller's value on would cut the item
        // off from its cells.
        copy->mask &= ~LVIF_PARAM;
        if (shown && (copy->mask & LVIF_TEXT) && pItem->pszText != LPSTR_TEXTCALLBACK && !Sorted())
            copy->pszText = LPSTR_TEXTCALLBACK;
        if (!shown)
            copy->mask &= LVIF_STATE;
        if (copy->mask != 0) {
            copy->iItem = pItem->iItem;
            copy->iSubItem = GetCtrlColumn(n);
            answer = static_cast<BOOL>(DirectCall(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(copy)));
        }
    }
    // The text copy has no owner yet on this path and has to be freed.
    if (!answer) {
        CListExItemNode::FreeText(kept);
        return FALSE;
    }
    CListExItemNode* node = NodeOf(pItem->iItem);
    if (node == nullptr) {
        CListExItemNode::FreeText(kept);
        return answer;
    }
    if (pItem->mask & LVIF_PARAM)
        node->m_lParam = pItem->lParam;
    // An existing cell takes over just the members named in the mask, and its own mask grows by
    // them. Earlier values of the other members survive.
    if (LVITEM* cell = node->Cell(n)) {
        if (pItem->mask & LVIF_IMAGE)
            cell->iImage = pItem->iImage;
        if (pItem->mask & LVIF_INDENT)
            cell->iIndent = pItem->iIndent;
        if ((pItem->mask & LVIF_TEXT) && kept != nullptr) {
            // The old text is freed before the new buffer takes its place. The source may be this
            // very cell, as when SetColumnVisible sends the stored cells again, which works
            // because the text was copied beforehand.
            CListExItemNode::FreeText(cell->pszText);
            cell->pszText = kept;
        } else {
            CListExItemNode::FreeText(kept);
        }
        cell->mask |= pItem->mask;
    } else {
        // The mask and column were changed for the list view and are put back to the caller's
        // logical view before the record becomes a cell. Ownership of the text passes to the node.
        copy->mask = pItem->mask;
        copy->iSubItem = n;
        copy->pszText = kept;
        node->SetCell(n, new LVITEM(*copy));
    }
    return answer;
}

BOOL CListExBase::OnSetItemText(int nItem, const LVITEM* pItem)
{
    if (pItem == nullptr || !ValidColumn(pItem->iSubItem) || nItem < 0)
        return FALSE;
    const int n = pItem->iSubItem;
    LVITEM src = *pItem;
    // This message names no mask of its own, so the text bit is set here to make CopyItem
    // duplicate the string.
    src.mask = LVIF_TEXT;
    LVITEM local{};
    CopyItem(&src, local);
    LVITEM* copy = &local;
    LPSTR kept = copy->pszText;
    BOOL answer = TRUE;
    if (m_aColumns[static_cast<size_t>(n)]->m_bVisible) {
        if (pItem->pszText != LPSTR_TEXTCALLBACK && !Sorted())
            copy->pszText = LPSTR_TEXTCALLBACK;
        copy->iSubItem = GetCtrlColumn(n);
        answer = static_cast<BOOL>(
            DirectCall(LVM_SETITEMTEXTA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(copy)));
    }
    // A refused call and an item without a node end the same way: the text copy is freed and the
    // store stays untouched.
    CListExItemNode* node = answer ? NodeOf(nItem) : nullptr;
    if (node == nullptr) {
        CListExItemNode::FreeText(kept);
        return answer;
    }
    if (LVITEM* cell = node->Cell(n)) {
        if (kept != nullptr) {
            CListExItemNode::FreeText(cell->pszText);
            cell->pszText = kept;
        }
        cell->mask |= LVIF_TEXT;
    } else {
        copy->iSubItem = n;
        copy->pszText = kept;
        node->SetCell(n, new LVITEM(*copy));
    }
    return answer;
}

BOOL CListExBase::OnGetItem(LVITEM* pItem)
{
    if (pItem == nullptr || !ValidColumn(pItem->iSubItem) || pItem->iItem < 0)
        return FALSE;
    const int n = pItem->iSubItem;
    const UINT mask = pItem->mask;
    const bool shown = m_aColumns[static_cast<size_t>(n)]->m_bVisible;
    if (shown) {
        pItem->iSubItem = GetCtrlColumn(n);
    } else {
        // The list view does not know a hidden column. It is asked for the item's node and state
        // through column 0 instead, and the rest is filled in from the cell below.
        if (pItem->mask & ~LVIF_STATE)
            pItem->mask |= LVIF_PARAM;
        pItem->mask &= LVIF_PARAM | LVIF_STATE;
        pItem->iSubItem = 0;
    }
    const BOOL answer = static_cast<BOOL>(Default());
    // The caller gets back its own mask and logical column, whether or not the call succeeded.
    pItem->mask = mask;
    pItem->iSubItem = n;
    // A request for state alone is complete here. It did not ask for lParam, so no node may be
    // read from it.
    if (!answer || mask == LVIF_STATE)
        return answer;
    const auto* node = reinterpret_cast<const CListExItemNode*>(pItem->lParam);
    if ((mask & LVIF_PARAM) && node != nullptr)
        pItem->lParam = node->m_lParam;
    // For a visible column the list view has filled in everything, its text coming by way of
    // OnGetDispInfo where the callback marker was stored.
    if (shown || node == nullptr)
        return answer;
    const LVITEM* cell = node->Cell(n);
    if (mask & LVIF_IMAGE)
        pItem->iImage = cell != nullptr && (cell->mask & LVIF_IMAGE) ? cell->iImage : 0;
    if (mask & LVIF_INDENT)
        pItem->iIndent = cell != nullptr && (cell->mask & LVIF_INDENT) ? cell->iIndent : 0;
    // A cell holding the callback marker has no text here: it reads as empty.
    if ((mask & LVIF_TEXT) && pItem->pszText != nullptr && pItem->pszText != LPSTR_TEXTCALLBACK &&
        pItem->cchTextMax > 0)
        CopyCut(pItem->pszText, StoresText(cell) ? cell->pszText : "", pItem->cchTextMax);
    return answer;
}

// A visible column is answered by the list view under its control number, and the caller's number
// is put back afterwards. A hidden one is answered from the cell and returns the byte count
// without the terminating zero.
int CListExBase::OnGetItemText(int nItem, LVITEM* pItem)
{
    if (pItem == nullptr || !ValidColumn(pItem->iSubItem) || nItem < 0)
        return 0;
    const int n = pItem->iSubItem;
    if (m_aColumns[static_cast<size_t>(n)]->m_bVisible) {
        pItem->iSubItem = GetCtrlColumn(n);
        const int r = static_cast<int>(
            DirectCall(LVM_GETITEMTEXTA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pItem)));
        pItem->iSubItem = n;
        return r;
    }
    const CListExItemNode* node = NodeOf(nItem);
    if (node == nullptr)
        return 0;
    const LVITEM* cell = node->Cell(n);
    if (pItem->pszText == nullptr || pItem->pszText == LPSTR_TEXTCALLBACK || pItem->cchTextMax <= 0)
        return 0;
    // A cell holding the callback marker has no text here: it reads as empty.
    return CopyCut(pItem->pszText, StoresText(cell) ? cell->pszText : "", pItem->cchTextMax);
}

BOOL CListExBase::OnGetDispInfo(NMLVDISPINFO* pInfo)
{
    // The parent may query the list while it handles the forwarded request below. The flag stops
    // such a nested request from being served again and ends the recursion.
    if (m_bInDispInfo)
        return FALSE;
    m_bInDispInfo = true;
    const int ctrl = pInfo->item.iSubItem;
    pInfo->item.iSubItem = GetLogicalColumn(ctrl);
    bool answered = false;
    // The item's lParam is the node here, and the cell is looked up by logical column. The list
    // view receives a pointer to the cell's own text and no copy. An LVS_OWNERDATA list has no
    // nodes and goes straight to the parent.
    if (!(Style() & LVS_OWNERDATA) && (pInfo->item.mask & LVIF_TEXT)) {
        const auto* node = reinterpret_cast<const CListExItemNode*>(pInfo->item.lParam);
        const LVITEM* cell = node != nullptr ? node->Cell(pInfo->item.iSubItem) : nullptr;
        if (StoresText(cell)) {
            pInfo->item.pszText = cell->pszText;
            answered = true;
        }
    }
    // Whatever the store cannot answer goes to the parent, which sees the logical column number.
    if (!answered) {
        if (CWnd* pParent = m_pListCtrl->GetParent())
            pParent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(m_pListCtrl->GetDlgCtrlID()),
                                 reinterpret_cast<LPARAM>(pInfo));
    }
    // The list view sent this record and expects its own column number back in it.
    pInfo->item.iSubItem = ctrl;
    m_bInDispInfo = false;
    return TRUE;
}

// A search by lParam cannot be left to the list view, which holds node pointers where the caller
// expects its own data. Other searches can.
int CListExBase::OnFindItem(int nStart, const LVFINDINFO* pFind)
{
    if (pFind == nullptr || !(pFind->flags & LVFI_PARAM))
        return static_cast<int>(Default());
    const int count = static_cast<int>(Send(LVM_GETITEMCOUNT));
    const auto match = [&](int i) {
        const CListExItemNode* node = NodeOf(i);
        return node != nullptr && node->m_lParam == pFind->lParam;
    };
    // The search begins after nStart, so -1 covers the list from item 0.
    for (int i = nStart + 1; i < count; ++i)
        if (match(i))
            return i;
    // Wrapping goes on from item 0 up to and including nStart: with nStart 2 and five items the
    // order is 3, 4, 0, 1, 2.
    if (nStart >= 0 && (pFind->flags & LVFI_WRAP))
        for (int i = 0; i <= nStart && i < count; ++i)
            if (match(i))
                return i;
    return -1;
}

BOOL CListExBase::OnSortItems(LPARAM lParamSort, PFNLVCOMPARE pfnCompare)
{
    // The caller's function and parameter are parked in members because the list view passes a
    // single value to its callback, and that value has to be this object. SortCompareThunk picks
    // them up and turns nodes back into the caller's data.
    m_pfnUserCompare = pfnCompare;
    m_lUserSortParam = lParamSort;
    return static_cast<BOOL>(
        DirectCall(LVM_SORTITEMS, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&SortCompareThunk)));
}

int CListExBase::SortCompareThunk(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    const auto* self = reinterpret_cast<const CListExBase*>(lParamSort);
    const auto* a = reinterpret_cast<const CListExItemNode*>(lParam1);
    const auto* b = reinterpret_cast<const CListExItemNode*>(lParam2);
    return self->m_pfnUserCompare(a != nullptr ? a->m_lParam : 0, b != nullptr ? b->m_lParam : 0,
                                  self->m_lUserSortParam);
}

BOOL CListExBase::OnDeleteItem(int nItem)
{
    if (nItem < 0)
        return FALSE;
    // The node is fetched while the item still exists and freed after the list view has let go of
    // it. If the deletion fails, the node stays in use.
    CListExItemNode* node = NodeOf(nItem);
    if (node == nullptr || !Default())
        return FALSE;
    delete node;
    m_nHotItem = -1;
    return TRUE;
}

BOOL CListExBase::OnDeleteAllItems()
{
    BOOL answer = TRUE;
    // An item without a node turns the answer to FALSE, but the remaining items are still released
    // and the list is still emptied.
    for (int i = ItemCount() - 1; i >= 0; --i) {
        if (CListExItemNode* node = NodeOf(i)) {
            delete node;
            // The list view still holds the item until the default processing below; it must not
            // hand out the freed node meanwhile.
            LVITEM it{};
            it.mask = LVIF_PARAM;
            it.iItem = i;
            DirectCall(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it));
        } else {
            answer = FALSE;
        }
    }
    Default();
    m_nHotItem = -1;
    return answer;
}

void CListExBase::OnDestroy()
{
    // Sent through the handlers so that OnDeleteAllItems frees the nodes while the items can still
    // be read.
    Send(LVM_DELETEALLITEMS);
    m_pListCtrl->CWnd::OnDestroy();
}

HIMAGELIST CListExBase::OnSetImageList(int nImageList, HIMAGELIST hImageList)
{
    // The default processing comes first, and the header is then given the sort arrow images, so
    // that these are the ones it ends up with.
    const auto old = reinterpret_cast<HIMAGELIST>(Default());
    if (nImageList == LVSIL_SMALL && hImageList != nullptr)
        if (CWnd* pHeader = Header())
            pHeader->SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_ilSortArrows.GetSafeHandle()));
    return old;
}
