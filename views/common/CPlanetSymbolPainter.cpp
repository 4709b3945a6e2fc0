/*
 * Draws body symbols pixel by pixel from a glyph table built at compile time, and composes the
 * moon panel on an off-screen surface. DrawSymbol takes its colour from the engine and its shape
 * from the table, except for the dot, which is a plain ellipse. DrawMoonPanel passes both right
 * ascensions through MoonPanelPhase, hands the fraction to the moon picture and adds the texts;
 * the panel is finished when the surface leaves scope.
 */
#include "views/common/CPlanetSymbolPainter.h"

#include "astro/CProgramState.h"
#include "platform/l10n/LaRuntime.h"
#include "views/common/CMoonPhaseBitmap.h"
#include "views/common/COffscreenDC.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The glyphs as drawn: '#' a set pixel, '.' a clear one; the first character of a row is column 0.
constexpr const char* kGlyphRows[kBodyCount][8] = {
    {"..####..", ".#....#.", "#......#", "#..##..#", "#..##..#", "#......#", ".#....#.", "..####.."}, // Sun
    {".##..##.", ".##..##.", "..####..", ".##..##.", ".##..##.", "..####..", "...##...", "..####.."}, // Mercury
    {"..####..", ".##..##.", ".##..##.", ".##..##.", "..####..", "...##...", ".######.", "...##..."}, // Venus
    {"..####..", ".#....#.", "#......#", "#.#.#.##", "##.#.#.#", "#......#", ".#....#.", "..####.."}, // Earth
    {"........", "...####.", "....###.", "...##.#.", ".####...", "##..##..", "##..##..", ".####..."}, // Mars
    {"..##..#.", ".#..#.#.", "....#.#.", "...#..#.", "..#...#.", ".#######", "......#.", "......#."}, // Jupiter
    {"###.....", ".#......", ".#.##...", ".##..#..", ".#...#..", ".#..#...", ".#..#.#.", ".#...#.."}, // Saturn
    {"...#....", "..###...", ".#.#.#..", "...#....", "..###...", ".#...#..", ".#...#..", "..###..."}, // Uranus
    {"#..#..#.", "#..#..#.", ".#.#.#..", "..###...", "...#....", ".#####..", "...#....", "...#...."}, // Neptune
    {".###....", ".#..#...", ".#..#...", ".###....", ".#......", ".#......", ".#..#...", ".####..."}, // Pluto
    {".###....", "..#.#...", "...#.#..", "...#.#..", "...#.#..", "...#.#..", "..#.#...", ".###...."}, // Moon
};

// Evaluated at compile time, so reading a pattern row beyond its terminator stops the build
// instead of giving stray pixels.
constexpr PlanetGlyphTable BuildGlyphs()
{
    PlanetGlyphTable table{};
    for (int body = 0; body < kBodyCount; ++body)
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                table.cells[body][row][col] = kGlyphRows[body][row][col] == '#' ? 1 : 0;
    return table;
}

// Pen and brush selected for one call, put back when it ends.
class CPenBrushSelector {
public:
    CPenBrushSelector(CDC* pDC, COLORREF colour) : m_pDC(pDC)
    {
        m_Pen.CreatePen(PS_SOLID, 1, colour);
        m_Brush.CreateSolidBrush(colour);
        m_pOldPen = pDC->SelectObject(&m_Pen);
        m_pOldBrush = pDC->SelectObject(&m_Brush);
    }
    // Runs before the members are destroyed, so the pen and brush are no longer selected when they
    // are deleted; GDI does not properly delete a selected object.
    ~CPenBrushSelector()
    {
        m_pDC->SelectObject(m_pOldPen);
        m_pDC->SelectObject(m_pOldBrush);
    }
    // A copy would restore the old objects a second time.
    CPenBrushSelector(const CPenBrushSelector&) = delete;
    CPenBrushSelector& operator=(const CPenBrushSelector&) = delete;

private:
    CDC* m_pDC;
    CPen m_Pen;
    CBrush m_Brush;
    CPen* m_pOldPen = nullptr;
    CBrush* m_pOldBrush = nullptr;
};

} // namespace

// constinit rules out initialisation at run time, so static objects elsewhere can use the table
// whatever their construction order.
constinit const PlanetGlyphTable g_PlanetGlyphs = BuildGlyphs();

