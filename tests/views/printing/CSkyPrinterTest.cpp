// The printed pages of the three modes, printed to PDF and checked by their pixels.

#include "PrintTestSupport.h"

#include "../ViewTestSupport.h"

#include "astro/CAstroEngine.h"
#include "views/printing/CPageTools.h"
#include "views/printing/CPrintLogo.h"
#include "views/printing/CSkyPrinter.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <span>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class CSkyPrinterTest : public GlobalStateFixture {
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        m_nEastWest = g_ProgramState.m_nEastWestSign;
        g_ProgramState.m_nEastWestSign = 1;
        g_ProgramState.m_nNorthZero = 0;
        CSkyState& sky = g_SkyState;
        sky.m_nNormYear = 2024;
        sky.m_nNormMonth = 3;
        sky.m_nNormDay = 20;
        sky.m_nNormHour = 21;
        sky.m_nDateFormat = 1;
        sky.m_nCitySel = 0;
        sky.m_strLocName[0] = "Berlin";
        // Bodies out of the way: below the horizon, at 0 h on the equator, far from the Sun.
        for (int b = 0; b < kBodyCount; ++b) {
            sky.m_dAltitude[b] = -30;
            sky.m_dRA[b] = 0;
            sky.m_dDec[b] = 0;
            sky.m_dRadius[b] = 100;
            sky.m_strBodyName[b] = "Body";
        }
    }
    void TearDown() override
    {
        g_ProgramState.m_nEastWestSign = m_nEastWest;
        GlobalStateFixture::TearDown();
    }
    QString Path(const char* name) const { return m_Dir.filePath(name); }

    // Chart point of the geocentric page, device pixels.
    static CPoint GeoPoint(CPdfPage& page, double ra, double dec)
    {
        const int dpi = page.dc.GetDeviceCaps(LOGPIXELSX);
        const double s = dpi / 96.0;
        const int W = static_cast<int>(page.dc.GetDeviceCaps(HORZSIZE) * dpi / 25.4);
        const int H = static_cast<int>(page.dc.GetDeviceCaps(VERTSIZE) * dpi / 25.4);
        int x = 0, y = 0;
        CAstroEngine().ProjectGeocentric(ra, dec, &x, &y, static_cast<int>(W - 60 * s), static_cast<int>(H / 1.5), 1);
        return CPoint(static_cast<int>(40 * s) + x, static_cast<int>(80 * s) + y);
    }

    QTemporaryDir m_Dir;
    ScratchCatalogue m_Cat;
    int m_nEastWest = 0;
};

} // namespace

TEST_F(CSkyPrinterTest, GeocentricStarsGrowWithBrightnessAndHiddenOrEmptyRecordsStayOff)
{
    // One star per magnitude class along dec +20, with its radius at 600 dpi (s = 6.25).
    struct Case {
        const char* name;
        double mag;
        int radius;
    };
    const Case cases[] = {{"5.0", 5.0, 5},    {"4.5", 4.5, 6},      {"3.5", 3.5, 8},
                          {"2.5", 2.5, 10},   {"1.5", 1.5, 15},     {"0.5", 0.5, 17},
                          {"-0.5", -0.5, 20}, {"-1.43", -1.43, 20}, {"-2.5", -2.5, 20}};
    int i = 1;
    for (const Case& c : cases) {
        m_Cat.Star(i, 1.5 + 2 * (i - 1), 22.5, c.mag);
        ++i;
    }
    m_Cat.Star(0, 2.5, -22.5, 1.0); // record 0 is never a star
    m_Cat.Star(20, 4.5, 12.5, 1.0); // figure end shown
    m_Cat.Star(21, 6.5, 2.5, 1.0);  // figure end hidden by the magnitude limit
    g_ProgramState.m_Catalogue.m_bShown[21] = 0;
    m_Cat.Star(22, 8.5, 12.5, 1.0);   // figure end shown
    m_Cat.Star(23, 23.9, -32.5, 1.0); // figure across the 0 h / 24 h edge
    m_Cat.Star(24, 1.5, -32.5, 1.0);
    m_Cat.Figure(0, {20, 21, 0, 20, 22});
    m_Cat.Figure(1, {23, 24});

    CPdfPage page(Path("geo.pdf"), 600, DMORIENT_LANDSCAPE);
    ASSERT_TRUE(page.ok);
    CSkyPrinter().PrintGeocentric(&page.dc, nullptr, CSkyState(g_SkyState));
    EXPECT_GT(page.Width(), page.Height());

    i = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPoint p = GeoPoint(page, 1.5 + 2 * (i - 1), 22.5);
        EXPECT_EQ(page.At(p.x, p.y), kBlack);
        EXPECT_EQ(page.At(p.x - c.radius + 1, p.y), kBlack);
        EXPECT_EQ(page.At(p.x - c.radius - 2, p.y), kWhite);
        EXPECT_EQ(page.At(p.x, p.y - c.radius - 2), kWhite);
        ++i;
    }
    const CPoint zero = GeoPoint(page, 2.5, -22.5);
    EXPECT_EQ(page.At(zero.x, zero.y), kWhite);
    const CPoint hidden = GeoPoint(page, 6.5, 2.5);
    EXPECT_EQ(page.At(hidden.x, hidden.y), kWhite);
    // 20-22 is drawn; 20-21 (hidden end) is not; 23-24 would cross the whole chart.
    const CPoint a = GeoPoint(page, 4.5, 12.5), b = GeoPoint(page, 8.5, 12.5);
    EXPECT_EQ(page.At((a.x + hidden.x) / 2, (a.y + hidden.y) / 2), kWhite);
    EXPECT_EQ(page.At((a.x + b.x) / 2 - 200, a.y), RGB(0, 0, 255));
    const CPoint e = GeoPoint(page, 23.9, -32.5), f = GeoPoint(page, 1.5, -32.5);
    EXPECT_EQ(page.At((e.x + f.x) / 2, e.y), kWhite);
    EXPECT_TRUE(page.Finish());
}

