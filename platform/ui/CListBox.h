/*
 * Turns list box calls into LB_ messages, so the items and the selection live in the window and
 * this object holds no state of its own. Signed positions pass through Idx and results through
 * Msg. Create must have made the window, or one must be attached, before the other calls are
 * useful.
 */
#pragma once

/// The framework's list box (class "LISTBOX"), single selection; with LBS_SORT, AddString places
/// strings in order, ignoring case. Multiple selection and owner drawing are left out.

#include "platform/ui/CWnd.h"

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)

public:
    CListBox() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int AddString(LPCTSTR lpszItem) { return Msg(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)); }
    int InsertString(int nIndex, LPCTSTR lpszItem)
    {
        return Msg(LB_INSERTSTRING, Idx(nIndex), reinterpret_cast<LPARAM>(lpszItem));
    }
    int DeleteString(UINT nIndex) { return Msg(LB_DELETESTRING, nIndex, 0); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return Msg(LB_GETCOUNT, 0, 0); }
    int GetCurSel() const { return Msg(LB_GETCURSEL, 0, 0); }
    int SetCurSel(int nSelect) { return Msg(LB_SETCURSEL, Idx(nSelect), 0); }
    int GetSel(int nIndex) const { return Msg(LB_GETSEL, Idx(nIndex), 0); }
    // No buffer size travels with the message, so the buffer must hold GetTextLen(nIndex) + 1
    // characters.
    int GetText(int nIndex, LPTSTR lpszBuffer) const
    {
        return Msg(LB_GETTEXT, Idx(nIndex), reinterpret_cast<LPARAM>(lpszBuffer));
    }
    // Sizes the string itself; a negative length from GetTextLen leaves it empty.
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const { return Msg(LB_GETTEXTLEN, Idx(nIndex), 0); }
    int FindString(int nStartAfter, LPCTSTR lpszItem) const
    {
        return Msg(LB_FINDSTRING, Idx(nStartAfter), reinterpret_cast<LPARAM>(lpszItem));
    }
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
    {
        return Msg(LB_FINDSTRINGEXACT, Idx(nIndexStart), reinterpret_cast<LPARAM>(lpszFind));
    }
    int SelectString(int nStartAfter, LPCTSTR lpszItem)
    {
        return Msg(LB_SELECTSTRING, Idx(nStartAfter), reinterpret_cast<LPARAM>(lpszItem));
    }
    DWORD_PTR GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(Msg(LB_GETITEMDATA, Idx(nIndex), 0)); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData)
    {
        return Msg(LB_SETITEMDATA, Idx(nIndex), static_cast<LPARAM>(dwItemData));
    }
    int GetTopIndex() const { return Msg(LB_GETTOPINDEX, 0, 0); }
    int SetTopIndex(int nIndex) { return Msg(LB_SETTOPINDEX, Idx(nIndex), 0); }

private:
    // Carries -1 as an all-ones WPARAM, which the receiver can read back as -1; in Win32,
    // SetCurSel(-1) clears the selection this way.
    static WPARAM Idx(int n) { return static_cast<WPARAM>(static_cast<INT_PTR>(n)); }
    // SendMessage is not const, so the cast lets the query methods stay const.
    int Msg(UINT m, WPARAM w, LPARAM l) const
    {
        return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(m, w, l));
    }
};
