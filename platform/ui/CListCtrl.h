#pragma once

/// The framework's list control (class "SysListView32") in the report style: columns in a header
/// control of their own, items and sub-items with text callbacks, small and state images, check
/// boxes, selection, grid lines, full-row selection, custom draw and owner draw (DrawItem). Every
/// operation is an LVM_ message to the window, so a subclass can serve them in its message map.
/// Icon views, label editing and virtual lists are left out.
///
/// Extended styles: LVS_EX_FULLROWSELECT, LVS_EX_GRIDLINES, LVS_EX_HEADERDRAGDROP, LVS_EX_CHECKBOXES
/// (drawn by the list unless a state image list is set) and LVS_EX_SUBITEMIMAGES take effect;
/// LVS_EX_ONECLICKACTIVATE, LVS_EX_TWOCLICKACTIVATE and LVS_EX_TRACKSELECT make the item under the
/// mouse the hot item (LVM_GETHOTITEM, CDIS_HOT), while activation stays with the double click.
/// LVS_EX_UNDERLINEHOT, LVS_EX_UNDERLINECOLD, LVS_EX_INFOTIP, LVS_EX_LABELTIP, LVS_EX_FLATSB,
/// LVS_EX_REGIONAL and LVS_EX_DOUBLEBUFFER are kept and answered but change nothing: the list draws
/// no underlines or tips of its own (owner-drawn lists draw their hot item themselves), uses the
/// toolkit's scroll bars, and always paints off screen.

#include "platform/ui/CWnd.h"
#include "platform/ui/CommCtrl.h"

class CHeaderCtrl;
struct KpImageList;

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)

public:
    CListCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int InsertColumn(int nCol, const LVCOLUMN* pColumn)
    {
        return Msg(LVM_INSERTCOLUMNA, Idx(nCol), reinterpret_cast<LPARAM>(pColumn));
    }
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    BOOL DeleteColumn(int nCol) { return Msg(LVM_DELETECOLUMN, Idx(nCol), 0); }
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const
    {
        return Msg(LVM_GETCOLUMNA, Idx(nCol), reinterpret_cast<LPARAM>(pColumn));
    }
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn)
    {
        return Msg(LVM_SETCOLUMNA, Idx(nCol), reinterpret_cast<LPARAM>(pColumn));
    }
    int GetColumnWidth(int nCol) const { return Msg(LVM_GETCOLUMNWIDTH, Idx(nCol), 0); }
    BOOL SetColumnWidth(int nCol, int cx) { return Msg(LVM_SETCOLUMNWIDTH, Idx(nCol), cx); }

    int InsertItem(const LVITEM* pItem) { return Msg(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(pItem)); }
    int InsertItem(int nItem, LPCTSTR lpszItem);
    BOOL DeleteItem(int nItem) { return Msg(LVM_DELETEITEM, Idx(nItem), 0); }
    BOOL DeleteAllItems() { return Msg(LVM_DELETEALLITEMS, 0, 0); }
    int GetItemCount() const { return Msg(LVM_GETITEMCOUNT, 0, 0); }
    BOOL GetItem(LVITEM* pItem) const { return Msg(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(pItem)); }
    BOOL SetItem(const LVITEM* pItem) { return Msg(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(pItem)); }
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const
    {
        return static_cast<UINT>(Msg(LVM_GETITEMSTATE, Idx(nItem), nMask));
    }
    int GetNextItem(int nItem, int nFlags) const { return Msg(LVM_GETNEXTITEM, Idx(nItem), MAKELONG(nFlags, 0)); }
    UINT GetSelectedCount() const { return static_cast<UINT>(Msg(LVM_GETSELECTEDCOUNT, 0, 0)); }
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const
    {
        return Msg(LVM_FINDITEMA, Idx(nStart), reinterpret_cast<LPARAM>(pFindInfo));
    }
    BOOL EnsureVisible(int nItem, BOOL bPartialOK) { return Msg(LVM_ENSUREVISIBLE, Idx(nItem), bPartialOK); }
    int GetTopIndex() const { return Msg(LVM_GETTOPINDEX, 0, 0); }
    int GetCountPerPage() const { return Msg(LVM_GETCOUNTPERPAGE, 0, 0); }
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
    int HitTest(LVHITTESTINFO* pHitTestInfo) const
    {
        return Msg(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo));
    }
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
    {
        return Msg(LVM_SORTITEMS, dwData, reinterpret_cast<LPARAM>(pfnCompare));
    }
    DWORD SetExtendedStyle(DWORD dwNewStyle)
    {
        return static_cast<DWORD>(Msg(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
    }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(Msg(LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)); }
    BOOL SetBkColor(COLORREF cr) { return Msg(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr)); }
    COLORREF GetBkColor() const { return static_cast<COLORREF>(Msg(LVM_GETBKCOLOR, 0, 0)); }
    BOOL SetTextColor(COLORREF cr) { return Msg(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(cr)); }
    BOOL SetTextBkColor(COLORREF cr) { return Msg(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(cr)); }
    CHeaderCtrl* GetHeaderCtrl() const;
    /// The previous list of that kind (LVSIL_SMALL, LVSIL_STATE).
    KpImageList* SetImageList(KpImageList* hImageList, int nImageListType);
    KpImageList* GetImageList(int nImageListType) const;
    int GetHotItem() const { return Msg(LVM_GETHOTITEM, 0, 0); }
    int GetStringWidth(LPCTSTR lpsz) const { return Msg(LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(lpsz)); }
    BOOL GetColumnOrderArray(int* piArray, int iCount) const
    {
        return Msg(LVM_GETCOLUMNORDERARRAY, Idx(iCount), reinterpret_cast<LPARAM>(piArray));
    }
    BOOL SetColumnOrderArray(int iCount, int* piArray)
    {
        return Msg(LVM_SETCOLUMNORDERARRAY, Idx(iCount), reinterpret_cast<LPARAM>(piArray));
    }
    /// Check boxes are state images: 1 unchecked, 2 checked.
    BOOL GetCheck(int nItem) const { return ((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1; }
    BOOL SetCheck(int nItem, BOOL bCheck = TRUE)
    {
        return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(bCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
    }
    /// The scroll position: SB_VERT in items, SB_HORZ in pixels.
    int GetScrollPos(int nBar) const;
    /// Paints an item of an owner-drawn list (LVS_OWNERDRAWFIXED); the parent reflects WM_DRAWITEM here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    static WPARAM Idx(int n) { return static_cast<WPARAM>(static_cast<INT_PTR>(n)); }
    int Msg(UINT m, WPARAM w, LPARAM l) const
    {
        return static_cast<int>(const_cast<CListCtrl*>(this)->SendMessage(m, w, l));
    }
};
