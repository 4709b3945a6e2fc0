#pragma once

/// The moon pane: each paint hands a copy of g_SkyState to the painter's moon panel.

#include "platform/ui/CView.h"
#include "views/common/COffscreenBuffer.h"
#include "views/common/CPlanetSymbolPainter.h"

class CMoonView : public CView {
    DECLARE_DYNCREATE(CMoonView)

public:
    CMoonView() = default;
    ~CMoonView() override = default;

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnDraw(CDC* pDC) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);

    CPlanetSymbolPainter m_Painter;
    /// The off-screen bitmap, kept from paint to paint.
    COffscreenBuffer m_Surface;

protected:
    DECLARE_MESSAGE_MAP()
};
