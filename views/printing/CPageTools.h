#pragma once

/// Shared frame of a printed page: the page measures and layout scale s = LOGPIXELSX / 96, the
/// page's pens, brushes and fonts (alive until the page ends, then the context's own objects are
/// selected back), the table box, the footer block with the logo mark and the header pieces.

#include "astro/CAstroEngine.h"
#include "astro/CSkyState.h"
#include "catalogue/CStarCatalogue.h"
#include "platform/gdi/CDC.h"
#include "views/printing/CPrintLogo.h"

#include <deque>

class CPageTools {
public:
    explicit CPageTools(CDC* pDC);
    ~CPageTools();
    CPageTools(const CPageTools&) = delete;
    CPageTools& operator=(const CPageTools&) = delete;

    /// A layout distance of n 1/96 inch in device pixels, truncated toward zero.
    int Px(double n) const { return static_cast<int>(n * m_dScale); }

    /// A font of cell height LOGPIXELSX * percent / 100 (integer division).
    CFont* MakeFont(LPCTSTR face, int percent, int weight);
    /// The cell height of the page's text font, the least size a header line's place name takes.
    int TextHeight() const { return m_nLogPixelsX * 16 / 100; }
    void SelectPen(int width, COLORREF colour);
    void SelectBrush(COLORREF colour);
    void Text(int x, int y, const CString& text) { m_pDC->TextOut(x, y, text); }
    /// The room a text takes on paper in the context's current font: printed text runs up to
    /// about 1 % wider than measured.
    static CSize PrintedExtent(const CDC& dc, const CString& text);
    /// A footer line at (x, y) that stays inside its cell: where the text would reach the box's
    /// right line at rightLine (8 pixels wide) it moves left, no further than minX; a text wider
    /// than the room between is set at minX in a smaller size of the current font.
    void FooterText(int x, int y, const CString& text, int minX, int rightLine);

    /// The box round the table: 8-pixel black lines from 30 s to 740 s, T to T + 178 s, and the
    /// divider at D.
    void DrawTableBox(int T, int D);
    /// The logo's scale: 1.6, the size it has on a 600 dpi printer (about half an inch). Below
    /// 600 dpi it keeps that size on paper, so that it stays inside its footer cell.
    double LogoScale() const;
    /// The logo as the page draws it with its origin at (Lx, Ly): at a smaller scale its fixed
    /// drop of 28 pixels below the origin shrinks in the same ratio.
    CPrintLogo Logo(int Lx, int Ly) const;
    /// Draws Logo(Lx, Ly): strokes from the ninth to the first, then the red and two white discs.
    void DrawLogo(int Lx, int Ly);

    static CString CompanyLine();
    /// Translated lead-in, then the untranslated product name and version.
    static CString ProductLine();
    static CString InvitationLine();
    static CString CopyrightLine();
    /// The place and the moment of a sky state, as every page's header names them.
    static CString PlaceText(const CSkyState& sky);
    static CString MomentText(CAstroEngine& engine, const CSkyState& sky);
    /// Printed radius of a star in device pixels: the brighter, the larger, never above 20.
    static int StarRadius(double magnitude, double scale);
    /// False for the empty records of the catalogue (record 0 and those at 0 h, 0 degrees).
    static bool IsPrintableStar(const CStarCatalogue& cat, int i);

    CDC* m_pDC;
    int m_nHorzSize;
    int m_nVertSize;
    int m_nLogPixelsX;
    int m_nLogPixelsY;
    double m_dScale;

private:
    int m_nSaved;
    std::deque<CPen> m_Pens;
    std::deque<CBrush> m_Brushes;
    std::deque<CFont> m_Fonts;
};
