// The page printer's horizontal page: the whole sky above the place as a disc, the table of the
// bodies' azimuth and altitude, the footer block and the header.
#include "views/printing/CSkyPrinter.h"

#include "astro/CProgramState.h"
#include "platform/l10n/LaRuntime.h"
#include "views/printing/CPageLabels.h"
#include "views/printing/CPageTitle.h"
#include "views/printing/CPageTools.h"

#include <vector>

namespace {

// Table order of the bodies; the Earth and Pluto have neither mark nor row.
constexpr int kHoriBodies[] = {0, 1, 2, 4, 5, 6, 7, 8, 10};

// The page's measures: the sky disc's centre and radius, the radius of its 45-degree circle and
// the table top.
struct HoriMeasures {
    // Page sizes arrive in millimetres, so dividing by 25.4 and multiplying by the resolution
    // gives device pixels. On a page 210 mm wide at 600 dpi, where s is 6.25, W is 4960.6, cx
    // 2480, cy 2720, R 2386, h 1193 and T 5138. The disc then ends at row 5106, just above the
    // table. PrintHorizontal and HorizontalLabels each build their own copy, so a measure changed
    // here moves drawing and labels together.
    explicit HoriMeasures(const CPageTools& page)
    {
        const double s = page.m_dScale;
        const double W = page.m_nHorzSize / 25.4 * page.m_nLogPixelsX;
        cx = static_cast<int>(W / 2);
        cy = static_cast<int>(W / 2 + 0.4 * page.m_nLogPixelsY);
        R = static_cast<int>(page.m_nHorzSize / 25.4 * page.m_nLogPixelsY / 2 - 15 * s);
        // The 90 label sits at the centre and the 45 labels on this circle, so half the radius
        // stands for half the altitude range.
        h = R / 2;
        T = static_cast<int>(W + 0.4 * page.m_nLogPixelsY - 10 * s);
    }
    int cx, cy, R, h, T;
};

// Result of one projection. The defaults describe a point that is not above the horizon and lies
// off the page; x and y are used only where above is 1.
struct SkyPoint {
    int above = 0;
    int x = -10;
    int y = -10;
};

} // namespace

