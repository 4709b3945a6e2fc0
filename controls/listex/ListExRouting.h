#pragma once

// The message routing shared letter for letter by CListCtrlEx and CListViewEx: one thin handler per
// message, each handing its arguments to the CListExBase operation and returning its result, and
// the message-map entries that bind them. Only the two window classes' sources include this.

#include "controls/listex/CListExBase.h"

// Handler declarations and bodies, inside the class.
#define KP_LISTEX_HANDLERS()                                                                                           \
public:                                                                                                                \
    void DrawItem(LPDRAWITEMSTRUCT p) override { CListExBase::DrawListItem(p); }                                       \
    BOOL OnCommand(WPARAM wParam, LPARAM) override { return CListExBase::OnColumnMenuCommand(wParam); }                \
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override                                                            \
    {                                                                                                                  \
        return CListExBase::OnHeaderNotify(reinterpret_cast<NMHEADER*>(lParam));                                       \
    }                                                                                                                  \
                                                                                                                       \
protected:                                                                                                             \
    afx_msg void OnSysColorChange() { CListExBase::OnSysColorChange(); }                                               \
    afx_msg BOOL OnEraseBkgnd(CDC* pDC) { return CListExBase::OnEraseBkgnd(pDC); }                                     \
    afx_msg void OnHScroll(UINT, UINT, CScrollBar*) { CListExBase::OnHScroll(); }                                      \
    afx_msg void OnKillFocus(CWnd*) { CListExBase::OnKillFocus(); }                                                    \
    afx_msg void OnSetFocus(CWnd*) { CListExBase::OnSetFocus(); }                                                      \
    afx_msg void OnLButtonDown(UINT, CPoint point) { CListExBase::OnLButtonDown(point); }                              \
    afx_msg void OnLButtonDblClk(UINT, CPoint point) { CListExBase::OnLButtonDblClk(point); }                          \
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { CListExBase::OnKeyDown(nChar); }                                  \
    afx_msg void OnKeyUp(UINT nChar, UINT, UINT) { CListExBase::OnKeyUp(nChar); }                                      \
    afx_msg void OnMouseMove(UINT, CPoint point) { CListExBase::OnMouseMove(point); }                                  \
    afx_msg void OnLButtonUp(UINT, CPoint) { CListExBase::OnLButtonUp(); }                                             \
    afx_msg void OnDestroy() { CListExBase::OnDestroy(); }                                                             \
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint) { CListExBase::OnContextMenu(pWnd); }                               \
    afx_msg LRESULT OnDeleteAllItems(WPARAM, LPARAM) { return CListExBase::OnDeleteAllItems(); }                       \
    afx_msg LRESULT OnDeleteColumn(WPARAM w, LPARAM) { return CListExBase::OnDeleteColumn(static_cast<int>(w)); }      \
    afx_msg LRESULT OnDeleteItem(WPARAM w, LPARAM) { return CListExBase::OnDeleteItem(static_cast<int>(w)); }          \
    afx_msg LRESULT OnFindItem(WPARAM w, LPARAM l)                                                                     \
    {                                                                                                                  \
        return CListExBase::OnFindItem(static_cast<int>(static_cast<INT_PTR>(w)),                                      \
                                       reinterpret_cast<const LVFINDINFO*>(l));                                        \
    }                                                                                                                  \
    afx_msg LRESULT OnGetColumn(WPARAM w, LPARAM l)                                                                    \
    {                                                                                                                  \
        return CListExBase::OnGetColumn(static_cast<int>(w), reinterpret_cast<LVCOLUMN*>(l));                          \
    }                                                                                                                  \
    afx_msg LRESULT OnGetColumnOrderArray(WPARAM w, LPARAM l)                                                          \
    {                                                                                                                  \
        return CListExBase::OnGetColumnOrderArray(static_cast<int>(w), reinterpret_cast<int*>(l));                     \
    }                                                                                                                  \
    afx_msg LRESULT OnGetColumnWidth(WPARAM w, LPARAM) { return CListExBase::OnGetColumnWidth(static_cast<int>(w)); }  \
    afx_msg LRESULT OnGetExtendedStyle(WPARAM, LPARAM) { return static_cast<LRESULT>(m_dwExStyle); }                   \
    afx_msg LRESULT OnGetItem(WPARAM, LPARAM l) { return CListExBase::OnGetItem(reinterpret_cast<LVITEM*>(l)); }       \
    afx_msg LRESULT OnGetItemText(WPARAM w, LPARAM l)                                                                  \
    {                                                                                                                  \
        return CListExBase::OnGetItemText(static_cast<int>(w), reinterpret_cast<LVITEM*>(l));                          \
    }                                                                                                                  \
    afx_msg LRESULT OnHitTest(WPARAM, LPARAM l)                                                                        \
    {                                                                                                                  \
        return CListExBase::OnHitTest(reinterpret_cast<LVHITTESTINFO*>(l));                                            \
    }                                                                                                                  \
    afx_msg LRESULT OnInsertColumn(WPARAM w, LPARAM l)                                                                 \
    {                                                                                                                  \
        return CListExBase::OnInsertColumn(static_cast<int>(w), reinterpret_cast<const LVCOLUMN*>(l));                 \
    }                                                                                                                  \
    afx_msg LRESULT OnInsertItem(WPARAM, LPARAM l)                                                                     \
    {                                                                                                                  \
        return CListExBase::OnInsertItem(reinterpret_cast<const LVITEM*>(l));                                          \
    }                                                                                                                  \
    afx_msg LRESULT OnSetBkColor(WPARAM, LPARAM) { return CListExBase::OnSetBkColor(); }                               \
    afx_msg LRESULT OnSetColumn(WPARAM w, LPARAM l)                                                                    \
    {                                                                                                                  \
        return CListExBase::OnSetColumn(static_cast<int>(w), reinterpret_cast<const LVCOLUMN*>(l));                    \
    }                                                                                                                  \
    afx_msg LRESULT OnSetColumnOrderArray(WPARAM w, LPARAM l)                                                          \
    {                                                                                                                  \
        return CListExBase::OnSetColumnOrderArray(static_cast<int>(w), reinterpret_cast<const int*>(l));               \
    }                                                                                                                  \
    afx_msg LRESULT OnSetColumnWidth(WPARAM w, LPARAM l)                                                               \
    {                                                                                                                  \
        return CListExBase::OnSetColumnWidth(static_cast<int>(w), l);                                                  \
    }                                                                                                                  \
    afx_msg LRESULT OnSetExtendedStyle(WPARAM w, LPARAM l)                                                             \
    {                                                                                                                  \
        return CListExBase::OnSetExtendedStyle(static_cast<DWORD>(w), static_cast<DWORD>(l));                          \
    }                                                                                                                  \
    afx_msg LRESULT OnSetImageList(WPARAM w, LPARAM l)                                                                 \
    {                                                                                                                  \
        return reinterpret_cast<LRESULT>(                                                                              \
            CListExBase::OnSetImageList(static_cast<int>(w), reinterpret_cast<HIMAGELIST>(l)));                        \
    }                                                                                                                  \
    afx_msg LRESULT OnSetItem(WPARAM, LPARAM l) { return CListExBase::OnSetItem(reinterpret_cast<const LVITEM*>(l)); } \
    afx_msg LRESULT OnSetItemText(WPARAM w, LPARAM l)                                                                  \
    {                                                                                                                  \
        return CListExBase::OnSetItemText(static_cast<int>(w), reinterpret_cast<const LVITEM*>(l));                    \
    }                                                                                                                  \
    afx_msg LRESULT OnSortItems(WPARAM w, LPARAM l)                                                                    \
    {                                                                                                                  \
        return CListExBase::OnSortItems(static_cast<LPARAM>(w), reinterpret_cast<PFNLVCOMPARE>(l));                    \
    }                                                                                                                  \
    afx_msg void OnCustomDraw(NMHDR* p, LRESULT* r)                                                                    \
    {                                                                                                                  \
        CListExBase::OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(p), r);                                            \
    }                                                                                                                  \
    afx_msg BOOL OnColumnClick(NMHDR* p, LRESULT* r)                                                                   \
    {                                                                                                                  \
        return CListExBase::OnColumnClick(reinterpret_cast<NMLISTVIEW*>(p), r);                                        \
    }                                                                                                                  \
    afx_msg BOOL OnGetDispInfo(NMHDR* p, LRESULT*)                                                                     \
    {                                                                                                                  \
        return CListExBase::OnGetDispInfo(reinterpret_cast<NMLVDISPINFO*>(p));                                         \
    }                                                                                                                  \
    afx_msg BOOL OnOdCacheHint(NMHDR* p, LRESULT*)                                                                     \
    {                                                                                                                  \
        return CListExBase::OnCacheHint(reinterpret_cast<NMLVCACHEHINT*>(p));                                          \
    }