void CPlanetSymbolPainter::DrawSymbol(CDC* pDC, int body, int x, int y, int mode)
{
    // Protects the table lookup and the cast to unsigned below.
    if (body < 0 || body >= kBodyCount)
        return;
    const COLORREF colour = m_Engine.GetBodyColor(static_cast<unsigned int>(body));
    const auto& glyph = g_PlanetGlyphs.cells[body];
    switch (mode) {
    case SYMBOL_BIG: {
        // Each glyph cell becomes a 2 x 2 block. For x = 100 the columns start at 91, and column 7
        // covers 105 and 106.
        const int ox = x - 9;
        const int oy = y - 9;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (glyph[r][c] == 1) {
                    pDC->SetPixel(ox + 2 * c, oy + 2 * r, colour);
                    pDC->SetPixel(ox + 2 * c, oy + 2 * r + 1, colour);
                    pDC->SetPixel(ox + 2 * c + 1, oy + 2 * r, colour);
                    pDC->SetPixel(ox + 2 * c + 1, oy + 2 * r + 1, colour);
                }
        break;
    }
    case SYMBOL_SMALL:
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (glyph[r][c] == 1)
                    pDC->SetPixel(x - 4 + c, y - 4 + r, colour);
        break;
    case SYMBOL_DOT: {
        // Pen and brush share one colour, so the disc shows no outline. Ellipse leaves out the
        // right and bottom edges of its box.
        CPenBrushSelector select(pDC, colour);
        pDC->Ellipse(x - 3, y - 3, x + 3, y + 3);
        break;
    }
    default: break;
    }
}

// An hour of right ascension is 15 degrees, and adding 360 lifts negative differences into range.
// Moon 20, Sun 2 gives 270 + 360 = 630, then 270, so 0.75; southern gives -270 + 360 = 90, so
// 0.25. Equal values give 1, not 0. The result stays in range for inputs from 0 to below 24.
double CPlanetSymbolPainter::MoonPanelPhase(double moonRA, double sunRA, bool bSouthern)
{
    const double diff = moonRA - sunRA;
    double d = (bSouthern ? -diff : diff) * 15.0 + 360.0;
    if (d > 360.0)
        d -= 360.0;
    return d / 360.0;
}

void CPlanetSymbolPainter::DrawMoonPanel(CDC* pDC, CSkyState state, int nPaneWidth, COffscreenBuffer* pBuffer)
{
    // Declared before moon, which receives its address, and therefore destroyed after it.
    COffscreenDC surface(pDC, nullptr, pBuffer);
    surface.SetTextColor(RGB(255, 255, 255));

    // One flag picks both the picture and the direction of the phase, so the two cannot disagree.
    const bool bSouthern = g_ProgramState.m_bSouthern != 0;
    const double phase = MoonPanelPhase(state.m_dRA[BODY_MOON], state.m_dRA[BODY_SUN], bSouthern);
    const UINT picture = bSouthern ? IDB_MOON_SOUTH : IDB_MOON_NORTH;
    CMoonPhaseBitmap moon(picture, picture, &surface, CPoint(10, 10), phase);

    const CString caption = LaGetStr("Moon phase") + "  " + LaGetStr(bSouthern ? "S" : "N");
    // Longer translations break into lines beside the picture rather than run off the pane.
    constexpr int kCaptionX = 150;
    constexpr int kCaptionY = 10;
    constexpr int kMargin = 2;
    // With a pane width of 300 the limit is 298, so a caption wider than 148 pixels is wrapped.
    if (nPaneWidth > 0 && kCaptionX + surface.GetTextExtent(caption).cx > nPaneWidth - kMargin) {
        // The maximum keeps the box from turning inside out in a pane narrower than the caption's
        // left edge; DT_NOPREFIX shows an ampersand as it is.
        CRect box(kCaptionX, kCaptionY, std::max(kCaptionX, nPaneWidth - kMargin), kCaptionY + 120);
        surface.DrawText(caption, &box, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    } else {
        surface.TextOut(kCaptionX, kCaptionY, caption);
    }
    const CString note = state.m_nDst == 1 ? LaGetStr("Day light saving ON") : CString();
    surface.TextOut(10, 152, note);
}

void CPlanetSymbolPainter::DrawDottedCircle(CDC* pDC, int cx, int cy, int radius, BYTE grey)
{
    pDC->SetPixel(cx, cy, RGB(255, 255, 255));
    // Steps per degree, growing with the radius to keep the dots close: radius 90 gives 2, so 720
    // points half a degree apart. Below 45 it is 0, the loop does not run and only the centre is
    // drawn.
    const int n = radius / 45;
    const double kDegree = 3.141592654 / 180.0;
    for (int i = 0; i < 360 * n; ++i) {
        const double angle = static_cast<double>(i) / n * kDegree;
        // Starts at the left end and runs down through the bottom, since y grows downwards.
        pDC->SetPixel(cx - static_cast<int>(std::cos(angle) * radius), cy + static_cast<int>(std::sin(angle) * radius),
                      RGB(grey, grey, grey));
    }
}
