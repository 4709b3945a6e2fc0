// Where the printed pages put their names over a hundred years of skies: every third day of 1950
// to 2050 at two times of day, for each place of the first-run location lists, on the horizontal
// and geocentric pages and on the heliocentric page at every zoom that Closer, Farther and the
// demonstrations reach. Only the names are placed, as the pages ask for them; nothing is drawn.

#include "NameRules.h"
#include "PrintTestSupport.h"
#include "SkyMoment.h"

#include "astro/CAstroEngine.h"
#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "views/heliocentric/CHelioNavigation.h"
#include "views/printing/CPageLabels.h"
#include "views/printing/CSkyPrinter.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The places of the first-run location lists (each once); `ownClock` marks the first place of
// each time zone and daylight-saving rule, whose clock no place before it shares.
struct Place {
    const char* name;
    double longitude, latitude, timeZone;
    int dlsId;
    bool ownClock;
};
constexpr Place kPlaces[] = {
    {"Thousand Oaks", 118.8238552, 34.2138782, -8, 500, true},
    {"Sherbrooke", 71.902, 45.405, -5, 40, true},
    {"Toronto", 79.0, 43.657, -5, 40, false},
    {"Quebec", 71.0, 46.0, -5, 40, false},
    {"Vancouver", 123.141, 49.291, -8, 40, true},
    {"Las Vegas", 115.15, 36.2, -8, 500, false},
    {"Boulder", 105.2, 40.06, -7, 500, true},
    {"New York", 74.006, 40.714, -5, 500, true},
    {"Berlin", -13.4, 52.517, 1, 86, true},
    {"Zurich", -8.5, 47.32, 1, 215, true},
    {"Muenchen", -11.583, 48.15, 1, 86, false},
    {"Wien", -16.37, 48.22, 1, 13, true},
    {"London", 6.0, 51.5, 0, 234, true},
};
// Two times of day, a night and a noon, local time.
constexpr int kHours[] = {0, 12};
constexpr int kStepDays = 3;
// A PDF page has 1200 dpi, a printer mostly 300 or 600: the layout follows the resolution.
constexpr int kDpi = 1200;

enum class Page { Horizontal, Geocentric, Heliocentric };

// Every zoom the heliocentric pane reaches: from the start (50) and the two demonstrations (240,
// 11), Closer and Farther as often as they change it.
std::vector<int> HelioZooms()
{
    std::set<int> zooms{50, 240, 11};
    std::vector<int> open(zooms.begin(), zooms.end());
    while (!open.empty()) {
        const int zoom = open.back();
        open.pop_back();
        for (bool closer : {true, false}) {
            const int next = CHelioNavigation::NextZoom(zoom, closer);
            if (zooms.insert(next).second)
                open.push_back(next);
        }
    }
    return {zooms.begin(), zooms.end()};
}

class Sweep {
public:
    // A PDF printer's context, for its measures and fonts; no page is started, as nothing is
    // drawn.
    explicit Sweep(Page page) : m_Page(page)
    {
        DEVMODE dm{};
        dm.dmFields = DM_ORIENTATION | DM_PRINTQUALITY | DM_PAPERSIZE;
        dm.dmOrientation = page == Page::Geocentric ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        dm.dmPrintQuality = kDpi;
        dm.dmPaperSize = DMPAPER_A4;
        m_bOk = m_Dc.CreateDC(nullptr, nullptr, m_Dir.filePath("sweep.pdf").toUtf8().constData(), &dm) != FALSE;
    }
    ~Sweep() { m_Dc.DeleteDC(); }
    Sweep(const Sweep&) = delete;
    Sweep& operator=(const Sweep&) = delete;

    // Places the names of every moment; returns the moments that break a rule, at most a few.
    void Run()
    {
        using namespace std::chrono;
        const std::vector<int> zooms = m_Page == Page::Heliocentric ? HelioZooms() : std::vector<int>{0};
        // Each moment takes every n-th place (of those whose clock differs, for the geocentric
        // page) and every n-th heliocentric zoom in turn, so that each meets the sky every few
        // weeks within the time of a test; with KP_FULL_NAME_SWEEP set, every moment takes all.
        const bool full = std::getenv("KP_FULL_NAME_SWEEP") != nullptr;
        const size_t stride = full ? 1 : m_Page == Page::Horizontal ? 4 : m_Page == Page::Geocentric ? 3 : 24;
        size_t moment = 0;
        const sys_days last = year_month_day(2050y / 12 / 31);
        for (sys_days day = year_month_day(1950y / 1 / 1); day <= last; day += days(kStepDays)) {
            const year_month_day date(day);
            for (int hour : kHours) {
                ++moment;
                // The geocentric page differs from place to place only by the clock, the
                // heliocentric one hardly at all.
                size_t turn = 0;
                for (const Place& place : kPlaces) {
                    if ((m_Page == Page::Geocentric && !place.ownClock) ||
                        (m_Page == Page::Heliocentric && &place != &kPlaces[0]))
                        continue;
                    if (m_Page != Page::Heliocentric && (turn++ + moment) % stride != 0)
                        continue;
                    Compute(place, date, hour);
                    const size_t zoomStride = m_Page == Page::Heliocentric ? stride : 1;
                    for (size_t z = moment % zoomStride; z < zooms.size(); z += zoomStride)
                        Check(place, zooms[z]);
                }
            }
        }
    }

