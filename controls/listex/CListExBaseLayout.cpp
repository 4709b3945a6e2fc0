// The extended list's sort column with its header marks, the first column's justification, and the
// column layout block kept in the profile.

#include "controls/listex/CListExBase.h"

#include "res/ResourceIds.h"

#include "platform/gdi/GdiApi.h"
#include "platform/ui/CWinApp.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The bytes go out lowest first whatever the machine's own order, and the shift works on an
// unsigned copy so that negative values are well defined: -3 is stored as FD FF FF FF.
void PutInt(BYTE* p, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(u >> (8 * i));
}

// Each byte is widened to unsigned before the shift, so a top byte of 80 hex or more cannot
// overflow a signed int.
std::int32_t GetInt(const BYTE* p)
{
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

// One column's record is a visibility byte, a four-byte width at offset 1 and a four-byte display
// position at offset 5, without padding. The records follow an eight-byte head that holds the
// column count and the sort column.
constexpr UINT kRecord = 9;

} // namespace

// The sort column counts from one and carries the direction in its sign: 3 is logical column 2
// with the up mark, -3 the same column with the down mark, and 0 means no sort column.
void CListExBase::ChangeSortColumn(int nSortColumn)
{
    if (nSortColumn == m_nSortColumn)
        return;
    const int old = m_nSortColumn;
    m_nSortColumn = nSortColumn;
    UpdateHeaderSortMarks();
    // Going from 3 to -3 changes only the header mark. The cells need a repaint only when another
    // column becomes the sort column, because the shade moves with it.
    if (std::abs(old) != std::abs(nSortColumn))
        m_pListCtrl->Invalidate(TRUE);
}

void CListExBase::SetSortArrows(BOOL bOn, int nSortColumn)
{
    m_bSortArrows = bOn;
    // Zero keeps the present sort column, so the marks can be switched without naming it again.
    if (nSortColumn != 0)
        m_nSortColumn = nSortColumn;
    // At level 1 the marks are images, so the header must hold the image list before
    // UpdateHeaderSortMarks refers to an index in it. Level 2 uses the header's own sort flags.
    if (bOn && ComCtlLevel() == 1) {
        CreateSortArrowImages();
        if (CWnd* pHeader = Header())
            pHeader->SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_ilSortArrows.GetSafeHandle()));
    }
    UpdateHeaderSortMarks();
}

void CListExBase::CreateSortArrowImages()
{
    // An existing list is reused. To rebuild it, the caller must delete the list and both bitmaps
    // first, as OnSysColorChange does.
    if (m_ilSortArrows.GetSafeHandle() != nullptr)
        return;
    // Black pixels take the system's gray text colour at the time of loading, which ties the
    // images to the current colour scheme.
    const COLORMAP map{0x000000, ::GetSysColor(COLOR_GRAYTEXT)};
    if (!m_ilSortArrows.Create(9, 5, ILC_COLOR24 | ILC_MASK, 2, 0))
        return;
    const auto add = [&](CBitmap& bmp, UINT nID) {
        if (HBITMAP h = ::CreateMappedBitmap(nullptr, nID, 0, const_cast<COLORMAP*>(&map), 1)) {
            // The bitmap member takes over the handle, so it must hold no other bitmap at this
            // point.
            bmp.Attach(h);
            return m_ilSortArrows.Add(&bmp, RGB(255, 255, 255));
        }
        return -1;
    };
    m_nSortUpImage = add(m_bmpSortUp, IDB_LISTEX_SORTUP);
    m_nSortDownImage = add(m_bmpSortDown, IDB_LISTEX_SORTDOWN);
}

void CListExBase::UpdateHeaderSortMarks()
{
    CWnd* pHeader = Header();
    if (pHeader == nullptr)
        return;
    const int level = ComCtlLevel();
    for (int i = ColumnCount() - 1; i >= 0; --i) {
        // A hidden column has no header item. The loop runs over logical columns, and
        // GetCtrlColumn turns each into the index the header knows.
        if (!m_aColumns[static_cast<size_t>(i)]->m_bVisible)
            continue;
        const auto ctrl = static_cast<WPARAM>(GetCtrlColumn(i));
        HDITEM h{};
        h.mask = HDI_FORMAT | (level == 1 ? HDI_IMAGE : 0);
        pHeader->SendMessage(HDM_GETITEMA, ctrl, reinterpret_cast<LPARAM>(&h));
        // Only the justification survives from the old format, which wipes the mark from the
        // previous sort column. HDF_STRING has to be put back because the mask removes it as well.
        h.fmt = (h.fmt & HDF_JUSTIFYMASK) | HDF_STRING;
        if (m_bSortArrows && m_nSortColumn != 0 && std::abs(m_nSortColumn) - 1 == i) {
            if (level == 2) {
                h.fmt |= m_nSortColumn > 0 ? HDF_SORTUP : HDF_SORTDOWN;
            } else {
                h.fmt |= HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
                h.iImage = m_nSortColumn > 0 ? m_nSortUpImage : m_nSortDownImage;
            }
        }
        pHeader->SendMessage(HDM_SETITEMA, ctrl, reinterpret_cast<LPARAM>(&h));
    }
}

