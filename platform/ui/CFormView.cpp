#include "platform/ui/CFormView.h"

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/impl/CWndImpl.h"

IMPLEMENT_DYNAMIC(CFormView, CView)

CFormView::CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}

BOOL CFormView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       UINT nID, CCreateContext* pContext)
{
    const DIALOGTEMPLATE* t = AfxFindDialogTemplate(m_nIDTemplate);
    if (t == nullptr) {
        // No window will ever send WM_NCDESTROY, so the view frees itself here, as a view whose
        // window creation fails later does; callers that made it with new must not touch it again.
        PostNcDestroy();
        return FALSE;
    }
    if (!CView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext)) {
        return FALSE;
    }
    Impl()->m_nBackground = COLOR_BTNFACE;
    kp_ui::CreateDialogControls(this, *t);
    return TRUE;
}

void CFormView::OnInitialUpdate()
{
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

void CFormView::OnDraw(CDC*) {}
