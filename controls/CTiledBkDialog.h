#pragma once

/// A dialog base whose background is a tiled bitmap (CTiledBitmap::LoadTile), erased the ordinary
/// way while no bitmap is held.

#include "controls/CTiledBitmap.h"
#include "platform/ui/CDialog.h"

class CTiledBkDialog : public CDialog, public CTiledBitmap {
public:
    CTiledBkDialog();
    CTiledBkDialog(UINT nIDTemplate, CWnd* pParentWnd);
    /// Templates are registered by number: an integer name (MAKEINTRESOURCE) selects one.
    CTiledBkDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd);
    ~CTiledBkDialog() override;

    /// The context of the latest WM_ERASEBKGND.
    CDC* m_pEraseDC = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    DECLARE_MESSAGE_MAP()
};
