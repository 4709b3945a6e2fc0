/*
 * Erases a dialog's background with tiles and falls back on the default erase. WM_ERASEBKGND
 * reaches OnEraseBkgnd, which gives PaintTiles the whole client rectangle and goes on to Default
 * when the answer is not 1.
 */
#include "controls/CTiledBkDialog.h"

#include "platform/ui/WinUser.h"

BEGIN_MESSAGE_MAP(CTiledBkDialog, CDialog)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

UINT TemplateId(LPCTSTR lpszTemplateName)
{
    // A name that is a string pointer, not a number, gives 0.
    return IS_INTRESOURCE(lpszTemplateName) ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszTemplateName)) : 0;
}

} // namespace

CTiledBkDialog::CTiledBkDialog() = default;

CTiledBkDialog::CTiledBkDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

CTiledBkDialog::CTiledBkDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : CDialog(TemplateId(lpszTemplateName), pParentWnd)
{}

CTiledBkDialog::~CTiledBkDialog() = default;

void CTiledBkDialog::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

BOOL CTiledBkDialog::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    m_pEraseDC = pDC;
    if (PaintTiles(pDC, rc) == 1)
        return TRUE;
    return static_cast<BOOL>(Default());
}
