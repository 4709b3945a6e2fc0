#pragma once

/// The data pane of the horizontal mode: for the Sun, the Moon and the planets Mercury to Neptune
/// the symbol, the name, the azimuth, the altitude and the distance from the Earth, as the last
/// computation left them in g_SkyState. Keeps only its fonts and its off-screen bitmap between paints.

#include "astro/CAstroEngine.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CView.h"
#include "views/common/COffscreenBuffer.h"
#include "views/common/CPlanetSymbolPainter.h"

#include <map>

class CHoriDaten : public CView {
    DECLARE_DYNCREATE(CHoriDaten)

public:
    CHoriDaten() = default;
    ~CHoriDaten() override = default;

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnDraw(CDC* pDC) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);

    /// The distance column of a body: the Moon in miles ("%0.0fMI" of km / 1.609), any other body
    /// in astronomical units with three decimals below 10 and two from 10 on, the translated unit
    /// appended after the number.
    static CString DistanceText(int body, double distance);
    /// Cell height of the table font for a language identifier: 13 for Russian, Czech and Arabic,
    /// else 15.
    static int FontHeight(short language);

    CPlanetSymbolPainter m_painter;
    CAstroEngine m_engine;
    /// The off-screen bitmap, kept from paint to paint.
    COffscreenBuffer m_Surface;

private:
    /// The table font of a cell height, made on first use and kept: a font keeps the widths it
    /// measured, and the pane measures the same texts on every paint.
    CFont& FontOfHeight(int height);

    std::map<int, CFont> m_Fonts;

protected:
    DECLARE_MESSAGE_MAP()
};