    bool m_bOk = false;
    std::vector<std::string> m_Faults;
    size_t m_nFaultyPages = 0;
    size_t m_nPages = 0;
    size_t m_nNames = 0;
    size_t m_nLeaders = 0;
    // The most crowded pages: most faults (100 each), then most names with a line.
    std::vector<std::pair<int, std::string>> m_Crowded;

private:
    void Compute(const Place& place, const std::chrono::year_month_day& date, int hour)
    {
        SetSkyMoment(m_Sky, place.longitude, place.latitude, place.timeZone, place.dlsId,
                     static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                     static_cast<int>(static_cast<unsigned>(date.day())), hour);
        const char* names[kBodyCount] = {"Sun",    "Mercury", "Venus",   "Earth", "Mars", "Jupiter",
                                         "Saturn", "Uranus",  "Neptune", "Pluto", "Moon"};
        for (int b = 0; b < kBodyCount; ++b)
            m_Sky.m_strBodyName[b] = names[b];
        m_Engine.ComputeAll(m_Sky);
    }

    void Check(const Place& place, int zoom)
    {
        CPageLabels labels = m_Page == Page::Horizontal   ? m_Printer.HorizontalLabels(&m_Dc, m_Sky)
                             : m_Page == Page::Geocentric ? m_Printer.GeocentricLabels(&m_Dc, m_Sky)
                                                          : m_Printer.HeliocentricLabels(&m_Dc, m_Sky, zoom);
        labels.PlaceNames();
        ++m_nPages;
        std::vector<CRect> words;
        for (const CPageLabels::Word& w : labels.m_Words)
            words.push_back(w.box);
        const std::vector<std::string> faults = NameFaults(labels.m_Names, labels.m_Discs, words, labels.m_rcBodyArea,
                                                           labels.m_nGap);
        int crowding = static_cast<int>(faults.size()) * 100;
        for (const CPageLabels::Name& n : labels.m_Names) {
            ++m_nNames;
            m_nLeaders += n.HasLeader() ? 1 : 0;
            crowding += n.HasLeader() ? 1 : 0;
        }
        if (faults.empty() && (crowding == 0 || (m_Crowded.size() == 5 && crowding <= m_Crowded.back().first)))
            return;
        std::ostringstream moment;
        moment << m_Sky.m_nYear << "-" << m_Sky.m_nMonth << "-" << m_Sky.m_nDay << " " << m_Sky.m_nHour << ":00 "
               << place.name;
        if (m_Page == Page::Heliocentric)
            moment << ", zoom " << zoom;
        if (!faults.empty()) {
            ++m_nFaultyPages;
            if (m_Faults.size() < 12) {
                m_Faults.push_back(moment.str());
                for (const std::string& f : faults)
                    m_Faults.back() += " [" + f + "]";
            }
        }
        m_Crowded.emplace_back(crowding, moment.str());
        std::ranges::sort(m_Crowded, std::greater<>());
        if (m_Crowded.size() > 5)
            m_Crowded.pop_back();
    }

    Page m_Page;
    QTemporaryDir m_Dir;
    CDC m_Dc;
    CSkyPrinter m_Printer;
    CAstroEngine m_Engine;
    CSkyState m_Sky;
};

void ExpectEveryPageKeepsTheRules(Page page)
{
    Sweep sweep(page);
    ASSERT_TRUE(sweep.m_bOk);
    const int eastWest = g_ProgramState.m_nEastWestSign;
    g_ProgramState.m_nEastWestSign = 1;
    sweep.Run();
    g_ProgramState.m_nEastWestSign = eastWest;
    std::ostringstream seen;
    seen << sweep.m_nPages << " pages, " << sweep.m_nNames << " names, " << sweep.m_nLeaders
         << " with a line; the most crowded:";
    for (const auto& [crowding, moment] : sweep.m_Crowded)
        seen << " " << moment << " (" << crowding << ")";
    testing::Test::RecordProperty("sweep", seen.str());
    std::cout << seen.str() << "\n";
    std::ostringstream faults;
    for (const std::string& f : sweep.m_Faults)
        faults << "\n  " << f;
    EXPECT_EQ(sweep.m_nFaultyPages, 0u) << "pages whose names break a rule, the first:" << faults.str();
}

} // namespace

TEST(CPageLabelsTest, HorizontalNamesKeepTheRulesFrom1950To2050) { ExpectEveryPageKeepsTheRules(Page::Horizontal); }

TEST(CPageLabelsTest, GeocentricNamesKeepTheRulesFrom1950To2050) { ExpectEveryPageKeepsTheRules(Page::Geocentric); }

TEST(CPageLabelsTest, HeliocentricNamesKeepTheRulesFrom1950To2050AtEveryZoom)
{
    ExpectEveryPageKeepsTheRules(Page::Heliocentric);
}
