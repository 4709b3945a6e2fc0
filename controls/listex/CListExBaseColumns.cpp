// The extended list's column messages, in logical columns, and the hiding and showing of columns.

#include "controls/listex/CListExBase.h"

#include "platform/ui/CMenu.h"

#include <cstring>

namespace {

// Cuts at a whole character: with nMax 3 and "a" followed by a two-byte character, n goes from 2
// back to 1 and just "a" is copied.
int CopyCut(LPSTR pszDest, LPCSTR pszSrc, int nMax)
{
    if (pszDest == nullptr || nMax <= 0)
        return 0;
    size_t n = pszSrc != nullptr ? std::strlen(pszSrc) : 0;
    if (n > static_cast<size_t>(nMax - 1)) {
        n = static_cast<size_t>(nMax - 1);
        while (n > 0 && (static_cast<unsigned char>(pszSrc[n]) & 0xC0) == 0x80)
            --n;
    }
    if (n > 0)
        std::memcpy(pszDest, pszSrc, n);
    pszDest[n] = '\0';
    return static_cast<int>(n);
}

// Frees the record together with its text, so the text must be a buffer of its own. A caller that
// hands the text on has to null the pointer first.
void FreeColumn(LVCOLUMN* pColumn)
{
    if (pColumn != nullptr) {
        delete[] pColumn->pszText;
        delete pColumn;
    }
}

} // namespace

LVCOLUMN* CListExBase::DuplicateColumn(const LVCOLUMN* pColumn)
{
    // The mask decides what is taken over. Members it does not name may be uninitialised in the
    // caller's record and become zero.
    auto* c = new LVCOLUMN(*pColumn);
    if (!(c->mask & LVCF_FMT))
        c->fmt = 0;
    if (!(c->mask & LVCF_IMAGE))
        c->iImage = 0;
    if (!(c->mask & LVCF_ORDER))
        c->iOrder = 0;
    if (!(c->mask & LVCF_SUBITEM))
        c->iSubItem = 0;
    if (!(c->mask & LVCF_WIDTH))
        c->cx = 0;
    // Cleared before the copy, so the duplicate never holds the caller's pointer and FreeColumn
    // cannot delete text it does not own.
    c->pszText = nullptr;
    if ((pColumn->mask & LVCF_TEXT) && pColumn->pszText != nullptr) {
        const size_t n = std::strlen(pColumn->pszText);
        c->pszText = new char[n + 1];
        std::memcpy(c->pszText, pColumn->pszText, n + 1);
    }
    c->cchTextMax = 0;
    return c;
}

// Keeps the order values a gapless permutation by shifting the columns between the old and the new
// place by one. Moving the column at order 3 to order 1 turns orders 1 and 2 into 2 and 3. The
// caller must pass a valid column and an order within the column count.
void CListExBase::MoveColumnOrder(int nColumn, int nOrder)
{
    const int p = m_aColumns[static_cast<size_t>(nColumn)]->m_nOrder;
    for (CListExColumnInfo* c : m_aColumns) {
        if (nOrder < p && c->m_nOrder >= nOrder && c->m_nOrder < p)
            ++c->m_nOrder;
        else if (nOrder > p && c->m_nOrder > p && c->m_nOrder <= nOrder)
            --c->m_nOrder;
    }
    m_aColumns[static_cast<size_t>(nColumn)]->m_nOrder = nOrder;
}

