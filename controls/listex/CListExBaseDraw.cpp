// The extended list's owner-drawn rows (LVS_OWNERDRAWFIXED): selection, focus, hot item, state
// images, small icons and cell texts, with the sort column's shade and the leftmost-label mode.

#include "controls/listex/CListExBase.h"

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/GdiApi.h"

#include <algorithm>
#include <cstring>

namespace {

// Cell texts longer than this are cut: a row shows one line, and the buffer must not grow without end.
constexpr int kMaxCellBuffer = 64 * 1024;

// Handles are compared, not CWnd pointers, so it does not matter which wrapper object GetFocus
// returns. Focus in a child window of the list counts as no focus here.
bool HasFocus(const CListCtrl* pList)
{
    const CWnd* pFocus = CWnd::GetFocus();
    return pFocus != nullptr && pFocus->m_hWnd == pList->m_hWnd;
}

// An image larger than the rectangle is cut off, not scaled. ImageList_GetImageInfo supplies the
// image size and also rejects an index outside the list, in which case nothing is drawn.
void DrawImage(HIMAGELIST hList, int nImage, CDC* pDC, const CRect& rc, UINT nStyle)
{
    IMAGEINFO info{};
    if (hList == nullptr || !ImageList_GetImageInfo(hList, nImage, &info))
        return;
    IMAGELISTDRAWPARAMS p{};
    p.cbSize = sizeof(p);
    p.himl = hList;
    p.i = nImage;
    p.hdcDst = pDC->m_hDC;
    p.x = rc.left;
    p.y = rc.top;
    // The extra pixel lets an image one wider than the rectangle through: for left 10 and right
    // 25, Width() is 15 and a 16-pixel image is still drawn whole.
    p.cx = std::min(rc.Width() + 1, static_cast<int>(info.rcImage.right - info.rcImage.left));
    p.cy = std::min(rc.Height() + 1, static_cast<int>(info.rcImage.bottom - info.rcImage.top));
    // No background colour, so the row fill painted before stays visible through the masked parts
    // of the image.
    p.rgbBk = CLR_NONE;
    p.rgbFg = CLR_DEFAULT;
    p.fStyle = nStyle;
    p.dwRop = SRCCOPY;
    // The test must stay: ImageList_DrawIndirect takes a zero cx and cy as a request for the whole
    // image, which would spill out of an empty rectangle.
    if (p.cx > 0 && p.cy > 0)
        ImageList_DrawIndirect(&p);
}

} // namespace

// Counterpart of FetchCell. The text is released as an array, so pszText must still be the buffer
// FetchCell allocated. Null is accepted.
void CListExBase::FreeFetchedCell(LVITEM* pCell)
{
    if (pCell != nullptr) {
        delete[] pCell->pszText;
        delete pCell;
    }
}

// Returns a heap record that the caller must release with FreeFetchedCell, or null when the list
// view refuses the request. The buffer starts at 128 bytes and doubles until the text fits with
// room to spare.
LVITEM* CListExBase::FetchCell(int nItem, int nCtrlColumn)
{
    for (int n = 128;; n *= 2) {
        auto* rec = new LVITEM{};
        rec->mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
        rec->iItem = nItem;
        rec->iSubItem = nCtrlColumn;
        rec->stateMask = 0xFFFFFFFFu;
        char* buf = new char[static_cast<size_t>(n)];
        buf[0] = '\0';
        rec->pszText = buf;
        rec->cchTextMax = n;
        if (!DirectCall(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(rec))) {
            delete[] buf;
            delete rec;
            return nullptr;
        }
        // The text is copied into our own buffer so that ownership is the same in both cases;
        // otherwise FreeFetchedCell would delete memory belonging to the list.
        if (rec->pszText != buf) {
            // The list view answered with a text of its own (a stored cell's buffer).
            const char* src = rec->pszText != nullptr && rec->pszText != LPSTR_TEXTCALLBACK ? rec->pszText : "";
            // A longer source is cut to n - 1 characters, which is just the length that makes the
            // check below ask for a larger buffer.
            const size_t len = std::min(std::strlen(src), static_cast<size_t>(n - 1));
            std::memcpy(buf, src, len);
            buf[len] = '\0';
            buf[n - 1] = '\0';
            rec->pszText = buf;
        }
        // A text that exactly fills the buffer may have been cut, so it is fetched again: 127
        // characters in 128 bytes lead to a second round with 256. At kMaxCellBuffer the result is
        // accepted as it is, at most 65535 characters.
        if (static_cast<int>(std::strlen(buf)) < n - 1 || n >= kMaxCellBuffer)
            return rec;
        delete[] buf;
        delete rec;
    }
}

