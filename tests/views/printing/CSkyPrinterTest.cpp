// The printed pages of the three modes, printed to PDF and checked by their pixels.

#include "SkyPrinterFixture.h"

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
#include <memory>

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
