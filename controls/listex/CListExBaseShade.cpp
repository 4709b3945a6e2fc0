// The extended list's sort-column shade: its colour, the erased background, custom-drawn cells
// with their icon strip, and the reaction to background and system colour changes.

#include "controls/listex/CListExBase.h"

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CHeaderCtrl.h"

#include <algorithm>

// The colour is asked from the list each time and not cached, so callers see a new background as
// soon as the list has accepted it.
COLORREF CListExBase::ListBkColor() { return static_cast<COLORREF>(DirectCall(LVM_GETBKCOLOR)); }

// The result is an index in the list view, not a logical column, so it can be compared with
// iSubItem and passed to the header. It is -1 when shading is off, nothing is sorted, or the sort
// column is out of range or hidden.
int CListExBase::ShadedCtrlColumn() const
{
    if (!m_bShadeSortColumn || m_nSortColumn == 0)
        return -1;
    const int logical = std::abs(m_nSortColumn) - 1;
    if (!ValidColumn(logical) || !m_aColumns[static_cast<size_t>(logical)]->m_bVisible)
        return -1;
    return GetCtrlColumn(logical);
}

void CListExBase::ShadeSortColumn(BOOL bEnable, int nSortColumn)
{
    // The flag is reduced to TRUE or FALSE because it is compared with the stored one below.
    bEnable = bEnable ? TRUE : FALSE;
    // A sort column of zero means the present one is kept, so it does not count as a change.
    if (bEnable == m_bShadeSortColumn && (nSortColumn == 0 || nSortColumn == m_nSortColumn))
        return;
    if (bEnable) {
        CDC* pDC = m_pListCtrl->GetDC();
        // Without a device context the depth counts as 0, so shading is refused just as on a
        // display of 8 bits or fewer. The return comes before the sort column is stored.
        const int bits = pDC != nullptr ? pDC->GetDeviceCaps(BITSPIXEL) : 0;
        m_pListCtrl->ReleaseDC(pDC);
        if (bits <= 8)
            return;
    }
    if (bEnable != m_bShadeSortColumn) {
        // The shade is computed only on the step from off to on. Code that needs a fresh colour
        // must therefore make the stored flag differ from the requested one first.
        if (bEnable) {
            const COLORREF bk = ListBkColor();
            unsigned r = GetRValue(bk), g = GetGValue(bk), b = GetBValue(bk);
            // A near-white background is darkened by 8 per channel, so 255 becomes 247. Any other
            // is lightened by a tenth, so 200 becomes 220, and channels from 232 up go straight to
            // 255 to stay within a byte.
            if (r > 240 && g > 240 && b > 240) {
                r -= 8, g -= 8, b -= 8;
            } else {
                const auto lift = [](unsigned v) { return v >= 232 ? 255u : v + v / 10; };
                r = lift(r), g = lift(g), b = lift(b);
            }
            m_crSortColumn = RGB(r, g, b);
        }
        m_bShadeSortColumn = bEnable;
    }
    if (nSortColumn != 0)
        m_nSortColumn = nSortColumn;
    m_pListCtrl->Invalidate(TRUE);
}

// When there is a shaded column in the clip box, the background is painted here in up to three
// strips and TRUE reports it as erased. In the other cases the list's default erase does the work.
BOOL CListExBase::OnEraseBkgnd(CDC* pDC)
{
    const int shaded = ShadedCtrlColumn();
    CRect rcHdr;
    CWnd* pHeader = Header();
    if (shaded < 0 || pDC == nullptr || pHeader == nullptr ||
        !pHeader->SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(shaded),
                              reinterpret_cast<LPARAM>(static_cast<RECT*>(&rcHdr))))
        return Default() != 0;
    // Header rectangles do not include the list's horizontal scroll. A column at 300 to 400 with
    // the list scrolled by 120 lies at 180 to 280 in the window.
    const int scroll = m_pListCtrl->GetScrollPos(SB_HORZ);
    const int x1 = rcHdr.left - scroll, x2 = rcHdr.right - scroll;
    CRect clip;
    pDC->GetClipBox(&clip);
    if (x1 >= clip.right || x2 <= clip.left)
        return Default() != 0;
    CBrush brBk(ListBkColor());
    CBrush brShade(m_crSortColumn);
    CBrush* pOld = pDC->SelectObject(&brBk);
    if (x1 > clip.left)
        pDC->PatBlt(clip.left, clip.top, x1 - clip.left, clip.Height(), PATCOPY);
    pDC->SelectObject(&brShade);
    // The shade is cut to the clip box. With a clip of 200 to 600 and a column at 180 to 280, the
    // left strip is skipped, the shade covers 200 to 280 and the plain background 280 to 600.
    const int l = std::max(x1, static_cast<int>(clip.left)), r = std::min(x2, static_cast<int>(clip.right));
    pDC->PatBlt(l, clip.top, r - l, clip.Height(), PATCOPY);
    if (x2 < clip.right) {
        pDC->SelectObject(&brBk);
        pDC->PatBlt(x2, clip.top, clip.right - x2, clip.Height(), PATCOPY);
    }
    // The old brush must go back before the two local brushes are destroyed, since a brush should
    // not be deleted while selected.
    pDC->SelectObject(pOld);
    return TRUE;
}

