/*
 * Creates the chart's fixed-colour pens and brushes once, so that paints can select them without
 * making them anew.
 */
#include "views/horizontal/CHoriPalette.h"

CHoriPalette::CHoriPalette()
{
    // Brush and pen of an index share one colour, so a disc shows no separate rim; a new colour
    // index needs both.
    for (int i = 0; i < kHoriStarColours; ++i) {
        m_brushStar[static_cast<size_t>(i)].CreateSolidBrush(HoriSpectralColour(i));
        m_penStar[static_cast<size_t>(i)].CreatePen(PS_SOLID, 1, HoriSpectralColour(i));
    }
    m_brushSelectedStar.CreateSolidBrush(RGB(255, 0, 0));
    m_brushMessier.CreateSolidBrush(RGB(0, 0, 0));
    m_brushSelectedMessier.CreateSolidBrush(RGB(255, 255, 255));
    m_penHorizon.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    m_penEcliptic.CreatePen(PS_SOLID, 1, RGB(80, 160, 80));
    m_penAziGrid.CreatePen(PS_SOLID, 1, RGB(25, 100, 25));
    m_penFigure.CreatePen(PS_SOLID, 1, RGB(70, 70, 255));
    m_penFigureSelected.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    m_penMessier.CreatePen(PS_SOLID, 1, RGB(96, 96, 196));
    m_penMessierAlt.CreatePen(PS_SOLID, 1, RGB(204, 87, 57));
}
