#pragma once

/// Dialog templates as C++ data: the dialog's id, style, position and size in dialog units, caption
/// and font, and its controls in template (tab) order, each with class, id, text, position and size
/// in dialog units and style. Dialog units follow the template font as Windows computes them: a
/// horizontal unit is a quarter of the font's average character width, a vertical unit an eighth of
/// its height. Helpers build items with the implied styles of the resource compiler's statements.

#include "platform/core/CRect.h"
#include "platform/core/CString.h"
#include "platform/ui/WinUser.h"

#include <vector>

class CWnd;

struct DIALOGITEM {
    LPCTSTR lpszClass; ///< "BUTTON", "EDIT", "STATIC", "COMBOBOX", "LISTBOX", "SysDateTimePick32", "SysListView32"
    UINT nID;          ///< IDC_STATIC (-1) for none
    LPCTSTR lpszText;
    short x;
    short y;
    short cx;
    short cy;
    DWORD dwStyle; ///< WS_CHILD and WS_VISIBLE included
    DWORD dwExStyle = 0;
};

struct DIALOGTEMPLATE {
    UINT nID;
    DWORD dwStyle;
    short x;
    short y;
    short cx;
    short cy;
    LPCTSTR lpszCaption;
    WORD wPointSize;      ///< with DS_SETFONT
    LPCTSTR lpszFaceName; ///< with DS_SETFONT
    std::vector<DIALOGITEM> items;
};

void AfxRegisterDialogTemplate(const DIALOGTEMPLATE& tmpl);
const DIALOGTEMPLATE* AfxFindDialogTemplate(UINT nID);

/// Base units (average character width, character height) of a template's font in pixels.
CSize AfxGetDialogBaseUnits(const DIALOGTEMPLATE& tmpl);
/// Dialog units to pixels with the given base units (rounded as MulDiv does).
CRect AfxMapDialogRect(const RECT& rcDlgUnits, CSize baseUnits);

namespace kp_ui {
/// Creates a template's controls in pWnd (a dialog or form already created) with its font.
void CreateDialogControls(CWnd* pWnd, const DIALOGTEMPLATE& tmpl);
} // namespace kp_ui

// Statements of the resource compiler, with the styles they imply.
constexpr DWORD kCtl = WS_CHILD | WS_VISIBLE;
inline DIALOGITEM Control(LPCTSTR text, int id, LPCTSTR cls, DWORD style, int x, int y, int cx, int cy, DWORD ex = 0)
{
    return {cls,
            static_cast<UINT>(id),
            text,
            static_cast<short>(x),
            static_cast<short>(y),
            static_cast<short>(cx),
            static_cast<short>(cy),
            kCtl | style,
            ex};
}
inline DIALOGITEM PushButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(text, id, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | style, x, y, cx, cy);
}
inline DIALOGITEM DefPushButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(text, id, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP | style, x, y, cx, cy);
}
inline DIALOGITEM AutoCheckBox(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(text, id, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP | style, x, y, cx, cy);
}
inline DIALOGITEM AutoRadioButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(text, id, "BUTTON", BS_AUTORADIOBUTTON | style, x, y, cx, cy);
}
inline DIALOGITEM GroupBox(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(text, id, "BUTTON", BS_GROUPBOX | style, x, y, cx, cy);
}
inline DIALOGITEM LText(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(text, id, "STATIC", SS_LEFT | WS_GROUP | style, x, y, cx, cy);
}
inline DIALOGITEM CText(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(text, id, "STATIC", SS_CENTER | WS_GROUP | style, x, y, cx, cy);
}
inline DIALOGITEM RText(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(text, id, "STATIC", SS_RIGHT | WS_GROUP | style, x, y, cx, cy);
}
inline DIALOGITEM EditText(int id, int x, int y, int cx, int cy, DWORD style = ES_AUTOHSCROLL)
{
    return Control("", id, "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP | style, x, y, cx, cy);
}
inline DIALOGITEM ComboBox(int id, int x, int y, int cx, int cy, DWORD style)
{
    return Control("", id, "COMBOBOX", WS_TABSTOP | style, x, y, cx, cy);
}
inline DIALOGITEM ListBox(int id, int x, int y, int cx, int cy, DWORD style = LBS_NOTIFY | WS_BORDER)
{
    return Control("", id, "LISTBOX", WS_TABSTOP | style, x, y, cx, cy);
}
