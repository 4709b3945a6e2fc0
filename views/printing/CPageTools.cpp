// The shared frame of the printed pages.
#include "views/printing/CPageTools.h"

#include "platform/l10n/LaRuntime.h"
#include "views/printing/CPrintLogo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Measures a page's device context once and gives the printing code its scaled drawing, footer,
// logo and star helpers, all working through m_pDC. The scale comes from the horizontal resolution
// alone and serves vertical distances too. The context is saved before its mapping mode and
// background colour change, and the destructor hands that state back. Pens, brushes and fonts
// collect in deques, since adding at the end of a deque leaves earlier elements where they are, so
// a selected object or a returned font pointer stays valid while the page lives.
CPageTools::CPageTools(CDC* pDC)
    : m_pDC(pDC), m_nHorzSize(pDC->GetDeviceCaps(HORZSIZE)), m_nVertSize(pDC->GetDeviceCaps(VERTSIZE)),
      m_nLogPixelsX(pDC->GetDeviceCaps(LOGPIXELSX)), m_nLogPixelsY(pDC->GetDeviceCaps(LOGPIXELSY)),
      m_dScale(m_nLogPixelsX / 96.0), m_nSaved(pDC->SaveDC())
{
    pDC->SetMapMode(MM_TEXT);
    pDC->SetBkColor(RGB(255, 255, 255));
}

CPageTools::~CPageTools()
{
    // The context's own pen, brush and font go back in before the page's objects are deleted.
    if (m_nSaved > 0)
        m_pDC->RestoreDC(m_nSaved);
}

CFont* CPageTools::MakeFont(LPCTSTR face, int percent, int weight)
{
    LOGFONT lf{};
    lf.lfHeight = m_nLogPixelsX * percent / 100;
    lf.lfWeight = weight;
    // The copy stops one byte short of the array, so the zeroed last byte still ends a long face
    // name.
    std::strncpy(lf.lfFaceName, face, sizeof(lf.lfFaceName) - 1);
    CFont& font = m_Fonts.emplace_back();
    font.CreateFontIndirect(&lf);
    return &font;
}

void CPageTools::SelectPen(int width, COLORREF colour)
{
    CPen& pen = m_Pens.emplace_back();
    pen.CreatePen(PS_SOLID, width, colour);
    m_pDC->SelectObject(&pen);
}

void CPageTools::SelectBrush(COLORREF colour)
{
    CBrush& brush = m_Brushes.emplace_back();
    brush.CreateSolidBrush(colour);
    m_pDC->SelectObject(&brush);
}

void CPageTools::DrawTableBox(int T, int D)
{
    SelectPen(8, RGB(0, 0, 0));
    const int left = Px(30), right = Px(740);
    // At 600 dpi the scale is 6.25, so the box reaches from x = 187 to 4625 and 1112 pixels below
    // T.
    const int bottom = static_cast<int>(T + 178 * m_dScale);
    CDC& dc = *m_pDC;
    dc.MoveTo(left, T);
    dc.LineTo(right, T);
    dc.MoveTo(left, bottom);
    dc.LineTo(right, bottom);
    dc.MoveTo(left, T);
    dc.LineTo(left, bottom);
    dc.MoveTo(right, T);
    dc.LineTo(right, bottom);
    dc.MoveTo(D, T);
    dc.LineTo(D, bottom);
}

CSize CPageTools::PrintedExtent(const CDC& dc, const CString& text)
{
    const CSize measured = dc.GetTextExtent(text);
    // Integer arithmetic: 1000 becomes 1021. The added pixel gives short texts a margin too, where
    // 2 % truncates to nothing: 20 becomes 21.
    return CSize(static_cast<int>(measured.cx) * 51 / 50 + 1, measured.cy);
}

void CPageTools::FooterText(int x, int y, const CString& text, int minX, int rightLine)
{
    // Half the box's pen and a small gap, so no letter touches the line.
    const int limit = rightLine - 4 - Px(4);
    CDC& dc = *m_pDC;
    // Measures in whatever font is selected at the call, so the loop below sees each smaller size.
    auto measure = [&] { return static_cast<int>(PrintedExtent(dc, text).cx); };
    int width = measure();
    if (x + width <= limit) {
        dc.TextOut(x, y, text);
        return;
    }
    const int room = limit - minX;
    if (width <= room) {
        dc.TextOut(limit - width, y, text);
        return;
    }
    // Wider than the whole cell (a long translation, or fonts wide at a low resolution): the
    // line is set in a smaller size of its font rather than cut.
    LOGFONT lf{};
    dc.GetCurrentFont()->GetLogFont(&lf);
    CFont smaller;
    CFont* pOld = nullptr;
    while (width > room && std::abs(lf.lfHeight) > 4) {
        const int height = std::abs(static_cast<int>(lf.lfHeight));
        // Scales the height by room over width: 96 high and 400 wide in a room of 300 gives 72.
        // Taking at least one pixel off makes each pass progress even where rounding would keep
        // the height. The sign of lfHeight, which tells cell from character height, is kept.
        const int next = std::min(height - 1, height * room / std::max(width, 1));
        lf.lfHeight = lf.lfHeight < 0 ? -next : next;
        // A font must not be deleted while it is selected, so the original goes back in before the
        // next size is made.
        if (pOld != nullptr)
            dc.SelectObject(pOld);
        smaller.DeleteObject();
        smaller.CreateFontIndirect(&lf);
        pOld = dc.SelectObject(&smaller);
        width = measure();
    }
    dc.TextOut(minX, y, text);
    if (pOld != nullptr)
        dc.SelectObject(pOld);
}

