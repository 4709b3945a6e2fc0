#pragma once

/// The framework's form view: a view whose controls come from a dialog template (laid out in the
/// template font's dialog units), with data exchange on the initial update. Scrolling a form larger
/// than its pane is left out.

#include "platform/ui/CView.h"

class CFormView : public CView {
    DECLARE_DYNAMIC(CFormView)

public:
    explicit CFormView(UINT nIDTemplate);

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = nullptr) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    UINT GetTemplateId() const { return m_nIDTemplate; }

protected:
    UINT m_nIDTemplate;
    LPCTSTR m_lpszTemplateName = nullptr;
};
