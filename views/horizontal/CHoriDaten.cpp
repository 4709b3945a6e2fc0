#include "views/horizontal/CHoriDaten.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/gdi/CFont.h"
#include "platform/l10n/LaRuntime.h"
#include "views/common/COffscreenDC.h"
#include "views/horizontal/CHoriView.h"

#include <algorithm>
#include <cstring>
#include <vector>

IMPLEMENT_DYNCREATE(CHoriDaten, CView)

BEGIN_MESSAGE_MAP(CHoriDaten, CView)
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {

// Rows in table order: the Earth and Pluto have none.
constexpr int kRowBodies[] = {BODY_SUN,    BODY_MERCURY, BODY_VENUS,   BODY_MARS, BODY_JUPITER,
                              BODY_SATURN, BODY_URANUS,  BODY_NEPTUNE, BODY_MOON};

constexpr short kLanguagesWithSmallFont[] = {0x0419, 0x0405, 0x0401};

constexpr int kAzimuthX = 80;
constexpr int kAltitudeX = 168;
constexpr int kDistanceX = 250;
constexpr int kMargin = 2;              // pixels kept free before the pane's edge or the next column
constexpr int kSmallestFontHeight = 11; // below this the figures get hard to read

} // namespace

void CHoriDaten::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetBkColor(RGB(0, 0, 0));
    pDC->SetMapMode(MM_TEXT);
    CView::OnPrepareDC(pDC, pInfo);
}

BOOL CHoriDaten::OnEraseBkgnd(CDC*) { return FALSE; }

void CHoriDaten::OnSize(UINT, int cx, int cy)
{
    m_Surface.Fit(cx, cy);
    Default();
}

CFont& CHoriDaten::FontOfHeight(int height)
{
    CFont& font = m_Fonts[height];
    if (font.m_hObject == nullptr) {
        LOGFONT lf;
        std::memset(&lf, 0, sizeof(lf));
        lf.lfHeight = height;
        font.CreateFontIndirect(&lf);
    }
    return font;
}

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
    CRect client;
    GetClientRect(&client);

    const CSkyState& sky = g_SkyState;
    struct Row {
        int body;
        CString azimuth, altitude, distance;
    };
    std::vector<Row> rows;
    for (const int body : kRowBodies)
        rows.push_back({body, m_engine.FormatAngle(CHoriView::DisplayAzimuth(sky.m_dAzimuth[body]), 0),
                        m_engine.FormatAngle(sky.m_dAltitude[body], 1), DistanceText(body, sky.m_dDistance[body])});

    // Which value columns fit whole with a font: a column must end before the next one starts and
    // before the pane's edge. A number cut there would read as another number, so a column that
    // does not fit is left out rather than cut.
    struct Fit {
        bool azimuth = false, altitude = false, distance = false;
        int Count() const { return int(azimuth) + int(altitude) + int(distance); }
    };
    const int right = client.right - kMargin;
    // A distance that brings no blank of its own (the Moon's) stands two blanks after its row's
    // altitude, as the other rows' digits do (" %6.3f"), so that the two never read as one number.
    auto distanceX = [&](const Row& row) {
        if (row.distance.GetLength() > 0 && row.distance[0] == ' ')
            return kDistanceX;
        const int altitudeEnd = kAltitudeX + static_cast<int>(surface.GetTextExtent(row.altitude).cx);
        return std::max(kDistanceX, altitudeEnd + static_cast<int>(surface.GetTextExtent("  ").cx));
    };
    auto measure = [&](CFont& font) {
        CFont* pOld = surface.SelectObject(&font);
        auto widest = [&](CString Row::*field) {
            int w = 0;
            for (const Row& row : rows)
                w = std::max(w, static_cast<int>(surface.GetTextExtent(row.*field).cx));
            return w;
        };
        const int az = kAzimuthX + widest(&Row::azimuth);
        const int alt = kAltitudeX + widest(&Row::altitude);
        int dist = 0;
        for (const Row& row : rows)
            dist = std::max(dist, distanceX(row) + static_cast<int>(surface.GetTextExtent(row.distance).cx));
        surface.SelectObject(pOld);
        Fit fit;
        fit.azimuth = az <= right;
        fit.altitude = fit.azimuth && az + kMargin <= kAltitudeX && alt <= right;
        fit.distance = fit.altitude && alt + kMargin <= kDistanceX && dist <= right;
        return fit;
    };
    // The language's font, or in a narrow pane the largest smaller one that shows the most columns.
    const int languageHeight = FontHeight(g_ProgramState.m_nLanguage);
    int height = languageHeight;
    Fit shown;
    for (int h = languageHeight; h >= kSmallestFontHeight; --h) {
        const Fit fit = measure(FontOfHeight(h));
        if (fit.Count() > shown.Count() || h == languageHeight) {
            shown = fit;
            height = h;
        }
        if (fit.distance)
            break;
    }
    CFont* pOldFont = surface.SelectObject(&FontOfHeight(height));
    const bool showAzimuth = shown.azimuth;
    const bool showAltitude = shown.altitude;
    const bool showDistance = shown.distance;
    // Names and headings, whose length depends on the language, are cut where the next shown
    // column starts.
    auto clipped = [&](int x, int y, int right, const CString& text) {
        const CSize size = surface.GetTextExtent(text);
        CRect cell(x, y, std::min(right, static_cast<int>(client.right)), y + size.cy);
        surface.DrawText(text, &cell, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    };
    auto columnEnd = [&](bool nextShown, int nextX) { return nextShown ? nextX - kMargin : client.right; };

    surface.SetTextColor(RGB(255, 255, 255));
    if (showAzimuth)
        clipped(85, 5, columnEnd(showAltitude, kAltitudeX), LaGetStr("Azimuth"));
    if (showAltitude)
        clipped(178, 5, columnEnd(showDistance, kDistanceX), LaGetStr("Altitude"));
    if (showDistance) {
        // A long translation of the last heading moves left into the free room after the one
        // before it rather than being cut at the pane's edge.
        const CString heading = LaGetStr("Distance");
        const int altitudeHeadingEnd = 178 + static_cast<int>(surface.GetTextExtent(LaGetStr("Altitude")).cx);
        const int x = std::max(altitudeHeadingEnd + 3 * kMargin,
                               std::min(258, right - static_cast<int>(surface.GetTextExtent(heading).cx)));
        clipped(x, 5, client.right, heading);
    }

    int y = 27;
    for (const Row& row : rows) {
        m_painter.DrawSymbol(&surface, row.body, 10, y + 1, SYMBOL_SMALL);
        surface.SetTextColor(m_engine.GetBodyColor(static_cast<unsigned int>(row.body)));
        clipped(18, y - 6, columnEnd(showAzimuth, kAzimuthX), sky.m_strBodyName[row.body]);
        surface.SetTextColor(sky.m_dAltitude[row.body] > 0.0 ? RGB(255, 255, 64) : RGB(210, 210, 210));
        if (showAzimuth)
            surface.TextOut(kAzimuthX, y - 6, row.azimuth);
        if (showAltitude)
            surface.TextOut(kAltitudeX, y - 6, row.altitude);
        if (showDistance)
            surface.TextOut(distanceX(row), y - 6, row.distance);
        y += 15;
    }
    surface.SelectObject(pOldFont);
}
