#pragma once

/// The symbols of the Sun, the Moon and the planets in three sizes, and the moon-phase panel that
/// every moon pane shows. Keeps no drawing state between calls.

#include "astro/CAstroEngine.h"
#include "astro/CSkyState.h"
#include "platform/gdi/CDC.h"
#include "res/ResourceIds.h"

class COffscreenBuffer;

/// Symbol sizes, the values of the PLANETMODE preference.
enum ESymbolMode { SYMBOL_BIG = 0, SYMBOL_SMALL = 1, SYMBOL_DOT = 2 };

/// 8 x 8 glyph per body index: cells[body][row][column], 1 = set pixel.
struct PlanetGlyphTable {
    int cells[kBodyCount][8][8];
};
extern const PlanetGlyphTable g_PlanetGlyphs;

class CPlanetSymbolPainter : public CObject {
public:
    CPlanetSymbolPainter() = default;
    ~CPlanetSymbolPainter() override = default;

    /// Draws the body's symbol (body 0..10) around (x, y): mode 0 a 16 x 16 doubled glyph at
    /// (x - 9, y - 9), mode 1 the 8 x 8 glyph at (x - 4, y - 4), mode 2 a filled disc in the box
    /// (x - 3, y - 3, x + 3, y + 3); any other mode or body draws nothing.
    void DrawSymbol(CDC* pDC, int body, int x, int y, int mode);
    /// The moon pane's whole content, drawn through an off-screen surface over pDC's clip box: the
    /// Moon at (10, 10) in its phase, the caption at (150, 10) and the daylight-saving note at
    /// (10, 152). Northern or southern by CProgramState::m_bSouthern. Given the pane's width, a
    /// caption too long for one line beside the picture breaks between words and is cut at the
    /// pane's edge; 0 leaves it on one line. pBuffer: the surface's bitmap kept by the caller, or
    /// null for one made for this paint.
    void DrawMoonPanel(CDC* pDC, CSkyState state, int nPaneWidth = 0, COffscreenBuffer* pBuffer = nullptr);
    /// A ring of grey pixels around a white centre; nothing calls it.
    void DrawDottedCircle(CDC* pDC, int cx, int cy, int radius, BYTE grey);

    /// Phase fraction in (0, 1] for the Moon's and the Sun's right ascensions (hours) as the
    /// panel shows it.
    static double MoonPanelPhase(double moonRA, double sunRA, bool bSouthern);

    CAstroEngine m_Engine;
};