TEST_F(CSkyPrinterTest, HorizontalPageKeepsLogoAndTableInPlaceAtEveryResolution)
{
    for (int dpi : {96, 300, 600}) {
        SCOPED_TRACE(dpi);
        CPdfPage page(Path("hori.pdf"), dpi, DMORIENT_PORTRAIT);
        ASSERT_TRUE(page.ok);
        CSkyPrinter().PrintHorizontal(&page.dc, nullptr, CSkyState(g_SkyState));
        EXPECT_LT(page.Width(), page.Height());
        const double s = dpi / 96.0;
        const double W = page.dc.GetDeviceCaps(HORZSIZE) / 25.4 * dpi;
        const int cx = static_cast<int>(W / 2);
        const int T = static_cast<int>(W + 0.4 * dpi - 10 * s);
        const int bottom = static_cast<int>(T + 178 * s);
        // Logo: red disc at the design point (100, 0), white ones at (50, 100) and (150, 100). It
        // has its scale 1.6 from 600 dpi up and the same size on paper below, inside its cell.
        const CPrintLogo logo = CPageTools(&page.dc).Logo(static_cast<int>(470 * s), static_cast<int>(T + 75 * s));
        EXPECT_DOUBLE_EQ(CPageTools(&page.dc).LogoScale(), dpi >= 600 ? 1.6 : 1.6 * dpi / 600);
        CRect logoBox(logo.m_nNodeX[0], logo.m_nNodeY[0], logo.m_nNodeX[0], logo.m_nNodeY[0]);
        for (int slot = 1; slot <= logo.m_nStrokeCount; ++slot)
            for (int k = 1; k <= 4; ++k) {
                const CPoint& pt = logo.m_ptCorner[slot][k];
                logoBox |= CRect(pt.x, pt.y, pt.x + 1, pt.y + 1);
            }
        EXPECT_GT(logoBox.left, cx + 4);
        EXPECT_LT(logoBox.right, static_cast<int>(740 * s) - 4);
        EXPECT_GT(logoBox.top, T + 4);
        EXPECT_LT(logoBox.bottom, bottom - 4);
        // ... below the company line, which starts right of it.
        EXPECT_LT(logoBox.right, static_cast<int>(470 * s + 55 * s));
        if (dpi >= 300) {
            EXPECT_EQ(page.At(logo.m_nNodeX[0], logo.m_nNodeY[0]), RGB(255, 0, 0));
            EXPECT_EQ(page.At(logo.m_nNodeX[1], logo.m_nNodeY[1]), kWhite);
        }
        // The bar between the white discs, at its middle.
        EXPECT_EQ(page.At((logo.m_nNodeX[1] + logo.m_nNodeX[2]) / 2, logo.m_nNodeY[1]), RGB(0, 0, 255));
        // The table box's divider at the disc's centre line, and no row text below the box.
        EXPECT_EQ(page.At(cx, T + (bottom - T) / 2), kBlack);
        int inked = 0;
        for (int y = bottom + 6; y < bottom + static_cast<int>(30 * s); y += 1)
            for (int x = static_cast<int>(40 * s); x < cx - 10; x += 2)
                inked += page.At(x, y) != kWhite;
        EXPECT_EQ(inked, 0);
        // ... but the nine rows are there, inside it.
        int rowInk = 0;
        for (int y = static_cast<int>(T + 24 * s); y < bottom - 6; y += 1)
            rowInk += page.At(static_cast<int>(50 * s), y) != kWhite;
        EXPECT_GT(rowInk, 0);
        EXPECT_TRUE(page.Finish());
    }
}

