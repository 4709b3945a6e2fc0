#pragma once

/// The long-lived pens and brushes of the all-sky chart: eleven brushes and fifteen pens, all
/// solid and one pixel wide, made once when the chart first paints and kept by the view.

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CPen.h"
#include "views/horizontal/HoriChartRules.h"

#include <array>

class CHoriPalette {
public:
    CHoriPalette();
    CHoriPalette(const CHoriPalette&) = delete;
    CHoriPalette& operator=(const CHoriPalette&) = delete;

    /// Disc stars by colour index (0 white, then B, A, F, G, K, M, O): fill and outline.
    std::array<CBrush, kHoriStarColours> m_brushStar;
    std::array<CPen, kHoriStarColours> m_penStar;
    CBrush m_brushSelectedStar;
    CBrush m_brushMessier;
    CBrush m_brushSelectedMessier;
    CPen m_penHorizon;
    CPen m_penEcliptic;
    CPen m_penAziGrid;
    CPen m_penFigure;
    CPen m_penFigureSelected;
    CPen m_penMessier;
    CPen m_penMessierAlt;
};
