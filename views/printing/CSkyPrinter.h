#pragma once

/// The page printer: draws one complete printed page of a sky mode (drawing, table of positions,
/// footer with the logo mark) into a page its caller has started, in the printer's device pixels
/// with the text mapping mode. Built on the stack for one page; keeps nothing between pages.

#include "astro/CAstroEngine.h"
#include "astro/CSkyState.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CView.h"
#include "views/printing/CPageLabels.h"

#include <vector>

class CSkyPrinter : public CObject {
public:
    CSkyPrinter() = default;
    ~CSkyPrinter() override = default;

    /// Portrait page of the horizontal mode.
    void PrintHorizontal(CDC* pDC, CPrintInfo* pInfo, CSkyState state);
    /// Landscape page of the geocentric mode.
    void PrintGeocentric(CDC* pDC, CPrintInfo* pInfo, CSkyState state);
    /// Portrait page of the heliocentric mode; zoom in pixels per astronomical unit on screen.
    void PrintHeliocentric(CDC* pDC, CPrintInfo* pInfo, CSkyState state, int zoom);

    /// The body names of each page and what they keep clear of (the discs, the chart's own
    /// words), as the page asks for them, measured in its fonts on pDC: nothing is drawn, and
    /// the names are not placed yet.
    CPageLabels HorizontalLabels(CDC* pDC, const CSkyState& state);
    CPageLabels GeocentricLabels(CDC* pDC, const CSkyState& state);
    CPageLabels HeliocentricLabels(CDC* pDC, const CSkyState& state, int zoom);

    CAstroEngine m_engine;
    /// The body names of the page printed last, every disc and every word of its chart, in
    /// device pixels.
    std::vector<CPageLabels::Name> m_Names;
    std::vector<CRect> m_Discs;
    std::vector<CRect> m_Words;

private:
    void KeepNames(const CPageLabels& labels);
};
