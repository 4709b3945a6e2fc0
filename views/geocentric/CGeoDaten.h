#pragma once

/// The table pane of the geocentric mode: right ascension, declination, distance and zodiac sign
/// of the Sun, the Moon and the planets Mercury to Neptune, drawn from g_SkyState at every paint.

#include "astro/CAstroEngine.h"
#include "platform/ui/CView.h"
#include "views/common/CPlanetSymbolPainter.h"

#include <vector>

class CGeoDaten : public CView {
    DECLARE_DYNCREATE(CGeoDaten)

public:
    CGeoDaten() = default;
    ~CGeoDaten() override = default;

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnDraw(CDC* pDC) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);

    /// The distance cell: miles for the Moon (kilometres in), astronomical units with the
    /// translated unit appended for the others.
    static CString FormatDistance(int body, double distance);
    /// Font cell height for the layout and the stored language id.
    static int FontHeight(bool bCompact, int nLanguage);
    /// Left edges of the table's columns: each at its layout position, or further right where the
    /// widest text of the column before it (widths in pixels) would come nearer than the gap
    /// before it (gaps[c - 1] before column c). Where the last column would then end past the
    /// edge, the columns move left into the room they have beyond their gaps, nearest first.
    static std::vector<int> ColumnStarts(const std::vector<int>& positions, const std::vector<int>& widths,
                                         const std::vector<int>& gaps, int edge);

    CPlanetSymbolPainter m_Painter;
    CAstroEngine m_Engine;

protected:
    DECLARE_MESSAGE_MAP()
};