TEST_F(CSkyPrinterTest, HeliocentricPageScalesTheOrreryByZoomAndResolution)
{
    CSkyState& sky = g_SkyState;
    sky.m_dRadius[4] = 1.5; // Mars straight up from the Sun
    sky.m_dEclLon[4] = 0;
    sky.m_dRadius[8] = 30; // Neptune does not fit at this zoom
    sky.m_dEclLon[8] = 90;
    CPdfPage page(Path("helio.pdf"), 300, DMORIENT_PORTRAIT);
    ASSERT_TRUE(page.ok);
    CSkyPrinter().PrintHeliocentric(&page.dc, nullptr, CSkyState(sky), 50);
    EXPECT_LT(page.Width(), page.Height());
    const double s = 300 / 96.0;
    const int W = static_cast<int>(page.dc.GetDeviceCaps(HORZSIZE) * 300 / 25.4);
    const int A = static_cast<int>(W - 60 * s);
    const int C = A / 2;
    const int sunX = static_cast<int>(40 * s) + C, sunY = static_cast<int>(80 * s) + C;
    const int z = 300 * 50 * 6 / 600; // 150 pixels per astronomical unit
    CAstroEngine engine;
    EXPECT_EQ(page.At(sunX, sunY), engine.GetBodyColor(0));
    int mx = 0, my = 0;
    engine.ProjectHeliocentric(0, 1.5, z, &mx, &my);
    EXPECT_NEAR(my, -225, 1);
    EXPECT_EQ(page.At(sunX + mx, sunY + my), engine.GetBodyColor(4));
    // Mars's circle of radius 225 passes through the point left of the Sun.
    EXPECT_EQ(page.At(sunX - 225, sunY), RGB(64, 64, 64));
    EXPECT_TRUE(page.Finish());
}

TEST_F(CSkyPrinterTest, PrintedPdfRendersBackToAPage)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    {
        CPdfPage page(Path("back.pdf"), 96, DMORIENT_PORTRAIT);
        ASSERT_TRUE(page.ok);
        CSkyPrinter().PrintHeliocentric(&page.dc, nullptr, CSkyState(g_SkyState), 50);
        ASSERT_TRUE(page.Finish());
    }
    QProcess p;
    p.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("24"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), Path("back.pdf"), Path("back")});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    QImage image(Path("back.png"));
    ASSERT_FALSE(image.isNull());
    // A4 portrait at 24 dpi, and something dark on it.
    EXPECT_NEAR(image.width(), 198, 2);
    EXPECT_NEAR(image.height(), 281, 2);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 50);
}

TEST_F(CSkyPrinterTest, GeocentricZodiacDegreesKeepTheirSecondMark)
{
    // Mars (table row 3) at 5.5 h stands 22.5 degrees into its sign; the degree sign takes two
    // bytes of the text, and the cell must still end with the second mark.
    g_SkyState.m_dRA[4] = 5.5;
    CPdfPage page(Path("zodiac.pdf"), 96, DMORIENT_LANDSCAPE);
    ASSERT_TRUE(page.ok);
    CSkyPrinter().PrintGeocentric(&page.dc, nullptr, CSkyState(g_SkyState));
    const int H = static_cast<int>(page.dc.GetDeviceCaps(VERTSIZE) * 96 / 25.4);
    const int W = static_cast<int>(page.dc.GetDeviceCaps(HORZSIZE) * 96 / 25.4);
    int x = 0, yB = 0;
    CAstroEngine().ProjectGeocentric(0, -45, &x, &yB, W - 60, static_cast<int>(H / 1.5), 1);
    const int rowTop = yB + 15 + 80 + 3 * 15 + 23;
    const int left = 40 + 520;
    CPageTools tools(&page.dc);
    page.dc.SelectObject(tools.MakeFont("SansSerif", 16, 700));
    const int withoutMark = page.dc.GetTextExtent("22\xC2\xB0 30' 00.0").cx;
    const CSize whole = page.dc.GetTextExtent("22\xC2\xB0 30' 00.0\"");
    auto ink = [&](int from, int to) {
        int n = 0;
        for (int y = rowTop; y < rowTop + whole.cy; ++y)
            for (int px = from; px < to; ++px)
                n += page.At(px, y) != kWhite;
        return n;
    };
    EXPECT_GT(ink(left, left + withoutMark), 0);
    EXPECT_GT(ink(left + withoutMark, left + whole.cx), 0);
}