int CListExBase::OnInsertColumn(int nColumn, const LVCOLUMN* pColumn)
{
    // An index equal to the column count is allowed and appends.
    if (pColumn == nullptr || nColumn < 0 || nColumn > ColumnCount())
        return -1;
    LVCOLUMN* copy = DuplicateColumn(pColumn);
    // The subitem and order the caller gives are logical numbers. The first is withheld from the
    // list view, the second is converted.
    copy->mask &= ~LVCF_SUBITEM;
    if (pColumn->mask & LVCF_ORDER)
        copy->iOrder = GetCtrlOrder(pColumn->iOrder);
    // The list view is asked before any record changes, so a refusal needs no undoing beyond
    // freeing the copy.
    const int r = static_cast<int>(
        DirectCall(LVM_INSERTCOLUMNA, static_cast<WPARAM>(GetCtrlColumn(nColumn)), reinterpret_cast<LPARAM>(copy)));
    if (r == -1) {
        FreeColumn(copy);
        return -1;
    }
    if (nColumn == 0)
        SetFirstColumnAlign(pColumn->fmt);
    auto* info = new CListExColumnInfo;
    // The saved record becomes the template for showing the column again. Its width is fixed at 0
    // because the real one is kept in m_nSavedWidth and applied once the column is back.
    copy->mask |= LVCF_WIDTH;
    copy->cx = 0;
    info->m_pSavedColumn = copy;
    info->m_nOrder = (pColumn->mask & LVCF_ORDER) ? pColumn->iOrder : nColumn;
    // Columns at or after the new position make room. This happens before the new record joins the
    // list, or it would be shifted too.
    for (CListExColumnInfo* c : m_aColumns)
        if (c->m_nOrder >= info->m_nOrder)
            ++c->m_nOrder;
    m_aColumns.insert(m_aColumns.begin() + nColumn, info);
    // The sort column is stored as index plus one, with a sign that is kept. With 3 stored,
    // meaning column 2, an insertion at 1 makes it 4, and -3 becomes -4.
    if (m_nSortColumn > 0 && nColumn <= m_nSortColumn - 1)
        ++m_nSortColumn;
    else if (m_nSortColumn < 0 && nColumn <= -m_nSortColumn - 1)
        --m_nSortColumn;
    // Each item gets an empty slot at the same index, so that slot i goes on belonging to logical
    // column i. The index is limited to the slots a node has.
    for (int i = ItemCount() - 1; i >= 0; --i) {
        if (CListExItemNode* node = NodeOf(i)) {
            auto& cells = node->m_aCells;
            cells.insert(cells.begin() + std::min(static_cast<size_t>(nColumn), cells.size()), nullptr);
        }
    }
    return r;
}

BOOL CListExBase::OnDeleteColumn(int nColumn)
{
    if (!ValidColumn(nColumn))
        return FALSE;
    CListExColumnInfo* info = m_aColumns[static_cast<size_t>(nColumn)];
    BOOL r = TRUE;
    // A hidden column is not in the list view, so just its records are removed. The control number
    // is worked out before the erase below changes the count.
    if (info->m_bVisible)
        r = static_cast<BOOL>(DirectCall(LVM_DELETECOLUMN, static_cast<WPARAM>(GetCtrlColumn(nColumn))));
    if (!r)
        return FALSE;
    // Closes the gap in the order values. It reads the record's own order and so has to run before
    // the record is deleted.
    for (CListExColumnInfo* c : m_aColumns)
        if (c->m_nOrder > info->m_nOrder)
            --c->m_nOrder;
    if (info->m_bHideable)
        --m_nHideableColumns;
    delete info;
    m_aColumns.erase(m_aColumns.begin() + nColumn);
    // Deleting the sort column clears the sort. Deleting an earlier one moves the number one step
    // towards zero with its sign kept: -4 becomes -3 when column 1 goes.
    const int k = std::abs(m_nSortColumn) - 1;
    if (m_nSortColumn != 0 && k == nColumn)
        m_nSortColumn = 0;
    else if (m_nSortColumn != 0 && k > nColumn)
        m_nSortColumn += m_nSortColumn > 0 ? -1 : 1;
    for (int i = ItemCount() - 1; i >= 0; --i) {
        if (CListExItemNode* node = NodeOf(i)) {
            auto& cells = node->m_aCells;
            if (static_cast<size_t>(nColumn) < cells.size()) {
                // The cell is freed before its slot is erased, since the slot holds a plain
                // pointer.
                CListExItemNode::FreeCell(cells[static_cast<size_t>(nColumn)]);
                cells.erase(cells.begin() + nColumn);
            }
        }
    }
    return r;
}

