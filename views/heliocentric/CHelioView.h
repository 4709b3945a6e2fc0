#pragma once

/// The orrery of the heliocentric mode: the Sun in the middle, the orbits of Mercury to Neptune
/// and the planets on them, seen from the north pole of the ecliptic at the zoom
/// CProgramState::m_nHelioZoom (pixels per astronomical unit). Reads the two global states only.

#include "astro/CAstroEngine.h"
#include "platform/ui/CView.h"
#include "views/common/CPlanetSymbolPainter.h"

class CHelioView : public CView {
    DECLARE_DYNCREATE(CHelioView)

public:
    CHelioView() = default;
    ~CHelioView() override = default;

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnDraw(CDC* pDC) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    /// True when the planet's symbol shows at the zoom (the inner planets hide near the Sun).
    static bool IsPlanetShown(int body, int zoom);
    /// True when the ellipse of Mercury (body 1) or Mars (body 4) is drawn for the year and zoom.
    static bool IsEllipseDrawn(int body, int year, int zoom);

    CAstroEngine m_Engine;
    CPlanetSymbolPainter m_Painter;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void DrawOrbits(CDC& dc, int cx, int cy, int zoom);
    void DrawEllipse(CDC& dc, int body, int cx, int cy, int zoom);
    void DrawBodies(CDC& dc, int cx, int cy, int zoom);
    void DrawTexts(CDC& dc, int width, int height);
};
