// Where the printed pages put the names of their bodies, printed to PDF and checked by their
// pixels and by the places the printer kept.

#include "SkyPrinterFixture.h"

#include "astro/CAstroEngine.h"
#include "views/printing/CSkyPrinter.h"

#include <cmath>
#include <span>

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

namespace {

// A moment of a crowded page, seen from one of the first-run places.
struct Moment {
    const char* name;
    double longitude, latitude, timeZone;
    int dlsId;
    int year, month, day, hour;
    char page; // 'o' horizontal, 'g' geocentric, 'h' heliocentric
    int dpi, zoom;
};

void ComputeSkyAt(const Moment& m)
{
    SetSkyMoment(g_SkyState, m.longitude, m.latitude, m.timeZone, m.dlsId, m.year, m.month, m.day, m.hour);
    CAstroEngine().ComputeAll(g_SkyState);
    NameBodies();
}

// Printed, each name is whole (no other name covers it) and none of the names' ink lies on a
// body's disc; and the places the printer kept follow the rules for names.
void ExpectNamesWholeAndOffTheDiscs(const Moment& m, const QString& dir)
{
    ComputeSkyAt(m);
    const short orientation = m.page == 'g' ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    CPdfPage page(dir + "/crowded.pdf", m.dpi, orientation);
    ASSERT_TRUE(page.ok);
    CSkyPrinter printer;
    PrintPage(printer, page, m.page, m.zoom);
    ExpectNamesBesideTheirBodies(printer, page, static_cast<int>(2 * m.dpi / 96.0));
    std::vector<CString> texts;
    CRect inked = printer.m_Names.empty() ? CRect() : printer.m_Names.front().box;
    for (const CPageLabels::Name& name : printer.m_Names) {
        texts.push_back(name.text);
        inked |= name.box;
    }
    EXPECT_EQ(Count(page, inked, kLabelInk),
              InkOfNames(dir + "/alone.pdf", m.dpi, orientation, m.page == 'o' ? "Arial" : "SansSerif", texts))
        << "a name is cut or covered";
    for (const CRect& disc : printer.m_Discs) {
        const CPoint c = disc.CenterPoint();
        const int r = disc.Width() / 2;
        int ink = 0;
        for (int y = c.y - r; y <= c.y + r; ++y)
            for (int x = c.x - r; x <= c.x + r; ++x)
                ink += std::hypot(x - c.x, y - c.y) < r && page.At(x, y) == kLabelInk ? 1 : 0;
        EXPECT_EQ(ink, 0) << "a name over the disc at " << c.x << "," << c.y;
    }
}

} // namespace

// Noon of 5 February 1962 at Thousand Oaks: the Sun, the Moon and five planets within a few hours
// of right ascension, Jupiter beside the Sun. "Jupiter" and "Sun" once printed over each other.
TEST_F(CSkyPrinterTest, GeocentricNamesOfFebruary1962StandApart)
{
    for (int dpi : {300, 600}) {
        SCOPED_TRACE(dpi);
        ExpectNamesWholeAndOffTheDiscs({"1962-02-05 noon", 118.8238552, 34.2138782, -8, 500, 1962, 2, 5, 12, 'g', dpi,
                                        0},
                                       m_Dir.path());
    }
}

// The most crowded pages that the sweep of 1950-2050 finds: the geocentric pages where names were
// printed over names and discs most often before, the horizontal and heliocentric pages with the
// most names on lines now (the heliocentric zoom doubled: a 1200 dpi page's layout at 600 dpi).
TEST_F(CSkyPrinterTest, NamesOfTheMostCrowdedPagesPrintWholeAndOffTheDiscs)
{
    const Moment moments[] = {
        {"2010-03-14 noon, geocentric", 118.8238552, 34.2138782, -8, 500, 2010, 3, 14, 12, 'g', 300, 0},
        {"1983-12-04 noon, geocentric", 118.8238552, 34.2138782, -8, 500, 1983, 12, 4, 12, 'g', 300, 0},
        {"1988-12-16 noon, horizontal", 118.8238552, 34.2138782, -8, 500, 1988, 12, 16, 12, 'o', 300, 0},
        {"1967-07-10 noon, heliocentric", 118.8238552, 34.2138782, -8, 500, 1967, 7, 10, 12, 'h', 600, 62},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        ExpectNamesWholeAndOffTheDiscs(m, m_Dir.path());
    }
}