BOOL CListExBase::OnGetColumn(int nColumn, LVCOLUMN* pColumn)
{
    if (pColumn == nullptr || !ValidColumn(nColumn))
        return FALSE;
    const CListExColumnInfo* info = m_aColumns[static_cast<size_t>(nColumn)];
    // The list view answers for a visible column, but order and subitem are overwritten with
    // logical numbers, because its own leave the hidden columns out.
    if (info->m_bVisible) {
        const BOOL r = static_cast<BOOL>(
            DirectCall(LVM_GETCOLUMNA, static_cast<WPARAM>(GetCtrlColumn(nColumn)), reinterpret_cast<LPARAM>(pColumn)));
        if (r) {
            if (pColumn->mask & LVCF_ORDER)
                pColumn->iOrder = info->m_nOrder;
            if (pColumn->mask & LVCF_SUBITEM)
                pColumn->iSubItem = nColumn;
        }
        return r;
    }
    // For a hidden column the answer is put together from the saved record. What was never set
    // reads as format 0, image -1 or empty text.
    const LVCOLUMN* saved = info->m_pSavedColumn;
    if (pColumn->mask & LVCF_FMT)
        pColumn->fmt = (saved->mask & LVCF_FMT) ? saved->fmt : 0;
    if (pColumn->mask & LVCF_IMAGE)
        pColumn->iImage = (saved->mask & LVCF_IMAGE) ? saved->iImage : -1;
    if (pColumn->mask & LVCF_ORDER)
        pColumn->iOrder = info->m_nOrder;
    if (pColumn->mask & LVCF_SUBITEM)
        pColumn->iSubItem = nColumn;
    if ((pColumn->mask & LVCF_TEXT) && pColumn->pszText != nullptr && pColumn->cchTextMax > 0)
        CopyCut(pColumn->pszText, saved->pszText != nullptr ? saved->pszText : "", pColumn->cchTextMax);
    if (pColumn->mask & LVCF_WIDTH)
        pColumn->cx = info->m_nSavedWidth;
    return TRUE;
}

// Changes the list view first, if the column is visible, and then the saved record, so that hiding
// and showing the column later brings back the new settings.
BOOL CListExBase::OnSetColumn(int nColumn, const LVCOLUMN* pColumn)
{
    if (pColumn == nullptr || !ValidColumn(nColumn))
        return FALSE;
    CListExColumnInfo* info = m_aColumns[static_cast<size_t>(nColumn)];
    LVCOLUMN* copy = DuplicateColumn(pColumn);
    copy->mask &= ~LVCF_SUBITEM;
    if (pColumn->mask & LVCF_ORDER)
        copy->iOrder = GetCtrlOrder(pColumn->iOrder);
    BOOL r = TRUE;
    if (info->m_bVisible)
        r = static_cast<BOOL>(
            DirectCall(LVM_SETCOLUMNA, static_cast<WPARAM>(GetCtrlColumn(nColumn)), reinterpret_cast<LPARAM>(copy)));
    if (r) {
        LVCOLUMN* saved = info->m_pSavedColumn;
        if (copy->mask & LVCF_FMT)
            saved->fmt = copy->fmt;
        if (copy->mask & LVCF_IMAGE)
            saved->iImage = copy->iImage;
        // The record takes the caller's logical order, not the converted one in the copy. An order
        // outside the column count leaves the positions alone.
        if ((pColumn->mask & LVCF_ORDER) && pColumn->iOrder >= 0 && pColumn->iOrder < ColumnCount())
            MoveColumnOrder(nColumn, pColumn->iOrder);
        if ((copy->mask & LVCF_TEXT) && copy->pszText != nullptr) {
            delete[] saved->pszText;
            // The text buffer changes owner. Clearing the pointer keeps FreeColumn from deleting
            // what the saved record now holds.
            saved->pszText = copy->pszText;
            copy->pszText = nullptr;
        }
        saved->mask |= copy->mask;
    }
    FreeColumn(copy);
    return r;
}

int CListExBase::OnGetColumnWidth(int nColumn)
{
    // A hidden column has width 0 here. OnGetColumn reports its saved width instead.
    if (!ValidColumn(nColumn) || !m_aColumns[static_cast<size_t>(nColumn)]->m_bVisible)
        return 0;
    return static_cast<int>(DirectCall(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(GetCtrlColumn(nColumn))));
}

BOOL CListExBase::OnSetColumnWidth(int nColumn, LPARAM lWidth)
{
    if (!ValidColumn(nColumn))
        return FALSE;
    CListExColumnInfo* info = m_aColumns[static_cast<size_t>(nColumn)];
    if (info->m_bVisible)
        return static_cast<BOOL>(DirectCall(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(GetCtrlColumn(nColumn)), lWidth));
    // A width set on a hidden column is kept for the moment it is shown again.
    info->m_nSavedWidth = static_cast<int>(lWidth);
    return TRUE;
}

