/*
 * Builds the structures that the LVM_ messages expect and unpacks their answers, for the calls too
 * long to sit in the header. The list window owns columns, items and states; this object holds
 * none of them. GetScrollPos is the exception that reads the window's data directly. WM_DRAWITEM
 * reaches OnChildNotify and ends in DrawItem, which a subclass overrides to paint rows.
 */
#include "platform/ui/CListCtrl.h"

#include "platform/ui/CHeaderCtrl.h"
#include "platform/ui/impl/KpListViewData.h"

#include <vector>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// -1 for width or sub-item means not given: the mask bit stays clear, which tells the control to
// disregard that field.
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_FMT;
    c.fmt = nFormat;
    c.pszText = const_cast<LPSTR>(lpszColumnHeading);
    if (nWidth != -1) {
        c.mask |= LVCF_WIDTH;
        c.cx = nWidth;
    }
    if (nSubItem != -1) {
        c.mask |= LVCF_SUBITEM;
        c.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &c);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    LVITEM it{};
    it.mask = LVIF_TEXT;
    it.iItem = nItem;
    it.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(&it);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    LVITEM it{};
    it.iSubItem = nSubItem;
    it.pszText = const_cast<LPSTR>(lpszText);
    return Msg(LVM_SETITEMTEXTA, Idx(nItem), reinterpret_cast<LPARAM>(&it));
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const
{
    LVITEM it{};
    it.iSubItem = nSubItem;
    it.pszText = lpszText;
    it.cchTextMax = nLen;
    return Msg(LVM_GETITEMTEXTA, Idx(nItem), reinterpret_cast<LPARAM>(&it));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    std::vector<char> buf(1024);
    // A full buffer may mean cut-off text, so it doubles and asks again: 1023 characters in the
    // first 1024 bytes lead to a second try with 2048, while 1022 are known to be complete.
    for (;;) {
        const int n = GetItemText(nItem, nSubItem, buf.data(), static_cast<int>(buf.size()));
        if (n < static_cast<int>(buf.size()) - 1)
            return CString(buf.data(), n);
        buf.resize(buf.size() * 2);
    }
}

// The value comes back in the structure, because Msg narrows its result to int. The zeroed
// structure gives 0 if the message fills nothing in.
DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    GetItem(&it);
    return static_cast<DWORD_PTR>(it.lParam);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    it.lParam = static_cast<LPARAM>(dwData);
    return SetItem(&it);
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEM it{};
    it.state = nState;
    it.stateMask = nMask;
    return Msg(LVM_SETITEMSTATE, Idx(nItem), reinterpret_cast<LPARAM>(&it));
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    // The message takes the wanted part of the item from left and returns the rectangle in the
    // same place, so lpRect must not be null.
    lpRect->left = static_cast<LONG>(nCode);
    return Msg(LVM_GETITEMRECT, Idx(nItem), reinterpret_cast<LPARAM>(lpRect));
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const
{
    // Input travels in the output rectangle: top holds the sub-item and left the area, so ref's
    // old contents are lost even if the call fails.
    ref.top = iSubItem;
    ref.left = nArea;
    return Msg(LVM_GETSUBITEMRECT, Idx(iItem), reinterpret_cast<LPARAM>(static_cast<RECT*>(&ref)));
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO hi{};
    hi.pt = pt;
    const int n = HitTest(&hi);
    if (pFlags != nullptr)
        *pFlags = hi.flags;
    return n;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    // Sent directly, since Msg would cut the handle down to int.
    const auto h = reinterpret_cast<HWND>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETHEADER, 0, 0));
    return h != nullptr ? static_cast<CHeaderCtrl*>(CWnd::FromHandle(h)) : nullptr;
}

KpImageList* CListCtrl::SetImageList(KpImageList* hImageList, int nImageListType)
{
    return reinterpret_cast<KpImageList*>(
        SendMessage(LVM_SETIMAGELIST, Idx(nImageListType), reinterpret_cast<LPARAM>(hImageList)));
}

KpImageList* CListCtrl::GetImageList(int nImageListType) const
{
    return reinterpret_cast<KpImageList*>(
        const_cast<CListCtrl*>(this)->SendMessage(LVM_GETIMAGELIST, Idx(nImageListType), 0));
}

int CListCtrl::GetScrollPos(int nBar) const
{
    CWndImpl* p = CWndImpl::FromHandle(m_hWnd);
    // The class check keeps KpListData away from windows of another class; those and handles
    // without a window give 0.
    if (p == nullptr || p->m_pClass != KpFindWindowClass("SysListView32"))
        return 0;
    const KpListViewData& d = KpListData(p);
    return nBar == SB_HORZ ? d.nScrollX : d.nTop;
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult != nullptr)
            *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
