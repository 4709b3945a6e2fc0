#pragma once

// Control kinds of the navigation forms, shared by their four templates.

#include "platform/ui/DialogTemplate.h"

namespace kp_res {

constexpr DWORD kChildForm = WS_CHILD | DS_SETFONT;

inline DIALOGITEM DatePicker(int x, int y, int cx, int cy)
{
    return Control("", 1003, "SysDateTimePick32", DTS_LONGDATEFORMAT | DTS_RIGHTALIGN, x, y, cx, cy);
}
inline DIALOGITEM TimePicker(int x, int y, int cx, int cy)
{
    return Control("", 1004, "SysDateTimePick32", DTS_TIMEFORMAT | DTS_UPDOWN | DTS_RIGHTALIGN | WS_TABSTOP, x, y, cx,
                   cy);
}
inline DIALOGITEM StepList(int x, int y, int cx, int cy)
{
    return Control("", 1006, "COMBOBOX", CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP, x, y, cx, cy);
}
/// A push button without a tab stop.
inline DIALOGITEM Button(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(text, id, "BUTTON", BS_PUSHBUTTON | style, x, y, cx, cy);
}
inline DIALOGITEM SyncBox(int x, int y, int cx, int cy) { return AutoCheckBox("Sync.", 1007, x, y, cx, cy); }
/// The hidden, disabled "Now" button.
inline DIALOGITEM HiddenButton(LPCTSTR text, int id, int x, int y, int cx, int cy)
{
    DIALOGITEM item = Control(text, id, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, x, y, cx, cy);
    item.dwStyle &= ~WS_VISIBLE;
    return item;
}

} // namespace kp_res
