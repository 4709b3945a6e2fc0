/*
 * Lays out and paints a table of eight planets, one row each, from g_SkyState and the engine's
 * angle texts. OnDraw first measures the real cell texts against the pane's width, lowering the
 * font height until they fit, and then draws the same texts at the same x positions. Measuring and
 * drawing repeat these positions as plain numbers, so a column that moves has to be changed in
 * both places. Nothing is kept between paints except the engine and the symbol painter.
 */
#include "views/heliocentric/CHelioDaten.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/l10n/LaRuntime.h"
#include "views/common/COffscreenDC.h"
#include "views/geocentric/CGeoDaten.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CHelioDaten, CView)

BEGIN_MESSAGE_MAP(CHelioDaten, CView)
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// The index in this array is the table row; the value picks the entry in the sky state's arrays.
constexpr int kRows[] = {BODY_MERCURY, BODY_VENUS,  BODY_EARTH,  BODY_MARS,
                         BODY_JUPITER, BODY_SATURN, BODY_URANUS, BODY_NEPTUNE};
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kValueColour = RGB(210, 210, 210);

} // namespace

// One decimal is given up when the second digit before the point appears, which keeps the width:
// 5.2 gives "5.200000" and 19.2 gives "19.20000", eight characters each.
CString CHelioDaten::FormatDistance(double radius)
{
    CString text;
    text.Format(radius < 10.0 ? "%0.6f" : "%0.5f", radius);
    return text;
}

void CHelioDaten::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetBkColor(RGB(0, 0, 0));
    pDC->SetMapMode(MM_TEXT);
    CView::OnPrepareDC(pDC, pInfo);
}

// Paints nothing here, so the old picture stays until OnDraw replaces it and the pane does not
// flash.
BOOL CHelioDaten::OnEraseBkgnd(CDC*) { return FALSE; }

void CHelioDaten::OnSize(UINT, int, int) { Default(); }

void CHelioDaten::OnDraw(CDC* pDC)
{
    COffscreenDC surface(pDC);
    surface.SetBkColor(RGB(0, 0, 0));
    const bool compact = g_ProgramState.m_bCompact != 0;

    LOGFONT lf{};
    // The height rule is the geocentric table's outside its compact layout.
    lf.lfHeight = CGeoDaten::FontHeight(false, g_ProgramState.m_nLanguage);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOldFont = surface.SelectObject(&font);
    // A narrow pane, or wide letters, would cut the last column or run the latitude into the
    // distance: the font then shrinks until the table fits, the rows staying where they are.
    CRect client;
    GetClientRect(&client);
    // Measures with the font selected in the surface at the time of the call, so a new font must
    // be selected before each test. Two pixels stay free at the right edge, and outside the
    // compact layout a latitude may reach x = 251 at most, four before the distance column.
    const auto fits = [&] {
        auto end = [&](int x, const CString& text) { return x + static_cast<int>(surface.GetTextExtent(text).cx); };
        int latitudeEnd = 0;
        int rightEnd = compact ? 0 : end(240, LaGetStr("AU from Sun"));
        for (const int body : kRows) {
            latitudeEnd = std::max(latitudeEnd, end(167, m_Engine.FormatAngle(g_SkyState.m_dEclLat[body], 1)));
            if (!compact)
                rightEnd = std::max(rightEnd, end(255, FormatDistance(g_SkyState.m_dRadius[body])));
        }
        rightEnd = std::max(rightEnd, latitudeEnd);
        return rightEnd <= client.Width() - 2 && (compact || latitudeEnd + 4 <= 255);
    };
    constexpr int kSmallestHeight = 11;
    // A pane without width skips the search. At height 11 the loop ends and the table is drawn
    // whether it fits or not.
    while (client.Width() > 0 && lf.lfHeight > kSmallestHeight && !fits()) {
        --lf.lfHeight;
        // GDI does not delete a font that is still selected, so the old one goes back in before
        // the object is reused.
        surface.SelectObject(pOldFont);
        font.DeleteObject();
        font.CreateFontIndirect(&lf);
        surface.SelectObject(&font);
    }

    surface.SetTextColor(kWhite);
    surface.TextOut(80, 5, LaGetStr("G Longitude"));
    surface.TextOut(165, 5, LaGetStr("G Latitude"));
    if (!compact)
        surface.TextOut(240, 5, LaGetStr("AU from Sun"));

    for (int r = 0; r < static_cast<int>(std::size(kRows)); ++r) {
        const int body = kRows[r];
        // Base line of the row: 32 for Mercury, 47 for Venus and 137 for Neptune, with the text's
        // top 8 pixels higher.
        const int b = 32 + 15 * r;
        m_Painter.DrawSymbol(&surface, body, 8, b - 1, SYMBOL_SMALL);
        surface.SetTextColor(m_Engine.GetBodyColor(body));
        surface.TextOut(17, b - 8, g_SkyState.m_strBodyName[body]);
        surface.SetTextColor(kValueColour);
        surface.TextOut(80, b - 8, m_Engine.FormatAngle(g_SkyState.m_dEclLon[body], 0));
        surface.TextOut(167, b - 8, m_Engine.FormatAngle(g_SkyState.m_dEclLat[body], 1));
        if (!compact)
            surface.TextOut(255, b - 8, FormatDistance(g_SkyState.m_dRadius[body]));
    }
    // The local font is destroyed before the surface and must be deselected by then.
    surface.SelectObject(pOldFont);
}