// Measures with the font now selected in the DC, so a hot font must be selected before the call.
// Gives 0 for missing text or no room, and never more than nMax.
int CListExBase::ClampTextWidth(CDC* pDC, const LVITEM* pItem, int nMax)
{
    if (nMax < 1 || pItem == nullptr || pItem->pszText == nullptr || pItem->pszText[0] == '\0')
        return 0;
    const int w = pDC->GetTextExtent(pItem->pszText, static_cast<int>(std::strlen(pItem->pszText))).cx;
    return std::min(w, nMax);
}

void CListExBase::DrawSmallIcon(CDC* pDC, LVITEM* pItem, CRect& rc)
{
    // Index 0 draws nothing, just like the negative callback value.
    if (pItem->iImage <= 0)
        return;
    const auto hList = reinterpret_cast<HIMAGELIST>(DirectCall(LVM_GETIMAGELIST, LVSIL_SMALL));
    const UINT style = (pItem->state & LVIS_SELECTED) && HasFocus(m_pListCtrl) ? ILD_BLEND25 : ILD_NORMAL;
    // The overlay index occupies the same bits in the item state as in the image list draw style,
    // so it can be merged without shifting.
    DrawImage(hList, pItem->iImage, pDC, rc, style | (pItem->state & LVIS_OVERLAYMASK));
}

void CListExBase::DrawStateIcon(CDC* pDC, LVITEM* pItem, CRect& rc)
{
    // Bits 12 to 15 hold a one-based state image index, with 0 for none. A state of 0x2000 gives 2
    // and draws image 1 of the state list.
    const int s = static_cast<int>((pItem->state >> 12) & 15);
    if (s == 0)
        return;
    const auto hList = reinterpret_cast<HIMAGELIST>(DirectCall(LVM_GETIMAGELIST, LVSIL_STATE));
    const UINT style = (pItem->state & LVIS_SELECTED) && HasFocus(m_pListCtrl) ? ILD_BLEND25 : ILD_NORMAL;
    DrawImage(hList, s - 1, pDC, rc, style);
}

void CListExBase::DrawSubItemText(CDC* pDC, LVITEM* pItem, LVCOLUMN* pColumn, CRect& rc)
{
    if (pItem->pszText == nullptr || pItem->pszText[0] == '\0' || rc.right - rc.left <= 0)
        return;
    // DT_NOPREFIX keeps an ampersand in the data from turning into an underline.
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP | DT_END_ELLIPSIS;
    if (pColumn->fmt & LVCFMT_CENTER)
        format |= DT_CENTER;
    else if (pColumn->fmt & LVCFMT_RIGHT)
        format |= DT_RIGHT;
    pDC->DrawText(pItem->pszText, -1, &rc, format);
}