// Draws from back to front, since each filled shape covers what lies under it: disc and axes,
// chart words, figures, Messier marks, stars, bodies, then names. The table, footer and header
// follow outside the disc. pDC is dereferenced at once and must not be null.
void CSkyPrinter::PrintHorizontal(CDC* pDC, CPrintInfo*, CSkyState state)
{
    CPageTools page(pDC);
    CDC& dc = *pDC;
    const double s = page.m_dScale;
    const HoriMeasures m(page);
    const int cx = m.cx, cy = m.cy, R = m.R, h = m.h, T = m.T;

    CFont* pText = page.MakeFont("Arial", 16, 700);
    CFont* pHeading = page.MakeFont("Times New Roman", 28, 600);
    dc.SelectObject(pText);

    // Disc, 45-degree circle, axes.
    page.SelectPen(4, RGB(0, 0, 0));
    // Ellipse fills its interior with the current brush, so the white disc has to come before
    // anything drawn inside it.
    page.SelectBrush(RGB(255, 255, 255));
    dc.Ellipse(cx - R, cy - R, cx + R, cy + R);
    page.SelectPen(1, RGB(0, 0, 0));
    // Equal start and end points make Arc draw the full circle, and Arc does not fill, so the disc
    // stays as it is.
    dc.Arc(cx - h, cy - h, cx + h, cy + h, cx + h, cy, cx + h, cy);
    page.SelectPen(1, RGB(64, 64, 64));
    dc.MoveTo(cx - R, cy);
    dc.LineTo(cx + R, cy);
    dc.MoveTo(cx, cy - R);
    dc.LineTo(cx, cy + R);

    // Altitude and compass labels.
    CPageLabels labels = HorizontalLabels(pDC, state);
    // Only the fixed words are printed here, so figures, stars and bodies may run over them. The
    // body names of the same object wait until the bodies are drawn.
    labels.PrintWords();

    // Every star and Messier object is projected once; figures and marks reuse the points.
    const CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    std::vector<SkyPoint> stars(static_cast<size_t>(cat.m_nStars));
    for (int i = 0; i < cat.m_nStars; ++i) {
        SkyPoint& p = stars[static_cast<size_t>(i)];
        m_engine.ProjectDeepSkyObject(state, cat.m_dRA[i], cat.m_dDec[i], cx, cy, R, &p.above, &p.x, &p.y);
    }
    std::vector<SkyPoint> messier(static_cast<size_t>(cat.m_nMessier));
    for (int i = 0; i < cat.m_nMessier; ++i) {
        SkyPoint& p = messier[static_cast<size_t>(i)];
        m_engine.ProjectDeepSkyObject(state, cat.m_dMessierRA[i], cat.m_dMessierDec[i], cx, cy, R, &p.above, &p.x,
                                      &p.y);
    }

    // Figures: only between stars that are printed themselves.
    auto printed = [&](int i) {
        // The printable test runs first, so i is used as an index here only after it has passed.
        // Figures and star discs share this condition, so no figure line ends at a star without a
        // disc.
        return CPageTools::IsPrintableStar(cat, i) && cat.m_bShown[i] == 1 && stars[static_cast<size_t>(i)].above == 1;
    };
    page.SelectPen(3, RGB(0, 0, 210));
    for (int r = 0; r < cat.m_nFigureRows; ++r) {
        // Neighbouring cells of a row form one segment each, and the bound j + 1 keeps the second
        // cell inside the row. An unprinted star drops both segments that touch it: with a, b, c
        // and b hidden, neither a-b nor b-c is drawn.
        for (int j = 0; j + 1 < CStarCatalogue::kFigureCells; ++j) {
            const int a = cat.m_anFigure[r][j];
            const int b = cat.m_anFigure[r][j + 1];
            if (!printed(a) || !printed(b))
                continue;
            dc.MoveTo(stars[static_cast<size_t>(a)].x, stars[static_cast<size_t>(a)].y);
            dc.LineTo(stars[static_cast<size_t>(b)].x, stars[static_cast<size_t>(b)].y);
        }
    }

    // Messier marks, flattened at the bottom, then the stars.
    page.SelectBrush(RGB(255, 255, 255));
    page.SelectPen(1, RGB(0, 0, 0));
    // At 600 dpi d is 18, so a mark reaches 18 pixels up and to each side but only about 12 down.
    const int d = static_cast<int>(3 * s);
    for (const SkyPoint& p : messier) {
        if (p.above == 1)
            dc.Ellipse(p.x - d, p.y - d, p.x + d, static_cast<int>(p.y + 0.7 * d));
    }
    page.SelectBrush(RGB(0, 0, 0));
    for (int i = 0; i < cat.m_nStars; ++i) {
        if (!printed(i))
            continue;
        const SkyPoint& p = stars[static_cast<size_t>(i)];
        const int r = CPageTools::StarRadius(cat.m_dMag[i], s);
        dc.Ellipse(p.x - r, p.y - r, p.x + r, p.y + r);
    }

    // Bodies and their rows. The row offset follows the resolution so that the nine rows fit
    // the box at every resolution (90 device pixels at 600 dpi).
    int rowOffset = static_cast<int>(14.4 * s);
    // With the Sun up, only its own row is black and the other rows are grey, even for bodies
    // above the horizon. With the Sun down, a body at altitude 20 gets a black row and one at -5 a
    // grey one.
    const bool sunUp = state.m_dAltitude[0] > 0;
    for (int body : kHoriBodies) {
        page.SelectBrush(m_engine.GetBodyColor(static_cast<unsigned>(body)));
        page.SelectPen(1, RGB(0, 0, 0));
        const double alt = state.m_dAltitude[body];
        // A body at exactly 0 counts as set and gets no mark. HorizontalLabels skips the same
        // bodies, so marks and names stay paired.
        if (alt > 0) {
            int px = 0, py = 0;
            m_engine.ProjectHorizontal(cx, cy, R, state.m_dAzimuth[body], alt, &px, &py,
                                       g_ProgramState.m_nEastWestSign);
            const double q = (body == 0 ? 6 : 4) * s;
            dc.Ellipse(static_cast<int>(px - q), static_cast<int>(py - q), static_cast<int>(px + q),
                       static_cast<int>(py + q));
        }
        COLORREF colour = alt > 0 ? RGB(0, 0, 0) : RGB(128, 128, 128);
        if (sunUp)
            colour = body == 0 ? RGB(0, 0, 0) : RGB(128, 128, 128);
        dc.SetTextColor(colour);
        const int y = static_cast<int>(T + 10 * s + rowOffset);
        double az = state.m_dAzimuth[body];
        // Only the printed figure is turned by half a circle; the projection above uses the stored
        // azimuth. A stored 200 becomes 380 and prints as 20, a stored 90 prints as 270.
        if (g_ProgramState.m_nNorthZero == 1) {
            az += 180;
            if (az > 360)
                az -= 360;
        }
        page.Text(page.Px(45), y, state.m_strBodyName[body]);
        page.Text(page.Px(140), y, m_engine.FormatAngle(az, 0));
        page.Text(page.Px(260), y, m_engine.FormatAngle(alt, 1));
        // The offset advances for bodies below the horizon too, so the table has the same nine
        // rows whatever is up. At 600 dpi the step is 93 pixels, taking the offset from 90 to 834
        // at the last row.
        rowOffset += static_cast<int>(15 * s);
    }
    dc.SetTextColor(RGB(32, 32, 32));
    // HorizontalLabels returns the names unplaced, so this call has to come before KeepNames
    // stores them for the page. Printing after the bodies keeps the text on top of their marks.
    labels.PrintNames();

    dc.SetTextColor(RGB(0, 0, 0));
    const int headY = static_cast<int>(T + 5 * s);
    page.Text(page.Px(45), headY, LaGetStr("Planet"));
    page.Text(page.Px(140), headY, LaGetStr("Azimuth"));
    page.Text(page.Px(260), headY, LaGetStr("Altitude"));

    page.DrawTableBox(T, cx);

    // Footer block.
    const int Lx = page.Px(470);
    const int Ly = static_cast<int>(T + 75 * s);
    page.DrawLogo(Lx, Ly);
    dc.SetTextColor(RGB(0, 0, 0));
    const int Fx = static_cast<int>(cx + 15 * s);
    const int right = page.Px(740);
    page.FooterText(static_cast<int>(Lx + 55 * s), static_cast<int>(Ly + 22 * s), CPageTools::CompanyLine(), Fx, right);
    page.FooterText(Fx, static_cast<int>(T + 20 * s), CPageTools::ProductLine(), Fx, right);
    page.FooterText(Fx, static_cast<int>(T + 35 * s), CPageTools::InvitationLine(), Fx, right);
    page.FooterText(Fx, static_cast<int>(T + 155 * s), CPageTools::CopyrightLine(), Fx, right);

    // Header: a long place name gives way to the date, above the disc.
    dc.SelectObject(pHeading);
    // The date starts at 450 on the same line, so the place has to end 8 units before it, and its
    // lower limit is 2 pixels above the disc. The heading font is selected beforehand because the
    // text height passed below belongs to it.
    const CRect placeRoom(page.Px(30), 0, page.Px(450) - page.Px(8), cy - R - 2);
    CPageTitle(dc, CPoint(page.Px(30), page.Px(26)), CString(), CPageTools::PlaceText(state), CString(), placeRoom,
               page.TextHeight())
        .Print();
    page.Text(page.Px(450), page.Px(26), CPageTools::MomentText(m_engine, state));
    KeepNames(labels);
}