void CListExBase::SetFirstColumnAlign(int nFormat)
{
    // The alignment is remembered even when the header is left alone, which happens for a list
    // that is neither owner-drawn nor in full-row-select mode.
    m_nFirstColumnAlign = nFormat;
    if (!OwnerDrawn() && !(m_dwExStyle & LVS_EX_FULLROWSELECT))
        return;
    CWnd* pHeader = Header();
    HDITEM h{};
    h.mask = HDI_FORMAT;
    if (pHeader != nullptr && pHeader->SendMessage(HDM_GETITEMA, 0, reinterpret_cast<LPARAM>(&h))) {
        h.fmt = (h.fmt & ~HDF_JUSTIFYMASK) | (nFormat & HDF_JUSTIFYMASK);
        pHeader->SendMessage(HDM_SETITEMA, 0, reinterpret_cast<LPARAM>(&h));
    }
}

// False means the request was refused: the label can be switched on only for an owner-drawn list,
// while switching it off is accepted in any mode.
bool CListExBase::SetLeftmostLabel(bool bOn)
{
    if (bOn && !OwnerDrawn())
        return false;
    if (bOn != m_bLeftmostLabel) {
        m_bLeftmostLabel = bOn;
        m_pListCtrl->Invalidate(TRUE);
    }
    return true;
}

// On success the caller owns the block and must free it with delete[]; on failure neither output
// is touched. Three columns give 8 + 9 * 3 = 35 bytes.
BOOL CListExBase::BuildColumnLayout(BYTE** ppBlock, UINT* pSize)
{
    if (ColumnCount() == 0 || ppBlock == nullptr)
        return FALSE;
    const UINT size = 8 + kRecord * static_cast<UINT>(ColumnCount());
    auto* block = new BYTE[size];
    PutInt(block, ColumnCount());
    PutInt(block + 4, m_nSortColumn);
    for (int i = 0; i < ColumnCount(); ++i) {
        const CListExColumnInfo* c = m_aColumns[static_cast<size_t>(i)];
        BYTE* rec = block + 8 + kRecord * static_cast<UINT>(i);
        // A column that may not be hidden is recorded as visible whatever its flag says.
        rec[0] = !c->m_bHideable || c->m_bVisible ? 1 : 0;
        // The list view has no width for a hidden column, so the width saved in its record is used
        // instead.
        const int width = c->m_bVisible ? static_cast<int>(Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i)))
                                        : c->m_nSavedWidth;
        PutInt(rec + 1, width);
        PutInt(rec + 5, c->m_nOrder);
    }
    *ppBlock = block;
    if (pSize != nullptr)
        *pSize = size;
    return TRUE;
}

// TRUE does not prove that a layout was applied: a block whose size or column count does not match
// this list is passed over with TRUE, and only a matching block with bad contents gives FALSE.
BOOL CListExBase::ApplyColumnLayout(const BYTE* pBlock, UINT nSize)
{
    const int count = ColumnCount();
    if (count == 0 || pBlock == nullptr || nSize != 8 + kRecord * static_cast<UINT>(count) || GetInt(pBlock) != count)
        return TRUE;
    // The whole block is checked before anything changes: a sort column in range, and orders that
    // are a permutation of the positions (a damaged block leaves the layout as it is).
    const int sort = GetInt(pBlock + 4);
    if (std::abs(sort) > count)
        return FALSE;
    std::vector<bool> seen(static_cast<size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        const BYTE* rec = pBlock + 8 + kRecord * static_cast<UINT>(i);
        const int order = GetInt(rec + 5);
        // The range is tested before the position is used as an index. As no position may repeat,
        // the records together fill all of them, and byOrder below has no gaps.
        if (order < 0 || order >= count || seen[static_cast<size_t>(order)] || rec[0] > 1)
            return FALSE;
        seen[static_cast<size_t>(order)] = true;
    }
    // A stored zero takes effect here and clears the sort column, unlike the zero passed to
    // SetSortArrows.
    ChangeSortColumn(sort);
    std::vector<int> byOrder(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const BYTE* rec = pBlock + 8 + kRecord * static_cast<UINT>(i);
        CListExColumnInfo* c = m_aColumns[static_cast<size_t>(i)];
        if ((rec[0] != 0) != c->m_bVisible && c->m_bHideable)
            SetColumnVisible(i, rec[0] != 0);
        Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), MAKELONG(static_cast<WORD>(GetInt(rec + 1)), 0));
        c->m_nOrder = GetInt(rec + 5);
        // The records give a position for each column, while the message wants the column at each
        // position. Positions 2, 0, 1 for columns 0, 1, 2 therefore become the array 1, 2, 0.
        byOrder[static_cast<size_t>(c->m_nOrder)] = i;
    }
    // The order is sent once, after the loop, because the array is complete only then.
    Send(LVM_SETCOLUMNORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(byOrder.data()));
    return TRUE;
}

BOOL CListExBase::StoreColumnLayout(LPCTSTR lpszSection, LPCTSTR lpszEntry)
{
    BYTE* block = nullptr;
    UINT size = 0;
    if (!BuildColumnLayout(&block, &size))
        return FALSE;
    // The block is freed on every way out, also when there is no application object.
    std::unique_ptr<BYTE[]> owner(block);
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->WriteProfileBinary(lpszSection, lpszEntry, block, size);
}

BOOL CListExBase::LoadColumnLayout(LPCTSTR lpszSection, LPCTSTR lpszEntry)
{
    CWinApp* app = AfxGetApp();
    if (ColumnCount() == 0 || app == nullptr)
        return FALSE;
    BYTE* block = nullptr;
    UINT size = 0;
    if (!app->GetProfileBinary(lpszSection, lpszEntry, &block, &size) || block == nullptr)
        return FALSE;
    // GetProfileBinary allocates the buffer and leaves it to the caller to free. Its contents are
    // checked by ApplyColumnLayout, not here.
    std::unique_ptr<BYTE[]> owner(block);
    return ApplyColumnLayout(block, size);
}