// Fills the array from the records and not from the list view, so hidden columns keep their place
// in it. The result is the number of entries written, at most the column count.
int CListExBase::OnGetColumnOrderArray(int nCount, int* pArray)
{
    if (nCount <= 0 || pArray == nullptr)
        return 0;
    nCount = std::min(nCount, ColumnCount());
    for (int j = 0; j < nCount; ++j) {
        pArray[j] = -1;
        for (int i = 0; i < ColumnCount(); ++i)
            if (m_aColumns[static_cast<size_t>(i)]->m_nOrder == j)
                pArray[j] = i;
    }
    return nCount;
}

int CListExBase::OnSetColumnOrderArray(int nCount, const int* pArray)
{
    if (nCount <= 0 || pArray == nullptr)
        return 0;
    nCount = std::min(nCount, ColumnCount());
    std::vector<int> ctrl;
    for (int j = 0; j < nCount; ++j) {
        // One invalid entry rejects the whole array before anything has been changed.
        if (!ValidColumn(pArray[j]))
            return 0;
        // The list view receives the visible columns alone, under its own numbers. With columns 0,
        // 1, 2 and column 1 hidden, the array 2, 1, 0 is passed on as 1, 0.
        if (m_aColumns[static_cast<size_t>(pArray[j])]->m_bVisible)
            ctrl.push_back(GetCtrlColumn(pArray[j]));
    }
    const int r = static_cast<int>(
        DirectCall(LVM_SETCOLUMNORDERARRAY, ctrl.size(), reinterpret_cast<LPARAM>(ctrl.data())));
    // Applied from the front, so with distinct entries a move never disturbs the places already
    // filled. Orders 0, 1, 2 with the array 2, 0, 1 become 1, 2, 0 in the first step, and the
    // other two steps find their columns in place.
    if (r)
        for (int j = 0; j < nCount; ++j)
            MoveColumnOrder(pArray[j], j);
    return r;
}

void CListExBase::SetColumnHideable(int nColumn, bool bHideable)
{
    if (!ValidColumn(nColumn))
        return;
    CListExColumnInfo* info = m_aColumns[static_cast<size_t>(nColumn)];
    if (bHideable) {
        // Column 0 can be made hideable in an owner-drawn list only. The early return for a column
        // that is already hideable keeps the count from rising twice.
        if (info->m_bHideable || (nColumn == 0 && !OwnerDrawn()))
            return;
        info->m_bHideable = true;
        ++m_nHideableColumns;
    } else if (info->m_bHideable) {
        // The column must be shown before the flag is cleared, because SetColumnVisible ignores a
        // column that is not hideable. In the other order a hidden column would stay hidden.
        SetColumnVisible(nColumn, true);
        info->m_bHideable = false;
        --m_nHideableColumns;
    }
}