TEST_F(CSkyPrinterTest, FooterTextsStayInsideTheBoxAtEveryResolution)
{
    struct Case {
        const char* name;
        int dpi;
        bool helio;
    };
    const Case cases[] = {
        {"horizontal, 96 dpi", 96, false},
        {"horizontal, 600 dpi", 600, false},
        {"heliocentric, 96 dpi", 96, true},
        {"heliocentric, 600 dpi", 600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPdfPage page(Path("footer.pdf"), c.dpi, DMORIENT_PORTRAIT);
        ASSERT_TRUE(page.ok);
        if (c.helio)
            CSkyPrinter().PrintHeliocentric(&page.dc, nullptr, CSkyState(g_SkyState), 50);
        else
            CSkyPrinter().PrintHorizontal(&page.dc, nullptr, CSkyState(g_SkyState));
        // The box's right line, 8 pixels wide, centred on 740 s; it runs from T to T + 178 s.
        const double s = c.dpi / 96.0;
        const int right = static_cast<int>(740 * s);
        // The longest black run down that column (the chart's rim crosses it too).
        int top = -1, bottom = -1;
        for (int y = page.Height() / 2, runTop = -1; y < page.Height(); ++y) {
            if (page.At(right, y) != kBlack) {
                runTop = -1;
                continue;
            }
            runTop = runTop < 0 ? y : runTop;
            if (y - runTop > bottom - top) {
                top = runTop;
                bottom = y;
            }
        }
        ASSERT_GT(bottom - top, static_cast<int>(170 * s));
        // Nothing but white in a gap of 2 s before the line, and nothing crosses it.
        int touching = 0, beyond = 0;
        for (int y = top + 9; y <= bottom - 9; ++y) { // below and above the 8-pixel lines
            for (int x = right - 4 - static_cast<int>(2 * s); x < right - 4; ++x)
                touching += page.At(x, y) != kWhite;
            for (int x = right + 5; x < std::min(page.Width(), right + 5 + static_cast<int>(40 * s)); ++x)
                beyond += page.At(x, y) != kWhite;
        }
        EXPECT_EQ(touching, 0);
        EXPECT_EQ(beyond, 0);
    }
}

TEST_F(CSkyPrinterTest, GeocentricTableBoxClosesOnThePage)
{
    for (int dpi : {96, 600}) {
        SCOPED_TRACE(dpi);
        CPdfPage page(Path("geobox.pdf"), dpi, DMORIENT_LANDSCAPE);
        ASSERT_TRUE(page.ok);
        CSkyPrinter().PrintGeocentric(&page.dc, nullptr, CSkyState(g_SkyState));
        // Left of the first column, in the page's last quarter: the chart frame's foot, the table's
        // top line and its foot line, all 6 pixels thick, on the page.
        const int x = static_cast<int>(45 * dpi / 96.0);
        int lines = 0, run = 0;
        for (int y = page.Height() * 3 / 4; y < page.Height(); ++y) {
            run = page.At(x, y) == kBlack ? run + 1 : 0;
            lines += run == 5 ? 1 : 0;
        }
        EXPECT_EQ(lines, 3);
    }
}

namespace {

constexpr COLORREF kLabelInk = RGB(32, 32, 32);

int Count(const CPdfPage& page, const CRect& box, COLORREF colour)
{
    int n = 0;
    for (int y = std::max(0, static_cast<int>(box.top)); y < std::min(page.Height(), static_cast<int>(box.bottom)); ++y)
        for (int x = std::max(0, static_cast<int>(box.left)); x < std::min(page.Width(), static_cast<int>(box.right));
             ++x)
            n += page.At(x, y) == colour ? 1 : 0;
    return n;
}

// The body names a page prints, each measured alone: the ink a whole, uncovered name leaves.
int InkOfNames(const QString& path, int dpi, short orientation, const char* face, std::initializer_list<int> bodies)
{
    CPdfPage page(path, dpi, orientation);
    EXPECT_TRUE(page.ok);
    CPageTools tools(&page.dc);
    page.dc.SelectObject(tools.MakeFont(face, 16, 700));
    page.dc.SetTextColor(kLabelInk);
    int ink = 0;
    for (int b : bodies) {
        const CString& name = g_SkyState.m_strBodyName[b];
        page.dc.TextOut(10, 10, name);
        const CSize size = page.dc.GetTextExtent(name);
        ink += Count(page, CRect(CPoint(10, 10), size), kLabelInk);
        page.dc.FillSolidRect(0, 0, 20 + size.cx, 20 + size.cy, kWhite);
    }
    return ink;
}

// A disc that nothing covers shows its colour at its centre and half way to its rim all round.
void ExpectDiscUncovered(const CPdfPage& page, CPoint centre, int radius, COLORREF colour, const char* name)
{
    SCOPED_TRACE(name);
    const int h = radius / 2;
    for (const CPoint& d : {CPoint(0, 0), CPoint(h, 0), CPoint(-h, 0), CPoint(0, h), CPoint(0, -h)})
        EXPECT_EQ(page.At(centre.x + d.x, centre.y + d.y), colour) << d.x << "," << d.y;
}

void NameBodies()
{
    const char* names[kBodyCount] = {"Sun",    "Mercury", "Venus",   "Earth", "Mars", "Jupiter",
                                     "Saturn", "Uranus",  "Neptune", "Pluto", "Moon"};
    for (int b = 0; b < kBodyCount; ++b)
        g_SkyState.m_strBodyName[b] = names[b];
}

} // namespace

// The bodies of a December night, with Saturn and Neptune close to the chart's 0 h edge and
// Mercury beside the Sun: every name prints whole and uncovered, inside the page and the chart,
// and no name covers a body; the hour labels end inside the page.
TEST_F(CSkyPrinterTest, GeocentricNamesStayWholeAndApart)
{
    NameBodies();
    struct Place {
        int body;
        double ra, dec;
    };
    const Place places[] = {{0, 17.525, -23.27}, {1, 16.84, -22.64}, {2, 14.46, -11.55},
                            {4, 10.627, 11.62},  {5, 9.968, 13.32},  {6, 0.5597, 0.84},
                            {7, 4.064, 20.59},   {8, 0.1355, -0.63}, {10, 22.3, -9.44}};
    for (const Place& p : places) {
        g_SkyState.m_dRA[p.body] = p.ra;
        g_SkyState.m_dDec[p.body] = p.dec;
    }
    for (int dpi : {100, 300}) {
        SCOPED_TRACE(dpi);
        CPdfPage page(Path("geonames.pdf"), dpi, DMORIENT_LANDSCAPE);
        ASSERT_TRUE(page.ok);
        CSkyPrinter().PrintGeocentric(&page.dc, nullptr, CSkyState(g_SkyState));
        const double s = dpi / 96.0;
        const CPoint topLeft = GeoPoint(page, 24, 45), bottomRight = GeoPoint(page, 0, -45);
        const CRect chart(topLeft, bottomRight);
        EXPECT_EQ(Count(page, CRect(0, 0, page.Width(), page.Height()), kLabelInk),
                  InkOfNames(Path("alone.pdf"), dpi, DMORIENT_LANDSCAPE, "SansSerif", {0, 1, 2, 4, 5, 6, 7, 8, 10}))
            << "a name is cut or covered";
        // ... and none of it outside the chart's frame.
        EXPECT_EQ(Count(page, CRect(chart.right + 4, 0, page.Width(), page.Height()), kLabelInk), 0);
        CAstroEngine engine;
        for (const Place& p : places) {
            const int r = static_cast<int>((p.body == 0 ? 6 : 4) * s);
            ExpectDiscUncovered(page, GeoPoint(page, p.ra, p.dec), r, engine.GetBodyColor(p.body),
                                g_SkyState.m_strBodyName[p.body]);
        }
        // The hour labels above the chart end before the page's right edge.
        EXPECT_EQ(Count(page, CRect(page.Width() - 2, 0, page.Width(), chart.top), RGB(64, 64, 64)), 0);
        EXPECT_GT(Count(page, CRect(chart.right - static_cast<int>(30 * s), 0, page.Width(), chart.top),
                        RGB(64, 64, 64)),
                  0);
    }
}

// Saturn and Neptune a degree apart, Mars beside Jupiter: each name prints whole, and none covers
// another body.
TEST_F(CSkyPrinterTest, HorizontalNamesStayWholeAndApart)
{
    NameBodies();
    struct Place {
        int body;
        double az, alt;
    };
    const Place places[] = {{6, 100.0, 30.0}, {8, 99.0, 29.0}, {4, 300.6, 53.5}, {5, 311.5, 61.3}, {7, 95.6, 60.0}};
    for (const Place& p : places) {
        g_SkyState.m_dAzimuth[p.body] = p.az;
        g_SkyState.m_dAltitude[p.body] = p.alt;
    }
    for (int dpi : {100, 300}) {
        SCOPED_TRACE(dpi);
        CPdfPage page(Path("horinames.pdf"), dpi, DMORIENT_PORTRAIT);
        ASSERT_TRUE(page.ok);
        CSkyPrinter().PrintHorizontal(&page.dc, nullptr, CSkyState(g_SkyState));
        const double s = dpi / 96.0;
        const double W = page.dc.GetDeviceCaps(HORZSIZE) / 25.4 * dpi;
        const int cx = static_cast<int>(W / 2);
        const int cy = static_cast<int>(W / 2 + 0.4 * dpi);
        const int R = static_cast<int>(page.dc.GetDeviceCaps(HORZSIZE) / 25.4 * dpi / 2 - 15 * s);
        EXPECT_EQ(Count(page, CRect(0, 0, page.Width(), cy + R), kLabelInk),
                  InkOfNames(Path("alone.pdf"), dpi, DMORIENT_PORTRAIT, "Arial", {4, 5, 6, 7, 8}))
            << "a name is cut or covered";
        CAstroEngine engine;
        for (const Place& p : places) {
            int x = 0, y = 0;
            engine.ProjectHorizontal(cx, cy, R, p.az, p.alt, &x, &y, 1);
            ExpectDiscUncovered(page, CPoint(x, y), static_cast<int>(4 * s), engine.GetBodyColor(p.body),
                                g_SkyState.m_strBodyName[p.body]);
        }
    }
}

// At a large zoom the Sun carries its name: Mercury just right of the Sun lies where that name
// goes, and Venus's name would cover the Sun. Both discs and all names print whole.
TEST_F(CSkyPrinterTest, HeliocentricNamesCoverNeitherTheSunNorAPlanet)
{
    NameBodies();
    CSkyState& sky = g_SkyState;
    sky.m_dRadius[1] = 0.4; // Mercury right of the Sun
    sky.m_dEclLon[1] = 270;
    sky.m_dRadius[2] = 0.2; // Venus left of it
    sky.m_dEclLon[2] = 90;
    sky.m_dRadius[3] = 1.0; // the Earth below it
    sky.m_dEclLon[3] = 180;
    constexpr int kDpi = 300;
    constexpr int kZoom = 100; // 300 device pixels per astronomical unit: the Sun is named
    CPdfPage page(Path("helionames.pdf"), kDpi, DMORIENT_PORTRAIT);
    ASSERT_TRUE(page.ok);
    CSkyPrinter().PrintHeliocentric(&page.dc, nullptr, CSkyState(sky), kZoom);
    const double s = kDpi / 96.0;
    const int W = static_cast<int>(page.dc.GetDeviceCaps(HORZSIZE) * kDpi / 25.4);
    const int C = static_cast<int>(W - 60 * s) / 2;
    const CPoint sun(static_cast<int>(40 * s) + C, static_cast<int>(80 * s) + C);
    const int z = kDpi * kZoom * 6 / 600;
    EXPECT_EQ(Count(page, CRect(sun.x - C, sun.y - C, sun.x + C, sun.y + C), kLabelInk),
              InkOfNames(Path("alone.pdf"), kDpi, DMORIENT_PORTRAIT, "SansSerif", {0, 1, 2, 3}))
        << "a name is cut or covered";
    CAstroEngine engine;
    ExpectDiscUncovered(page, sun, static_cast<int>(9 * s), engine.GetBodyColor(0), "Sun");
    for (int i = 1; i <= 3; ++i) {
        int x = 0, y = 0;
        engine.ProjectHeliocentric(sky.m_dEclLon[i], sky.m_dRadius[i], z, &x, &y);
        ExpectDiscUncovered(page, CPoint(sun.x + x, sun.y + y), static_cast<int>(4 * s), engine.GetBodyColor(i),
                            sky.m_strBodyName[i]);
    }
}

namespace {

// A moment when planets crowd on a page, seen from Thousand Oaks (California).
struct Crowd {
    const char* name;
    int year, month, day, hour, minute;
    char page; // 'o' horizontal, 'g' geocentric, 'h' heliocentric
};

void ComputeSkyAt(const Crowd& c)
{
    CSkyState& sky = g_SkyState;
    sky.m_nYear = c.year;
    sky.m_nMonth = c.month;
    sky.m_nDay = c.day;
    sky.m_nHour = c.hour;
    sky.m_nMinute = c.minute;
    sky.m_dSecond = 0;
    sky.m_dLongitude = 118.8238552;
    sky.m_dLatitude = 34.2138782;
    sky.m_dTimeZone = -8;
    sky.m_nDlsId = 500;
    CAstroEngine().ComputeAll(sky);
    NameBodies();
}

// Prints one page: 'o' horizontal, 'g' geocentric, 'h' heliocentric at the zoom.
void PrintPage(CSkyPrinter& printer, CPdfPage& pdf, char page, int zoom = 50)
{
    if (page == 'h')
        printer.PrintHeliocentric(&pdf.dc, nullptr, CSkyState(g_SkyState), zoom);
    else if (page == 'g')
        printer.PrintGeocentric(&pdf.dc, nullptr, CSkyState(g_SkyState));
    else
        printer.PrintHorizontal(&pdf.dc, nullptr, CSkyState(g_SkyState));
}

// How many pixels of the box differ between two pages.
int Differing(const CPdfPage& a, const CPdfPage& b, const CRect& box)
{
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            n += a.At(x, y) != b.At(x, y);
    return n;
}

// Each name's own disc is the nearest of all discs to it (nearest from the name's box to a
// disc's edge); no name covers a disc, another name or a word of the chart; every name lies
// inside the page.
void ExpectNamesBesideTheirBodies(const CSkyPrinter& printer, const CPdfPage& page, int gap)
{
    EXPECT_FALSE(printer.m_Names.empty());
    for (size_t i = 0; i < printer.m_Names.size(); ++i) {
        const CPageLabels::Name& name = printer.m_Names[i];
        SCOPED_TRACE(name.text);
        EXPECT_TRUE(CPageLabels::OwnDiscNearest(name.box, name.disc, printer.m_Discs))
            << "own disc " << CPageLabels::Distance(name.box, name.disc) << " px away";
        for (const CRect& disc : printer.m_Discs)
            EXPECT_GE(CPageLabels::Distance(name.box, disc), gap);
        CRect common;
        for (const CRect& word : printer.m_Words)
            EXPECT_FALSE(common.IntersectRect(&name.box, &word)) << "covers a word of the chart";
        for (size_t j = i + 1; j < printer.m_Names.size(); ++j)
            EXPECT_FALSE(common.IntersectRect(&name.box, &printer.m_Names[j].box)) << printer.m_Names[j].text;
        EXPECT_GE(name.box.left, 0);
        EXPECT_GE(name.box.top, 0);
        EXPECT_LE(name.box.right, page.Width());
        EXPECT_LE(name.box.bottom, page.Height());
    }
}

} // namespace

// The moments of crowded planets, on each page at several resolutions and, on the heliocentric
// page, at the zooms that "Farther" and "Closer" give from 50.
TEST_F(CSkyPrinterTest, CrowdedNamesStandBesideTheirOwnBodies)
{
    const Crowd crowds[] = {
        {"Mercury to Mars beside the Sun", 2020, 7, 14, 22, 0, 'h'},
        {"Mercury and Venus either side of the Sun", 2020, 12, 21, 17, 30, 'h'},
        {"Venus passing the Earth", 2025, 3, 27, 12, 0, 'h'},
        {"Mars, Venus and the Earth in a row", 2022, 4, 3, 12, 0, 'h'},
        {"Venus over Jupiter, Saturn beside them", 2021, 2, 11, 12, 0, 'g'},
        {"Jupiter and Saturn in conjunction", 2020, 12, 21, 17, 30, 'g'},
        {"Mars, Venus and Saturn in the morning", 2022, 4, 3, 12, 0, 'g'},
        {"Mercury, Venus and Mars by the Sun", 2026, 1, 18, 12, 0, 'g'},
        {"Uranus by the word East", 2021, 2, 11, 12, 0, 'o'},
        {"Jupiter and Saturn in conjunction at dusk", 2020, 12, 21, 17, 30, 'o'},
        {"Mars, Venus and Saturn before dawn", 2022, 4, 3, 5, 0, 'o'},
        {"Mercury, Venus and Mars by the Sun", 2026, 1, 18, 12, 0, 'o'},
    };
    struct Print {
        int dpi, zoom;
    };
    // A PDF writer's page has 1200 dpi: its layout at zoom z is the 600 dpi layout at zoom 2z, so
    // 100, 88 and 76 stand for the start (50), Farther once (44) and Farther twice (38) there.
    const Print helioPrints[] = {{600, 38}, {600, 44},  {600, 50},  {600, 63}, {600, 76},
                                 {600, 88}, {600, 100}, {600, 250}, {100, 250}};
    const Print chartPrints[] = {{100, 0}, {300, 0}, {600, 0}};
    for (const Crowd& c : crowds) {
        SCOPED_TRACE(c.name);
        ComputeSkyAt(c);
        for (const Print& p :
             c.page == 'h' ? std::span<const Print>(helioPrints) : std::span<const Print>(chartPrints)) {
            SCOPED_TRACE(testing::Message() << p.dpi << " dpi, zoom " << p.zoom);
            CPdfPage page(Path("crowd.pdf"), p.dpi, c.page == 'g' ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
            ASSERT_TRUE(page.ok);
            CSkyPrinter printer;
            PrintPage(printer, page, c.page, p.zoom);
            ExpectNamesBesideTheirBodies(printer, page, static_cast<int>(2 * p.dpi / 96.0));
        }
    }
}

// The compass words and the altitude numbers of the horizontal chart print as they would on a
// sky without bodies: no name covers any of them.
TEST_F(CSkyPrinterTest, HorizontalNamesLeaveTheChartsWordsWhole)
{
    const Crowd crowds[] = {
        {"Uranus by the word East", 2021, 2, 11, 12, 0, 'o'},
        {"Mars, Venus and Saturn before dawn", 2022, 4, 3, 5, 0, 'o'},
        {"Mercury, Venus and Mars by the Sun", 2026, 1, 18, 12, 0, 'o'},
    };
    for (const Crowd& c : crowds) {
        SCOPED_TRACE(c.name);
        ComputeSkyAt(c);
        CSkyState empty(g_SkyState);
        for (double& alt : empty.m_dAltitude)
            alt = -30;
        for (int dpi : {100, 300}) {
            SCOPED_TRACE(dpi);
            CPdfPage crowded(Path("crowded.pdf"), dpi, DMORIENT_PORTRAIT);
            CPdfPage bare(Path("bare.pdf"), dpi, DMORIENT_PORTRAIT);
            ASSERT_TRUE(crowded.ok && bare.ok);
            CSkyPrinter().PrintHorizontal(&crowded.dc, nullptr, CSkyState(g_SkyState));
            CSkyPrinter().PrintHorizontal(&bare.dc, nullptr, CSkyState(empty));
            const double s = dpi / 96.0;
            const double W = bare.dc.GetDeviceCaps(HORZSIZE) / 25.4 * dpi;
            const int cx = static_cast<int>(W / 2);
            const int cy = static_cast<int>(W / 2 + 0.4 * dpi);
            const int R = static_cast<int>(bare.dc.GetDeviceCaps(HORZSIZE) / 25.4 * dpi / 2 - 15 * s);
            const int h = R / 2;
            struct Word {
                const char* text;
                double x, y;
            };
            const Word words[] = {{" 90 ", cx - 12 * s, cy - 8 * s},      {" 45 ", cx - h - 12 * s, cy - 8 * s},
                                  {" 45 ", cx + h - 12 * s, cy - 8 * s},  {"West", cx - R + 10 * s, cy - 18 * s},
                                  {"East", cx + R - 45 * s, cy - 18 * s}, {"North", cx - 18 * s, cy - R + 5 * s},
                                  {"South", cx - 18 * s, cy + R - 22 * s}};
            CPageTools tools(&bare.dc);
            bare.dc.SelectObject(tools.MakeFont("Arial", 16, 700));
            for (const Word& w : words) {
                SCOPED_TRACE(w.text);
                const CRect box(CPoint(static_cast<int>(w.x), static_cast<int>(w.y)), bare.dc.GetTextExtent(w.text));
                EXPECT_EQ(Differing(crowded, bare, box), 0);
            }
        }
    }
}

// A long place name leaves the header's date and time as a short one does, and all of the page
// below the header; nothing of it reaches the page's right edge.
TEST_F(CSkyPrinterTest, TitlesStayInsideThePageAndApartFromTheDate)
{
    const char* places[] = {"Thousand Oaks, California, USA", "San Francisco de Campeche, Campeche, Mexico",
                            "Llanfairpwllgwyngyll, Isle of Anglesey, Wales, United Kingdom",
                            "Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch, Isle of Anglesey, Wales, "
                            "United Kingdom of Great Britain and Northern Ireland"};
    for (const char page : {'o', 'g', 'h'}) {
        SCOPED_TRACE(page);
        for (const char* place : places) {
            SCOPED_TRACE(place);
            constexpr int kDpi = 100;
            const double s = kDpi / 96.0;
            auto print = [&](const char* name, const char* file) {
                auto pdf = std::make_unique<CPdfPage>(Path(file), kDpi,
                                                      page == 'g' ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
                g_SkyState.m_strLocName[0] = name;
                CSkyPrinter printer;
                PrintPage(printer, *pdf, page);
                return pdf;
            };
            const auto named = print(place, "named.pdf");
            const auto bare = print("", "bare.pdf");
            ASSERT_TRUE(named->ok && bare->ok);
            auto differing = [&](const CRect& box) { return Differing(*named, *bare, box); };
            // The header's band: above the disc, the hour labels or the orrery.
            const int W = named->Width();
            const double printable = named->dc.GetDeviceCaps(HORZSIZE) / 25.4 * kDpi;
            const int band = page == 'o' ? static_cast<int>(printable / 2 + 0.4 * kDpi) -
                                               static_cast<int>(printable / 2 - 15 * s) - 2
                             : page == 'g' ? static_cast<int>(80 * s - 18 * s) - 2
                                           : static_cast<int>(80 * s) - 2;
            EXPECT_EQ(differing(CRect(0, band, W, named->Height())), 0) << "below the header";
            // The date and time, and the words before the place, as with no place at all.
            CPageTools tools(&bare->dc);
            bare->dc.SelectObject(tools.MakeFont("Times New Roman", 28, page == 'h' ? 0 : 600));
            CAstroEngine engine;
            const CString moment = engine.FormatDateTime(g_SkyState.m_nNormYear, g_SkyState.m_nNormMonth,
                                                         g_SkyState.m_nNormDay, g_SkyState.m_nNormHour,
                                                         g_SkyState.m_nNormMinute, 0, 1, g_SkyState.m_nDst);
            if (page == 'o') {
                const CRect date(CPoint(static_cast<int>(450 * s), static_cast<int>(26 * s)),
                                 bare->dc.GetTextExtent(moment));
                EXPECT_EQ(differing(date), 0) << "the date";
                EXPECT_EQ(differing(CRect(date.left - static_cast<int>(6 * s), 0, date.left, band)), 0)
                    << "the gap before the date";
            } else {
                const CString lead = page == 'g' ? "Geocentric view for " + moment + " (Localtime in"
                                                 : "Heliocentric view for " + moment;
                const int x0 = static_cast<int>(40 * s);
                EXPECT_EQ(differing(CRect(CPoint(x0, static_cast<int>(20 * s)), bare->dc.GetTextExtent(lead))), 0)
                    << "the date";
            }
            int atEdge = 0;
            for (int y = 0; y < band; ++y)
                for (int x = W - static_cast<int>(2 * s); x < W; ++x)
                    atEdge += named->At(x, y) != kWhite;
            EXPECT_EQ(atEdge, 0) << "the title reaches the page's edge";
        }
    }
}