BOOL CListExBase::OnSetBkColor()
{
    // The list has to take the new colour first, because the shade is derived from what
    // ListBkColor then returns.
    if (!Default())
        return FALSE;
    if (m_bShadeSortColumn) {
        // With the flag still set, ShadeSortColumn would return at its first test and keep the
        // shade of the old background.
        m_bShadeSortColumn = FALSE;
        ShadeSortColumn(TRUE, 0);
    }
    return TRUE;
}

void CListExBase::OnSysColorChange()
{
    Default();
    if (m_ilSortArrows.GetSafeHandle() != nullptr) {
        // All three objects must go before the rebuild: CreateSortArrowImages does nothing while a
        // list exists, and each bitmap member must be empty to take a new handle.
        m_ilSortArrows.DeleteImageList();
        m_bmpSortUp.DeleteObject();
        m_bmpSortDown.DeleteObject();
        CreateSortArrowImages();
        // The header still holds the handle of the deleted list, so it is given the new one before
        // the marks are set again.
        if (CWnd* pHeader = Header())
            pHeader->SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_ilSortArrows.GetSafeHandle()));
        UpdateHeaderSortMarks();
    }
    const BOOL was = m_bShadeSortColumn;
    // Inverting the flag makes the next call see a change in either case. If shading was on, its
    // colour is computed afresh; if it was off, it ends up off again and the list is only
    // repainted.
    m_bShadeSortColumn = !was;
    ShadeSortColumn(was, 0);
}

