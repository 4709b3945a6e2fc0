#include "views/horizontal/CHoriDaten.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/gdi/CFont.h"
#include "platform/l10n/LaRuntime.h"
#include "views/common/COffscreenDC.h"
#include "views/horizontal/CHoriView.h"

#include <cstring>

IMPLEMENT_DYNCREATE(CHoriDaten, CView)

BEGIN_MESSAGE_MAP(CHoriDaten, CView)
    ON_WM_ERASEBKGND()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {

// Rows in table order: the Earth and Pluto have none.
constexpr int kRowBodies[] = {BODY_SUN,    BODY_MERCURY, BODY_VENUS,   BODY_MARS, BODY_JUPITER,
                              BODY_SATURN, BODY_URANUS,  BODY_NEPTUNE, BODY_MOON};

constexpr short kLanguagesWithSmallFont[] = {0x0419, 0x0405, 0x0401};

} // namespace

void CHoriDaten::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetBkColor(RGB(0, 0, 0));
    pDC->SetMapMode(MM_TEXT);
    CView::OnPrepareDC(pDC, pInfo);
}

BOOL CHoriDaten::OnEraseBkgnd(CDC*) { return FALSE; }

void CHoriDaten::OnKeyDown(UINT, UINT, UINT) { Default(); }

int CHoriDaten::FontHeight(short language)
{
    for (const short small : kLanguagesWithSmallFont)
        if (language == small)
            return 13;
    return 15;
}

CString CHoriDaten::DistanceText(int body, double distance)
{
    CString text;
    if (body == BODY_MOON) {
        text.Format("%0.0fMI", distance / 1.609);
        return text;
    }
    // The unit comes from the language file: it is appended, never part of the format.
    text.Format(distance < 10.0 ? " %6.3f " : " %6.2f ", distance);
    return text + LaGetStr("AU");
}

void CHoriDaten::OnDraw(CDC* pDC)
{
    COffscreenDC surface(pDC, nullptr, &m_Surface);
    surface.SetBkColor(RGB(0, 0, 0));

    LOGFONT lf;
    std::memset(&lf, 0, sizeof(lf));
    lf.lfHeight = FontHeight(g_ProgramState.m_nLanguage);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOldFont = surface.SelectObject(&font);

    surface.SetTextColor(RGB(255, 255, 255));
    surface.TextOut(85, 5, LaGetStr("Azimuth"));
    surface.TextOut(178, 5, LaGetStr("Altitude"));
    surface.TextOut(258, 5, LaGetStr("Distance"));

    const CSkyState& sky = g_SkyState;
    int y = 27;
    for (const int body : kRowBodies) {
        m_painter.DrawSymbol(&surface, body, 10, y + 1, SYMBOL_SMALL);
        surface.SetTextColor(m_engine.GetBodyColor(static_cast<unsigned int>(body)));
        surface.TextOut(18, y - 6, sky.m_strBodyName[body]);
        surface.SetTextColor(sky.m_dAltitude[body] > 0.0 ? RGB(255, 255, 64) : RGB(210, 210, 210));
        surface.TextOut(80, y - 6, m_engine.FormatAngle(CHoriView::DisplayAzimuth(sky.m_dAzimuth[body]), 0));
        surface.TextOut(168, y - 6, m_engine.FormatAngle(sky.m_dAltitude[body], 1));
        surface.TextOut(250, y - 6, DistanceText(body, sky.m_dDistance[body]));
        y += 15;
    }
    surface.SelectObject(pOldFont);
}