double CPageTools::LogoScale() const
{
    constexpr double kScale = 1.6;
    constexpr double kDesignLayoutScale = 600.0 / 96.0;
    // At 300 dpi m_dScale is 3.125, half the design scale, which gives 0.8; above 600 dpi the
    // result stays 1.6.
    return kScale * std::min(1.0, m_dScale / kDesignLayoutScale);
}

CPrintLogo CPageTools::Logo(int Lx, int Ly) const
{
    constexpr int kDrop = 28; // pixels the logo moves its origin down, whatever its scale
    const double scale = LogoScale();
    // At scale 0.8 the drop should be 14, so the origin passed on is Ly - 14 and the fixed 28 ends
    // at Ly + 14.
    return CPrintLogo(scale, Lx, Ly - kDrop + static_cast<int>(kDrop * scale / 1.6));
}

void CPageTools::DrawLogo(int Lx, int Ly)
{
    const CPrintLogo logo = Logo(Lx, Ly);
    SelectBrush(RGB(0, 0, 255));
    SelectPen(1, RGB(0, 0, 0));
    // Strokes and their corners count from 1; a later polygon covers earlier ones, so the first
    // stroke ends on top.
    for (int i = logo.m_nStrokeCount; i >= 1; --i)
        m_pDC->Polygon(&logo.m_ptCorner[i][1], 4);
    const int r = logo.m_nRadius;
    auto disc = [&](int node) {
        m_pDC->Ellipse(logo.m_nNodeX[node] - r, logo.m_nNodeY[node] - r, logo.m_nNodeX[node] + r,
                       logo.m_nNodeY[node] + r);
    };
    SelectBrush(RGB(255, 0, 0));
    disc(CPrintLogo::kRedDiscNode);
    SelectBrush(RGB(255, 255, 255));
    disc(CPrintLogo::kWhiteDiscNode1);
    disc(CPrintLogo::kWhiteDiscNode2);
}

CString CPageTools::CompanyLine() { return "Kovra Software Inc."; }

CString CPageTools::ProductLine()
{
    CString line = LaGetStr("This page was printed with");
    line += " Kovra Razarevuzov v";
    line += "2.60";
    return line;
}

CString CPageTools::InvitationLine() { return LaGetStr("Get your free copy at www.kovrasoftware.com !"); }

CString CPageTools::CopyrightLine() { return "Copyright (c) Kovra Software Inc. All rights reserved."; }

CString CPageTools::PlaceText(const CSkyState& sky)
{
    const int i = sky.m_nCitySel;
    if (i < 0 || i >= kLocationSlots)
        return CString();
    return sky.m_strLocName[i];
}

CString CPageTools::MomentText(CAstroEngine& engine, const CSkyState& sky)
{
    return engine.FormatDateTime(sky.m_nNormYear, sky.m_nNormMonth, sky.m_nNormDay, sky.m_nNormHour, sky.m_nNormMinute,
                                 sky.m_dNormSecond, sky.m_nDateFormat, sky.m_nDst);
}

int CPageTools::StarRadius(double magnitude, double scale)
{
    struct Step {
        double fromMag, factor;
    };
    static constexpr Step kSteps[] = {{4.9, 0.8}, {4.0, 1.0}, {3.0, 1.3},  {2.0, 1.6},
                                      {1.0, 2.5}, {0.0, 2.8}, {-1.0, 3.2}, {-2.0, 3.8}};
    double factor = 4.0;
    // Thresholds fall from entry to entry, so the first match decides: magnitude 1.5 takes 2.5,
    // which at scale 6.25 gives radius 15. Below -2.0 nothing matches and 4.0 stands, giving 25,
    // cut to 20.
    for (const Step& step : kSteps) {
        if (magnitude >= step.fromMag) {
            factor = step.factor;
            break;
        }
    }
    // Clamped, so the brightest stars stay the largest at high resolutions.
    const int r = static_cast<int>(factor * scale);
    return r > 20 ? 20 : r;
}

bool CPageTools::IsPrintableStar(const CStarCatalogue& cat, int i)
{
    // The index is checked before the arrays are read; a star with just one coordinate at zero
    // still counts.
    return i > 0 && i < cat.m_nStars && !(cat.m_dRA[i] == 0.0 && cat.m_dDec[i] == 0.0);
}