// Builds its own page tools, font and measures, so it can be called without printing the page. Its
// positions match the drawing only while both use HoriMeasures and the same offsets. The font it
// selects is still selected in pDC on return.
CPageLabels CSkyPrinter::HorizontalLabels(CDC* pDC, const CSkyState& state)
{
    CPageTools page(pDC);
    pDC->SelectObject(page.MakeFont("Arial", 16, 700));
    const double s = page.m_dScale;
    const HoriMeasures m(page);
    // The body names stay on the disc's rows, below the header and above the table, and keep
    // clear of the altitude and compass labels.
    CPageLabels labels(pDC, page.Px(2));
    // The area spans the full device width, so a name near the rim may extend sideways beyond the
    // disc.
    labels.SetBodyArea(CRect(0, m.cy - m.R, pDC->GetDeviceCaps(HORZRES), m.T - 4));
    auto word = [&](double x, double y, const CString& text, COLORREF colour) {
        labels.ChartText(text, CPoint(static_cast<int>(x), static_cast<int>(y)), colour);
    };
    constexpr COLORREF kGrey = RGB(64, 64, 64), kBlack = RGB(0, 0, 0);
    word(m.cx - 12 * s, m.cy - 8 * s, " 90 ", kGrey);
    word(m.cx - m.h - 12 * s, m.cy - 8 * s, " 45 ", kGrey);
    word(m.cx + m.h - 12 * s, m.cy - 8 * s, " 45 ", kGrey);
    // The same sign goes into ProjectHorizontal, so the two words and the bodies change sides
    // together.
    const bool westLeft = g_ProgramState.m_nEastWestSign == 1;
    word(m.cx - m.R + 10 * s, m.cy - 18 * s, LaGetStr(westLeft ? "West" : "East"), kBlack);
    word(m.cx + m.R - 45 * s, m.cy - 18 * s, LaGetStr(westLeft ? "East" : "West"), kBlack);
    word(m.cx - 18 * s, m.cy - m.R + 5 * s, LaGetStr("North"), kBlack);
    word(m.cx - 18 * s, m.cy + m.R - 22 * s, LaGetStr("South"), kBlack);
    for (int body : kHoriBodies) {
        if (state.m_dAltitude[body] <= 0)
            continue;
        CPoint at;
        m_engine.ProjectHorizontal(m.cx, m.cy, m.R, state.m_dAzimuth[body], state.m_dAltitude[body], &at.x, &at.y,
                                   g_ProgramState.m_nEastWestSign);
        // Must follow the mark sizes in PrintHorizontal, or names would keep clear of the wrong
        // area. At 600 dpi the radius is 37 for the Sun and 25 for the others.
        const int q = static_cast<int>((body == 0 ? 6 : 4) * s);
        labels.AddDisc(at, q);
        labels.AddName(state.m_strBodyName[body],
                       CPoint(static_cast<int>(at.x + 9 * s), static_cast<int>(at.y - 9 * s)), at, q);
    }
    return labels;
}

// Replaces what the previous page left: names and discs by assignment, words by clearing and
// refilling. Of each word only the box is kept, not its text or colour.
void CSkyPrinter::KeepNames(const CPageLabels& labels)
{
    m_Names = labels.m_Names;
    m_Discs = labels.m_Discs;
    m_Words.clear();
    for (const CPageLabels::Word& word : labels.m_Words)
        m_Words.push_back(word.box);
}