// The record of column 0 is held for the whole row because its state bits govern the other columns
// too. Columns are then painted one by one in display order, background first, then icons, then
// text.
void CListExBase::DrawListItem(LPDRAWITEMSTRUCT pDrawItem)
{
    CDC* pDC = CDC::FromHandle(pDrawItem->hDC);
    const int nItem = static_cast<int>(pDrawItem->itemID);
    LVITEM* rec = FetchCell(nItem, 0);
    if (rec == nullptr)
        return; // the item is gone: nothing to draw
    const bool selected = (rec->state & LVIS_SELECTED) != 0;
    const bool focused = HasFocus(m_pListCtrl);
    // Without focus a selection is shown only under LVS_SHOWSELALWAYS, in the button face colour.
    // Both flags can be true at once, and highlighted then wins.
    const bool highlighted = selected && focused;
    const bool shownSelected = selected && (Style() & LVS_SHOWSELALWAYS);
    const bool focusMark = (rec->state & LVIS_FOCUSED) && focused;
    const bool fullRow = (m_dwExStyle & LVS_EX_FULLROWSELECT) != 0;

    CRect rcItem;
    m_pListCtrl->GetItemRect(nItem, &rcItem, LVIR_BOUNDS);
    CRect rcLabel;
    if (!GetCellRect(nItem, 0, LVIR_LABEL, rcLabel))
        rcLabel = rcItem;
    CRect rcFocus = rcItem;
    if (fullRow && (GetColumnPosition(0) == 0 || m_bLeftmostLabel)) {
        const int leftmostWidth = static_cast<int>(
            DirectCall(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(OrderToCtrlColumn(0))));
        // The focus frame starts at the label but no further right than the end of the leftmost
        // column. With the row at 0, the label at 20 and a column width of 15, it starts at 15.
        rcFocus.left = std::min(rcLabel.left, rcItem.left + leftmostWidth);
    }
    COLORREF crSel = 0;
    if (highlighted)
        crSel = nItem == m_nHotItem ? m_crHot : ::GetSysColor(COLOR_HIGHLIGHT);
    else if (shownSelected)
        crSel = ::GetSysColor(COLOR_BTNFACE);
    CBrush brSel(crSel);
    const COLORREF crNormalText = ::GetSysColor(COLOR_WINDOWTEXT);

    CFont hotFont;
    CFont* pOldFont = nullptr;
    bool hotFontInUse = false;
    // Two-click activation underlines selected items; one-click activation underlines only the hot
    // item, and only with LVS_EX_UNDERLINEHOT. If the font cannot be built, the row keeps its
    // normal font and text colour.
    if (((m_dwExStyle & LVS_EX_TWOCLICKACTIVATE) && selected) ||
        ((m_dwExStyle & LVS_EX_ONECLICKACTIVATE) && (m_dwExStyle & LVS_EX_UNDERLINEHOT) && nItem == m_nHotItem)) {
        LOGFONT lf{};
        CFont* pListFont = m_pListCtrl->GetFont();
        HGDIOBJ hListFont = pListFont != nullptr ? pListFont->m_hObject : ::GetStockObject(DEFAULT_GUI_FONT);
        if (::GetObject(hListFont, sizeof(lf), &lf) != 0) {
            lf.lfUnderline = TRUE;
            if (hotFont.CreateFontIndirect(&lf)) {
                pOldFont = pDC->SelectObject(&hotFont);
                hotFontInUse = true;
            }
        }
    }
    const COLORREF crListBk = ListBkColor();
    const int shaded = ShadedCtrlColumn();
    int cellLeft = rcItem.left;
    for (int i = 0;; ++i) {
        // i is a display position, c the control's own column index. The loop ends at the first
        // index for which the list view reports no column.
        const int c = OrderToCtrlColumn(i);
        LVCOLUMN col{};
        col.mask = LVCF_FMT | LVCF_WIDTH;
        if (!DirectCall(LVM_GETCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col)))
            break;
        // Column 0 reuses rec, so the loop may free only cells with c > 0.
        LVITEM* cell = c > 0 ? FetchCell(nItem, c) : rec;
        CRect rcCell(cellLeft, rcItem.top, cellLeft + col.cx, rcItem.bottom);
        // Advanced before the null check, so a skipped cell does not shift the columns after it.
        cellLeft = rcCell.right;
        if (cell == nullptr)
            continue; // a cell the list cannot give is skipped
        const COLORREF crCellBk = c == shaded ? m_crSortColumn : crListBk;
        CBrush brBk(crCellBk);
        // The item column carries the label, state image and item icon: the first displayed column
        // in leftmost-label mode, control column 0 otherwise.
        const bool itemColumn = m_bLeftmostLabel ? i == 0 : c == 0;
        CRect rcText;
        if (itemColumn) {
            rcText = rcLabel;
            rcText.left += 2;
            rcText.right -= c == 0 ? 2 : 6;
        } else {
            rcText = CRect(rcCell.left + 6, rcCell.top, rcCell.right - 6, rcCell.bottom);
            CRect rcIcon;
            if (!m_bLeftmostLabel && c > 0 && (m_dwExStyle & LVS_EX_SUBITEMIMAGES) && cell->iImage != 0 &&
                m_pListCtrl->GetSubItemRect(nItem, c, LVIR_ICON, rcIcon))
                rcText.left += rcIcon.Width();
        }
        const int textW = ClampTextWidth(pDC, cell, rcText.Width());
        bool painted = false;
        // The third condition enters only to fit rcFocus to the text; painted stays false and the
        // normal background is filled below.
        if (highlighted || shownSelected || (focusMark && !fullRow)) {
            if (itemColumn && !(fullRow && i > 0)) {
                CRect rcHi = rcLabel;
                if (!fullRow) {
                    // Justification is 0 left, 1 right, 2 centre. For a label from 20 to 120 and a
                    // text 40 wide, the highlight spans 20 to 68, 72 to 120 or 44 to 96. The clamp
                    // afterwards keeps it inside the label.
                    const int j = m_bLeftmostLabel && c > 0 ? (col.fmt & 3) : (m_nFirstColumnAlign & 3);
                    if (j == 0) {
                        rcHi.right = rcHi.left + textW + 8;
                    } else if (j == 1) {
                        rcHi.left = rcHi.right - textW - 8;
                    } else if (j == 2) {
                        const int w = textW + 12;
                        rcHi.left = rcLabel.left + (rcLabel.Width() - w) / 2;
                        rcHi.right = rcHi.left + w;
                    }
                    rcHi.left = std::max(rcHi.left, rcLabel.left);
                    rcHi.right = std::min(rcHi.right, rcLabel.right);
                    rcFocus = rcHi;
                }
                if (highlighted || shownSelected) {
                    if (rcHi.left > rcCell.left)
                        pDC->FillRect(CRect(rcCell.left, rcCell.top, rcHi.left - 1, rcCell.bottom), &brBk);
                    pDC->FillRect(&rcHi, &brSel);
                    if (rcHi.right < rcCell.right)
                        pDC->FillRect(CRect(rcHi.right + 1, rcCell.top, rcCell.right, rcCell.bottom), &brBk);
                    painted = true;
                }
            } else if (fullRow && (highlighted || shownSelected)) {
                pDC->FillRect(&rcCell, &brSel);
                painted = true;
            }
            if (painted) {
                pDC->SetBkColor(crSel);
                pDC->SetTextColor(highlighted    ? ::GetSysColor(COLOR_HIGHLIGHTTEXT)
                                  : hotFontInUse ? m_crHot
                                                 : crNormalText);
            }
        }
        if (!painted) {
            pDC->FillRect(&rcCell, &brBk);
            pDC->SetBkColor(crCellBk);
            pDC->SetTextColor(hotFontInUse ? m_crHot : crNormalText);
        }
        // The state comes from rec, not cell, since in leftmost-label mode cell may belong to
        // another column.
        if (itemColumn) {
            CRect rcState;
            if (GetStateIconRect(nItem, rcState))
                DrawStateIcon(pDC, rec, rcState);
        }
        const bool subIcon = !m_bLeftmostLabel && c > 0 && (m_dwExStyle & LVS_EX_SUBITEMIMAGES) && cell->iImage > 0;
        CRect rcIcon;
        // In leftmost-label mode column 0 is asked for, because GetCellRect moves its icon area
        // into the first displayed column.
        if ((itemColumn || subIcon) && GetCellRect(nItem, m_bLeftmostLabel ? 0 : c, LVIR_ICON, rcIcon)) {
            LVITEM* icon = cell;
            NMLVDISPINFO info{};
            // A virtual list has no item node to read, so its image index is requested through
            // OnGetDispInfo.
            if (itemColumn && (Style() & LVS_OWNERDATA)) {
                info.hdr.hwndFrom = m_pListCtrl->m_hWnd;
                info.hdr.idFrom = static_cast<UINT_PTR>(m_pListCtrl->GetDlgCtrlID());
                info.hdr.code = LVN_GETDISPINFOA;
                info.item.mask = LVIF_IMAGE;
                info.item.iItem = nItem;
                OnGetDispInfo(&info);
                icon = &info.item;
            } else if (itemColumn) {
                const auto* node = reinterpret_cast<const CListExItemNode*>(rec->lParam);
                icon = node != nullptr ? node->Cell(0) : nullptr;
            }
            if (icon != nullptr) {
                // The item's state is lent to the icon record for this one call and then cleared.
                // That record is never rec, so later columns still see the state.
                icon->state = rec->state;
                icon->stateMask = rec->stateMask;
                DrawSmallIcon(pDC, icon, rcIcon);
                icon->state = icon->stateMask = 0;
            }
        }
        cell->iSubItem = GetLogicalColumn(cell->iSubItem);
        col.iSubItem = cell->iSubItem;
        DrawSubItemText(pDC, cell, &col, rcText);
        if (c > 0)
            FreeFetchedCell(cell);
    }
    // The old font must go back into the DC before hotFont is destroyed on return.
    if (pOldFont != nullptr)
        pDC->SelectObject(pOldFont);
    FreeFetchedCell(rec);
    // The frame is drawn by XOR, so it has to follow all the fills and texts, which would
    // otherwise paint over it.
    if (focusMark) {
        pDC->SetTextColor(crNormalText);
        pDC->DrawFocusRect(&rcFocus);
    }
}
