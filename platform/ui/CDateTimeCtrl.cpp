/*
 * Creates the date and time picker and converts between COleDateTime and the SYSTEMTIME its
 * messages carry, through the SYSTEMTIME overloads in the header.
 */
#include "platform/ui/CDateTimeCtrl.h"

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysDateTimePick32", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& timeNew)
{
    // An invalid time has no usable fields, so it is refused before any message is sent.
    if (timeNew.GetStatus() != COleDateTime::valid)
        return FALSE;
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(timeNew.GetYear());
    st.wMonth = static_cast<WORD>(timeNew.GetMonth());
    st.wDay = static_cast<WORD>(timeNew.GetDay());
    st.wHour = static_cast<WORD>(timeNew.GetHour());
    st.wMinute = static_cast<WORD>(timeNew.GetMinute());
    st.wSecond = static_cast<WORD>(timeNew.GetSecond());
    return SetTime(&st);
}

// On FALSE timeDest is left unchanged.
BOOL CDateTimeCtrl::GetTime(COleDateTime& timeDest) const
{
    SYSTEMTIME st{};
    if (GetTime(&st) != GDT_VALID)
        return FALSE;
    timeDest.SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return TRUE;
}
