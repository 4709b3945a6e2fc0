#pragma once

/// The framework's header control (class "SysHeader32"), as a list view holds it above its columns:
/// items with text, width, justification, image and display position; every operation is an HDM_
/// message to the window. Owner-drawn items and filters are left out.

#include "platform/ui/CWnd.h"
#include "platform/ui/CommCtrl.h"

struct KpImageList;

class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)

public:
    CHeaderCtrl() = default;

    int GetItemCount() const { return Msg(HDM_GETITEMCOUNT, 0, 0); }
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const
    {
        return Msg(HDM_GETITEMA, Idx(nPos), reinterpret_cast<LPARAM>(pHeaderItem));
    }
    BOOL SetItem(int nPos, HDITEM* pHeaderItem)
    {
        return Msg(HDM_SETITEMA, Idx(nPos), reinterpret_cast<LPARAM>(pHeaderItem));
    }
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const
    {
        return Msg(HDM_GETITEMRECT, Idx(nIndex), reinterpret_cast<LPARAM>(lpRect));
    }
    int OrderToIndex(int nOrder) const { return Msg(HDM_ORDERTOINDEX, Idx(nOrder), 0); }
    BOOL GetOrderArray(int* piArray, int iCount) const
    {
        return Msg(HDM_GETORDERARRAY, Idx(iCount), reinterpret_cast<LPARAM>(piArray));
    }
    BOOL SetOrderArray(int iCount, int* piArray)
    {
        return Msg(HDM_SETORDERARRAY, Idx(iCount), reinterpret_cast<LPARAM>(piArray));
    }
    /// The previous image list's handle.
    KpImageList* SetImageList(KpImageList* hImageList)
    {
        return reinterpret_cast<KpImageList*>(Msg(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(hImageList)));
    }

private:
    static WPARAM Idx(int n) { return static_cast<WPARAM>(static_cast<INT_PTR>(n)); }
    INT_PTR Msg(UINT m, WPARAM w, LPARAM l) const
    {
        return static_cast<INT_PTR>(const_cast<CHeaderCtrl*>(this)->SendMessage(m, w, l));
    }
};
