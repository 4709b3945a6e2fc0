/*
 * Keeps dialog templates by id and turns their dialog units into pixel rectangles and real
 * controls. The template's font drives everything: its measured letter width and height become the
 * base units, which scale each item's rectangle, and the same font is then sent to the dialog and
 * its controls. Templates and fonts sit in function-local tables that last for the run. A template
 * must be registered before it can be found by id.
 */
#include "platform/ui/DialogTemplate.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/impl/CWndImpl.h"

#include <map>

namespace {

std::map<UINT, DIALOGTEMPLATE>& Templates()
{
    static std::map<UINT, DIALOGTEMPLATE> table;
    return table;
}

// Rounds halves away from zero for a positive c, as the callers here pass. The product is 64-bit
// so that it cannot overflow: 7 * 6 / 4 is (42 + 2) / 4 = 11, and -7 gives -11.
int MulDiv(int a, int b, int c)
{
    const long long p = static_cast<long long>(a) * b;
    return static_cast<int>((p >= 0 ? p + c / 2 : p - c / 2) / c);
}

// Fonts of templates, made once per face and size and kept for the run, as dialog fonts are shared.
CFont* TemplateFont(const DIALOGTEMPLATE& t)
{
    static std::map<std::pair<CString, int>, std::unique_ptr<CFont>> fonts;
    // Both the style and a face name are needed; otherwise face and size fall back together.
    const bool setFont = (t.dwStyle & DS_SETFONT) && t.lpszFaceName != nullptr;
    const CString face = setFont ? t.lpszFaceName : "MS Sans Serif";
    const int pt = setFont ? t.wPointSize : 8;
    auto& slot = fonts[{face, pt}];
    if (!slot) {
        slot = std::make_unique<CFont>();
        // A negative height asks for character height rather than cell height. 8 points give (768
        // + 36) / 72 = 11, so -11 is passed.
        slot->CreateFont(-MulDiv(pt, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
    }
    return slot.get();
}

} // namespace

// Copies the structure but not the strings its pointers name, so those must outlive the table
// entry. Registering an id again replaces its template.
void AfxRegisterDialogTemplate(const DIALOGTEMPLATE& tmpl) { Templates()[tmpl.nID] = tmpl; }

const DIALOGTEMPLATE* AfxFindDialogTemplate(UINT nID)
{
    const auto it = Templates().find(nID);
    return it != Templates().end() ? &it->second : nullptr;
}

CSize AfxGetDialogBaseUnits(const DIALOGTEMPLATE& tmpl)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(TemplateFont(tmpl));
    // The average width of the 52 letters, rounded as Windows does.
    const CSize ext = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    // Halving after adding one rounds to nearest: 338 pixels / 26 = 13, and (13 + 1) / 2 = 7.
    return CSize((ext.cx / 26 + 1) / 2, tm.tmHeight);
}

CRect AfxMapDialogRect(const RECT& rc, CSize base)
{
    // Scales edges, not sizes, so controls that touch in dialog units still touch in pixels.
    return CRect(MulDiv(rc.left, base.cx, 4), MulDiv(rc.top, base.cy, 8), MulDiv(rc.right, base.cx, 4),
                 MulDiv(rc.bottom, base.cy, 8));
}

void kp_ui::CreateDialogControls(CWnd* pWnd, const DIALOGTEMPLATE& tmpl)
{
    const CSize base = AfxGetDialogBaseUnits(tmpl);
    CFont* pFont = TemplateFont(tmpl);
    pWnd->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont->m_hObject), FALSE);
    for (const DIALOGITEM& item : tmpl.items) {
        const CRect rc = AfxMapDialogRect(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}, base);
        CWnd ctl;
        const UINT id = item.nID == static_cast<UINT>(IDC_STATIC) ? 0xFFFF : item.nID;
        // A control that cannot be created is skipped, and the rest of the template still goes in.
        if (!ctl.CreateEx(item.dwExStyle, item.lpszClass, item.lpszText, item.dwStyle | WS_CHILD, rc, pWnd, id))
            continue;
        ctl.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont->m_hObject), FALSE);
        // Controls of a template have no object of their own until one subclasses them.
        ctl.Detach();
    }
}
