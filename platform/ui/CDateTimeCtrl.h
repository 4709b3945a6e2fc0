#pragma once

/// The framework's date and time picker (class "SysDateTimePick32"): long or short date, or time
/// with spin buttons; DTN_DATETIMECHANGE goes to the parent when the user changes the value.
/// The range is 1601 to 9999; "no date" (DTS_SHOWNONE) and month-calendar colours are left out.

#include "platform/core/COleDateTime.h"
#include "platform/ui/CWnd.h"

class CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)

public:
    CDateTimeCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    /// FALSE when the value lies outside the picker's range or is invalid.
    BOOL SetTime(const COleDateTime& timeNew);
    BOOL GetTime(COleDateTime& timeDest) const;
    BOOL SetTime(const SYSTEMTIME* pTimeNew)
    {
        return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(pTimeNew)));
    }
    DWORD GetTime(SYSTEMTIME* pTimeDest) const
    {
        return static_cast<DWORD>(
            const_cast<CDateTimeCtrl*>(this)->SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(pTimeDest)));
    }
    /// A Windows picture string ("HH':'mm", "dddd, MMMM dd, yyyy"); null restores the style's format.
    BOOL SetFormat(LPCTSTR pstrFormat)
    {
        return static_cast<BOOL>(SendMessage(DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>(pstrFormat)));
    }
};