// The list calls this once per drawing stage, and each answer asks for the next one: the whole
// list asks for items, an item for its cells, and a cell, where needed, for a call after it is
// drawn. An answer of 0 leaves the drawing to the list.
void CListExBase::OnCustomDraw(NMLVCUSTOMDRAW* pCD, LRESULT* pResult)
{
    const DWORD stage = pCD->nmcd.dwDrawStage;
    LRESULT answer = 0;
    if (stage == CDDS_PREPAINT) {
        answer = CDRF_NOTIFYITEMDRAW;
    } else if (stage == CDDS_ITEMPREPAINT) {
        answer = CDRF_NOTIFYSUBITEMDRAW;
    } else if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        if (pCD->iSubItem == ShadedCtrlColumn()) {
            pCD->clrTextBk = m_crSortColumn;
            // CDRF_NEWFONT makes the list take up the changed colour in the structure.
            answer = CDRF_NEWFONT | CDRF_NOTIFYPOSTPAINT;
        } else {
            // The background is set for unshaded cells too, so that the shade does not carry over
            // from a cell drawn earlier.
            pCD->clrTextBk = ListBkColor();
        }
        // Column 0 holds the state image and small icon, and other columns have icons only with
        // LVS_EX_SUBITEMIMAGES. These cells need the later call even when they are not shaded.
        if (pCD->iSubItem == 0 || (m_dwExStyle & LVS_EX_SUBITEMIMAGES))
            answer |= CDRF_NOTIFYPOSTPAINT;
    } else if (stage == (CDDS_ITEMPOSTPAINT | CDDS_SUBITEM)) {
        // The list drew the cell with its own icon strip; repaint the strip in the cell's colours
        // with the state image and the small icon.
        const int nItem = static_cast<int>(pCD->nmcd.dwItemSpec);
        const int c = pCD->iSubItem;
        CDC* pDC = CDC::FromHandle(pCD->nmcd.hdc);
        CRect rcHdr;
        CWnd* pHeader = Header();
        if (pHeader != nullptr && pHeader->SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(c),
                                                       reinterpret_cast<LPARAM>(static_cast<RECT*>(&rcHdr)))) {
            const int w = rcHdr.Width();
            const int x = rcHdr.left - m_pListCtrl->GetScrollPos(SB_HORZ);
            // This goes by the place on screen, not the index: column 0 is no longer leftmost once
            // another column has been moved in front of it.
            const bool leftmost = rcHdr.left == 0;
            const CWnd* pFocus = CWnd::GetFocus();
            const bool focused = pFocus != nullptr && pFocus->m_hWnd == m_pListCtrl->m_hWnd;
            CRect rcIcon;
            m_pListCtrl->GetSubItemRect(nItem, c, LVIR_ICON, rcIcon);
            if (c > 0)
                rcIcon.right += m_nIconOffset;
            // The strip ends at the column's right edge at the latest, so a narrow column does not
            // paint over its neighbour.
            rcIcon.right = std::min(static_cast<int>(rcIcon.right), x + w);
            LVITEM it{};
            it.mask = LVIF_IMAGE | LVIF_STATE;
            it.iItem = nItem;
            it.iSubItem = c;
            // The mask asks for the selection, overlay and state image bits, which are all read
            // further down.
            it.stateMask = 0xFF03;
            DirectCall(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
            const bool selected = (it.state & LVIS_SELECTED) != 0;
            const bool fullRow = (m_dwExStyle & LVS_EX_FULLROWSELECT) != 0;
            COLORREF cr = ListBkColor();
            // The first match wins: hot item, focused selection, unfocused selection that the list
            // style keeps visible, sort shade, plain background. The leftmost column skips the
            // selection colours, and so do all columns without full-row select.
            if (!leftmost && fullRow && selected && focused &&
                (m_dwExStyle & (LVS_EX_ONECLICKACTIVATE | LVS_EX_TWOCLICKACTIVATE | LVS_EX_UNDERLINEHOT)) &&
                nItem == static_cast<int>(DirectCall(LVM_GETHOTITEM)))
                cr = m_crHot;
            else if (!leftmost && fullRow && selected && focused)
                cr = ::GetSysColor(COLOR_HIGHLIGHT);
            else if (!leftmost && fullRow && selected && (Style() & LVS_SHOWSELALWAYS))
                cr = ::GetSysColor(COLOR_BTNFACE);
            else if (c == ShadedCtrlColumn())
                cr = m_crSortColumn;
            CBrush brush(cr);
            CBrush* pOld = pDC->SelectObject(&brush);
            const bool subImages = (m_dwExStyle & LVS_EX_SUBITEMIMAGES) != 0;
            // The fill runs from the column's left edge to the end of the icon area, which clears
            // what the list drew there before the images go on top.
            if (c == 0 || (subImages && it.iImage > 0))
                pDC->PatBlt(x, rcIcon.top, std::max(rcIcon.left, rcIcon.right) - x, rcIcon.Height(), PATCOPY);
            const UINT style = selected && focused ? ILD_BLEND25 : ILD_NORMAL;
            IMAGEINFO info{};
            if (c == 0 && w > m_nIconOffset) {
                const auto hState = reinterpret_cast<HIMAGELIST>(DirectCall(LVM_GETIMAGELIST, LVSIL_STATE));
                // The state image is a one-based number in bits 12 to 15, with 0 for none. A state
                // of 2000 hex gives 2, which is image 1 in the list.
                const int s = static_cast<int>((it.state >> 12) & 15);
                CRect rcState;
                if (hState != nullptr && s > 0 && ImageList_GetImageInfo(hState, s - 1, &info) &&
                    GetStateIconRect(nItem, rcState)) {
                    // The size is the smaller of the rectangle and the image, so a large image is
                    // cropped and not scaled.
                    IMAGELISTDRAWPARAMS p{sizeof(IMAGELISTDRAWPARAMS),
                                          hState,
                                          s - 1,
                                          pCD->nmcd.hdc,
                                          rcState.left,
                                          rcState.top,
                                          std::min(rcState.Width(),
                                                   static_cast<int>(info.rcImage.right - info.rcImage.left)),
                                          std::min(rcState.Height(),
                                                   static_cast<int>(info.rcImage.bottom - info.rcImage.top)),
                                          0,
                                          0,
                                          CLR_NONE,
                                          CLR_DEFAULT,
                                          style,
                                          SRCCOPY};
                    ImageList_DrawIndirect(&p);
                }
            }
            if ((c == 0 && w > m_nIconOffset) || (subImages && c > 0 && w > 0)) {
                const auto hSmall = reinterpret_cast<HIMAGELIST>(DirectCall(LVM_GETIMAGELIST, LVSIL_SMALL));
                CRect rc;
                if (hSmall != nullptr && it.iImage > 0 && ImageList_GetImageInfo(hSmall, it.iImage, &info) &&
                    m_pListCtrl->GetSubItemRect(nItem, c, LVIR_ICON, rc)) {
                    // This is how far the icon starts inside its column. In a column 30 wide with
                    // the icon at 20, only 10 pixels of a 16-pixel icon are drawn, and none once
                    // the column is no wider than the offset.
                    const int offset = rc.left - x;
                    if (w > offset) {
                        // The overlay bits of the item state sit where the image list's draw style
                        // expects its overlay index, so they can be merged into the style without
                        // a shift.
                        IMAGELISTDRAWPARAMS p{sizeof(IMAGELISTDRAWPARAMS),
                                              hSmall,
                                              it.iImage,
                                              pCD->nmcd.hdc,
                                              rc.left,
                                              rc.top,
                                              std::min(w - offset,
                                                       static_cast<int>(info.rcImage.right - info.rcImage.left)),
                                              std::min(rc.Height(),
                                                       static_cast<int>(info.rcImage.bottom - info.rcImage.top)),
                                              0,
                                              0,
                                              CLR_NONE,
                                              CLR_DEFAULT,
                                              style | (it.state & LVIS_OVERLAYMASK),
                                              SRCCOPY};
                        ImageList_DrawIndirect(&p);
                    }
                }
            }
            // The local brush is destroyed at the end of this block, so it must be out of the
            // device context by then.
            pDC->SelectObject(pOld);
        }
    }
    if (pResult != nullptr)
        *pResult = answer;
}
