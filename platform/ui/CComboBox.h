/*
 * Each operation becomes a CB_ message sent through Msg, so the control's state lives in the
 * window and not in this object, and a subclass's message map sees the calls. Indexes pass through
 * Idx, strings and buffers travel as pointers in LPARAM, and results come back as int, negative
 * for an error.
 */
#pragma once

/// The framework's combo box (class "COMBOBOX"): drop-down with an edit field (CBS_DROPDOWN) or
/// drop-down list (CBS_DROPDOWNLIST); with CBS_SORT, AddString places strings in order, ignoring case.
/// Owner-drawn lists are left out.

#include "platform/ui/CWnd.h"

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)

public:
    CComboBox() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int AddString(LPCTSTR lpszString) { return Msg(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)); }
    int InsertString(int nIndex, LPCTSTR lpszString)
    {
        return Msg(CB_INSERTSTRING, Idx(nIndex), reinterpret_cast<LPARAM>(lpszString));
    }
    int DeleteString(UINT nIndex) { return Msg(CB_DELETESTRING, nIndex, 0); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return Msg(CB_GETCOUNT, 0, 0); }
    int GetCurSel() const { return Msg(CB_GETCURSEL, 0, 0); }
    // In Win32 usage -1 clears the selection.
    int SetCurSel(int nSelect) { return Msg(CB_SETCURSEL, Idx(nSelect), 0); }
    // No size is passed along, so the buffer must already hold GetLBTextLen(nIndex) + 1
    // characters; the CString overload sees to that itself.
    int GetLBText(int nIndex, LPTSTR lpszText) const
    {
        return Msg(CB_GETLBTEXT, Idx(nIndex), reinterpret_cast<LPARAM>(lpszText));
    }
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const { return Msg(CB_GETLBTEXTLEN, Idx(nIndex), 0); }
    // Matches by prefix in Win32 usage, whereas FindStringExact compares the whole text; a start
    // of -1 searches from the first item.
    int FindString(int nStartAfter, LPCTSTR lpszString) const
    {
        return Msg(CB_FINDSTRING, Idx(nStartAfter), reinterpret_cast<LPARAM>(lpszString));
    }
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
    {
        return Msg(CB_FINDSTRINGEXACT, Idx(nIndexStart), reinterpret_cast<LPARAM>(lpszFind));
    }
    int SelectString(int nStartAfter, LPCTSTR lpszString)
    {
        return Msg(CB_SELECTSTRING, Idx(nStartAfter), reinterpret_cast<LPARAM>(lpszString));
    }
    DWORD_PTR GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(Msg(CB_GETITEMDATA, Idx(nIndex), 0)); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData)
    {
        return Msg(CB_SETITEMDATA, Idx(nIndex), static_cast<LPARAM>(dwItemData));
    }
    void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, bShowIt); }
    BOOL GetDroppedState() const { return Msg(CB_GETDROPPEDSTATE, 0, 0); }
    BOOL LimitText(int nMaxChars) { return Msg(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars), 0); }
    /// The text field (rcItem) and the drop-down button (rcButton) in client coordinates; only
    /// these two rectangles and hwndCombo are filled.
    BOOL GetComboBoxInfo(PCOMBOBOXINFO pcbi) const
    {
        return Msg(CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(pcbi));
    }

private:
    // Widens with the sign kept, so -1 arrives with all bits set, the form in which these messages
    // expect it.
    static WPARAM Idx(int n) { return static_cast<WPARAM>(static_cast<INT_PTR>(n)); }
    // SendMessage is not const, so the cast lets the const getters use it. Narrowing to int keeps
    // an error result of -1 as -1.
    int Msg(UINT m, WPARAM w, LPARAM l) const
    {
        return static_cast<int>(const_cast<CComboBox*>(this)->SendMessage(m, w, l));
    }
};
