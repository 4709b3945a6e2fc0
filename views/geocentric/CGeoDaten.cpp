#include "views/geocentric/CGeoDaten.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/l10n/LaRuntime.h"
#include "views/common/COffscreenDC.h"
#include "views/common/ViewTexts.h"

IMPLEMENT_DYNCREATE(CGeoDaten, CView)

BEGIN_MESSAGE_MAP(CGeoDaten, CView)
    ON_WM_ERASEBKGND()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {

struct Layout {
    int rowHeight;
    int raX, decX, distanceX, signX, degreesX;
    int footerY;
};
constexpr Layout kNormal = {15, 90, 195, 290, 370, 450, 162};
constexpr Layout kCompact = {13, 80, 165, 250, 320, 390, 142};
constexpr int kFirstRowY = 20;
constexpr int kHeadingY = 3;

constexpr int kRows[] = {BODY_SUN,    BODY_MERCURY, BODY_VENUS,   BODY_MARS, BODY_JUPITER,
                         BODY_SATURN, BODY_URANUS,  BODY_NEPTUNE, BODY_MOON};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

} // namespace

int CGeoDaten::FontHeight(bool bCompact, int nLanguage)
{
    if (bCompact)
        return 13;
    return nLanguage == 1049 || nLanguage == 1029 || nLanguage == 1025 ? 13 : 15;
}

CString CGeoDaten::FormatDistance(int body, double distance)
{
    CString text;
    if (body == BODY_MOON) {
        text.Format("%0.0f MI", distance / 1.609);
        return text;
    }
    text.Format(distance < 10.0 ? " %6.4f " : " %6.3f ", distance);
    return text + LaGetStr("AU");
}

void CGeoDaten::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetBkColor(RGB(0, 0, 0));
    pDC->SetMapMode(MM_TEXT);
    CView::OnPrepareDC(pDC, pInfo);
}

BOOL CGeoDaten::OnEraseBkgnd(CDC*) { return TRUE; }

void CGeoDaten::OnKeyDown(UINT, UINT, UINT) { Default(); }

void CGeoDaten::OnDraw(CDC* pDC)
{
    COffscreenDC surface(pDC);
    const bool compact = g_ProgramState.m_bCompact == 1;
    const Layout& lay = compact ? kCompact : kNormal;

    LOGFONT lf{};
    lf.lfHeight = FontHeight(compact, g_ProgramState.m_nLanguage);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOldFont = surface.SelectObject(&font);

    surface.SetTextColor(kWhite);
    surface.TextOut(lay.raX, kHeadingY, LaGetStr("Right Ascension"));
    surface.TextOut(lay.decX, kHeadingY, LaGetStr("Declination"));
    surface.TextOut(lay.distanceX + 2, kHeadingY, LaGetStr("Distance"));
    surface.TextOut(lay.signX, kHeadingY, LaGetStr("Horoscope Data"));

    for (int r = 0; r < static_cast<int>(std::size(kRows)); ++r) {
        const int body = kRows[r];
        const int y = kFirstRowY + r * lay.rowHeight;
        surface.SetTextColor(m_Engine.GetBodyColor(body));
        surface.TextOut(20, y, g_SkyState.m_strBodyName[body]);
        surface.SetTextColor(r % 2 == 0 ? kWhite : kYellow);
        m_Painter.DrawSymbol(&surface, body, 10, y + 7, SYMBOL_SMALL);
        surface.TextOut(lay.raX, y, m_Engine.FormatAngle(g_SkyState.m_dRA[body], 2));
        surface.TextOut(lay.decX, y, m_Engine.FormatAngle(g_SkyState.m_dDec[body], 1));
        CString sign;
        double degrees = 0.0;
        m_Engine.GetZodiacSign(g_SkyState.m_dRA[body], sign, degrees);
        surface.TextOut(lay.signX, y, sign);
        surface.TextOut(lay.degreesX, y, MidChars(m_Engine.FormatAngle(degrees, 0), 1, 13));
        surface.TextOut(lay.distanceX, y, FormatDistance(body, g_SkyState.m_dDistance[body]));
    }

    surface.SetTextColor(kWhite);
    const CString notice(kMakerNotice);
    surface.TextOut(g_ProgramState.m_nGeoDataWidth - 10 - surface.GetTextExtent(notice).cx, lay.footerY, notice);
    surface.TextOut(5, lay.footerY, LaGetStr(kTranslationCredit));
    surface.SelectObject(pOldFont);
}
