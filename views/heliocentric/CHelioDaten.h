#pragma once

/// The table pane of the heliocentric mode: heliocentric longitude, latitude and (outside the
/// compact layout) distance of the planets Mercury to Neptune, drawn from g_SkyState at every paint.

#include "astro/CAstroEngine.h"
#include "platform/ui/CView.h"
#include "views/common/CPlanetSymbolPainter.h"

class CHelioDaten : public CView {
    DECLARE_DYNCREATE(CHelioDaten)

public:
    CHelioDaten() = default;
    ~CHelioDaten() override = default;

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnDraw(CDC* pDC) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);

    /// The distance cell: six decimals below 10 AU, five from there on.
    static CString FormatDistance(double radius);

    CPlanetSymbolPainter m_Painter;
    CAstroEngine m_Engine;

protected:
    DECLARE_MESSAGE_MAP()
};