// The 39 entries, in the same order in both maps.
#define KP_LISTEX_MESSAGE_ENTRIES()                              \
    ON_WM_SYSCOLORCHANGE()                                       \
    ON_WM_ERASEBKGND()                                           \
    ON_WM_HSCROLL()                                              \
    ON_WM_KILLFOCUS()                                            \
    ON_WM_SETFOCUS()                                             \
    ON_WM_LBUTTONDOWN()                                          \
    ON_WM_LBUTTONDBLCLK()                                        \
    ON_WM_KEYDOWN()                                              \
    ON_WM_KEYUP()                                                \
    ON_WM_MOUSEMOVE()                                            \
    ON_WM_LBUTTONUP()                                            \
    ON_WM_DESTROY()                                              \
    ON_WM_CONTEXTMENU()                                          \
    ON_MESSAGE(LVM_DELETEALLITEMS, OnDeleteAllItems)             \
    ON_MESSAGE(LVM_DELETECOLUMN, OnDeleteColumn)                 \
    ON_MESSAGE(LVM_DELETEITEM, OnDeleteItem)                     \
    ON_MESSAGE(LVM_FINDITEMA, OnFindItem)                        \
    ON_MESSAGE(LVM_GETCOLUMNA, OnGetColumn)                      \
    ON_MESSAGE(LVM_GETCOLUMNORDERARRAY, OnGetColumnOrderArray)   \
    ON_MESSAGE(LVM_GETCOLUMNWIDTH, OnGetColumnWidth)             \
    ON_MESSAGE(LVM_GETEXTENDEDLISTVIEWSTYLE, OnGetExtendedStyle) \
    ON_MESSAGE(LVM_GETITEMA, OnGetItem)                          \
    ON_MESSAGE(LVM_GETITEMTEXTA, OnGetItemText)                  \
    ON_MESSAGE(LVM_HITTEST, OnHitTest)                           \
    ON_MESSAGE(LVM_INSERTCOLUMNA, OnInsertColumn)                \
    ON_MESSAGE(LVM_INSERTITEMA, OnInsertItem)                    \
    ON_MESSAGE(LVM_SETBKCOLOR, OnSetBkColor)                     \
    ON_MESSAGE(LVM_SETCOLUMNA, OnSetColumn)                      \
    ON_MESSAGE(LVM_SETCOLUMNORDERARRAY, OnSetColumnOrderArray)   \
    ON_MESSAGE(LVM_SETCOLUMNWIDTH, OnSetColumnWidth)             \
    ON_MESSAGE(LVM_SETEXTENDEDLISTVIEWSTYLE, OnSetExtendedStyle) \
    ON_MESSAGE(LVM_SETIMAGELIST, OnSetImageList)                 \
    ON_MESSAGE(LVM_SETITEMA, OnSetItem)                          \
    ON_MESSAGE(LVM_SETITEMTEXTA, OnSetItemText)                  \
    ON_MESSAGE(LVM_SORTITEMS, OnSortItems)                       \
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)               \
    ON_NOTIFY_REFLECT_EX(LVN_COLUMNCLICK, OnColumnClick)         \
    ON_NOTIFY_REFLECT_EX(LVN_GETDISPINFOA, OnGetDispInfo)        \
    ON_NOTIFY_REFLECT_EX(LVN_ODCACHEHINT, OnOdCacheHint)