void CListExBase::SetColumnVisible(int nColumn, bool bVisible)
{
    if (!ValidColumn(nColumn))
        return;
    CListExColumnInfo* info = m_aColumns[static_cast<size_t>(nColumn)];
    // Repeating the present state does nothing, so a visible column is never inserted a second
    // time.
    if (!info->m_bHideable || info->m_bVisible == bVisible)
        return;
    if (!bVisible) {
        const int ctrl = GetCtrlColumn(nColumn);
        // The width has to be read before the column leaves the list view. This call goes through
        // the handlers and takes the logical number, while the deletion below takes the control
        // number.
        info->m_nSavedWidth = static_cast<int>(Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nColumn)));
        if (DirectCall(LVM_DELETECOLUMN, static_cast<WPARAM>(ctrl)))
            info->m_bVisible = false;
        return;
    }
    // The column counts as shown only once the list view took it back.
    const int ctrl = GetCtrlColumn(nColumn);
    // A shallow copy that shares the saved text for the duration of the call. The saved record
    // itself keeps its mask and order.
    LVCOLUMN col = *info->m_pSavedColumn;
    col.mask |= LVCF_ORDER;
    col.iOrder = GetCtrlOrder(info->m_nOrder);
    if (DirectCall(LVM_INSERTCOLUMNA, static_cast<WPARAM>(ctrl), reinterpret_cast<LPARAM>(&col)) == -1)
        return;
    // Set before the messages below are sent: the handlers treat a hidden column as stored data
    // and would not pass its cells and width on to the list view.
    info->m_bVisible = true;
    if (ctrl == 0)
        SetFirstColumnAlign(info->m_pSavedColumn->fmt);
    if (m_nSortColumn != 0 && std::abs(m_nSortColumn) - 1 == nColumn)
        UpdateHeaderSortMarks();
    // The list view lost the column's contents when it was deleted, so the stored cells are sent
    // again. A list with LVS_OWNERDATA holds no cells to restore.
    if (!(Style() & LVS_OWNERDATA) && ctrl != 0) {
        for (int i = ItemCount() - 1; i >= 0; --i) {
            CListExItemNode* node = NodeOf(i);
            LVITEM* cell = node != nullptr ? node->Cell(nColumn) : nullptr;
            if (cell == nullptr)
                continue;
            cell->iItem = i;
            cell->iSubItem = nColumn;
            Send(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(cell));
        }
    }
    // The column came back with width 0 and is given its saved width last, once the cells are
    // filled.
    Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nColumn), MAKELONG(info->m_nSavedWidth, 0));
}

void CListExBase::OnContextMenu(CWnd* pWnd)
{
    CWnd* pHeader = Header();
    // Serves clicks on the header alone, and only when there is a hideable column to offer.
    if (pWnd == nullptr || pHeader == nullptr || pWnd->m_hWnd != pHeader->m_hWnd || m_nHideableColumns <= 0)
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // Every entry is inserted at position 0, so running from the last column to the first leaves
    // the menu in column order. The logical index is the command id, which OnColumnMenuCommand
    // reads back.
    for (int i = ColumnCount() - 1; i >= 0; --i) {
        const CListExColumnInfo* info = m_aColumns[static_cast<size_t>(i)];
        UINT flags = MF_BYPOSITION | MF_STRING;
        flags |= info->m_bVisible ? MF_CHECKED : MF_UNCHECKED;
        // Columns that cannot be hidden are listed too, but greyed.
        flags |= info->m_bHideable ? MF_ENABLED : MF_GRAYED;
        const char* text = info->m_pSavedColumn->pszText != nullptr ? info->m_pSavedColumn->pszText : "";
        menu.InsertMenu(0, flags, static_cast<UINT_PTR>(i), text);
    }
    POINT pt{};
    ::GetCursorPos(&pt);
    // The choice arrives at the list control as a command message, not as a return value here.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, pt.x, pt.y, m_pListCtrl);
}

BOOL CListExBase::OnColumnMenuCommand(WPARAM wParam)
{
    // Only the header menu's ids name columns; any other command goes on to the list view.
    const int id = static_cast<int>(LOWORD(wParam));
    // A menu command has a zero high word. Notifications from controls and accelerators that carry
    // a nonzero one are left alone even if their id equals a column index.
    if (HIWORD(wParam) != 0 || !ValidColumn(id))
        return FALSE;
    SetColumnVisible(id, !m_aColumns[static_cast<size_t>(id)]->m_bVisible);
    return TRUE;
}

BOOL CListExBase::OnColumnClick(NMLISTVIEW* pNotify, LRESULT* pResult)
{
    const int old = std::abs(m_nSortColumn);
    // The notification keeps the logical number from here on, so whoever handles it next sees the
    // caller's numbering.
    pNotify->iSubItem = GetLogicalColumn(pNotify->iSubItem);
    // Clicking the sort column again flips the sign, another column starts positive: from 3, a
    // click on column 2 gives -3, and a click on column 0 then gives 1. Numbering from one leaves
    // 0 free for no sort column and gives column 0 a sign as well.
    if (old > 0 && pNotify->iSubItem == old - 1)
        m_nSortColumn = -m_nSortColumn;
    else
        m_nSortColumn = pNotify->iSubItem + 1;
    UpdateHeaderSortMarks();
    if (pResult != nullptr)
        *pResult = 0;
    return FALSE;
}
