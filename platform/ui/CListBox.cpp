/*
 * Creates the list box window and reads item text into a CString.
 */
#include "platform/ui/CListBox.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    const int n = GetTextLen(nIndex);
    if (n < 0) {
        rString.Empty();
        return;
    }
    // The extra character holds the terminator, which GetTextLen leaves out.
    GetText(nIndex, rString.GetBuffer(n + 1));
    rString.ReleaseBuffer();
}
