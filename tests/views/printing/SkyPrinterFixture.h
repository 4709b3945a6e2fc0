#pragma once

// What the tests of the printed pages share: a fixture with a plain sky (bodies below the horizon,
// at 0 h on the equator, far from the Sun), and helpers that read a printed page's pixels and
// compute the sky of a crowded moment.

#include "NameRules.h"
#include "PrintTestSupport.h"
#include "SkyMoment.h"

#include "../ViewTestSupport.h"

#include "astro/CAstroEngine.h"
#include "views/printing/CPageTools.h"
#include "views/printing/CSkyPrinter.h"

#include <QTemporaryDir>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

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

inline constexpr COLORREF kLabelInk = RGB(32, 32, 32);

inline int Count(const CPdfPage& page, const CRect& box, COLORREF colour)
{
    int n = 0;
    for (int y = std::max(0, static_cast<int>(box.top)); y < std::min(page.Height(), static_cast<int>(box.bottom)); ++y)
        for (int x = std::max(0, static_cast<int>(box.left)); x < std::min(page.Width(), static_cast<int>(box.right));
             ++x)
            n += page.At(x, y) == colour ? 1 : 0;
    return n;
}

// The texts printed in the names' ink, each measured alone: the ink whole, uncovered names leave.
inline int InkOfNames(const QString& path, int dpi, short orientation, const char* face,
                      const std::vector<CString>& texts)
{
    CPdfPage page(path, dpi, orientation);
    EXPECT_TRUE(page.ok);
    CPageTools tools(&page.dc);
    page.dc.SelectObject(tools.MakeFont(face, 16, 700));
    page.dc.SetTextColor(kLabelInk);
    int ink = 0;
    for (const CString& name : texts) {
        page.dc.TextOut(10, 10, name);
        const CSize size = page.dc.GetTextExtent(name);
        ink += Count(page, CRect(CPoint(10, 10), size), kLabelInk);
        page.dc.FillSolidRect(0, 0, 20 + size.cx, 20 + size.cy, kWhite);
    }
    return ink;
}

// The same for the names of the given bodies.
inline int InkOfNames(const QString& path, int dpi, short orientation, const char* face,
                      std::initializer_list<int> bodies)
{
    std::vector<CString> texts;
    for (int b : bodies)
        texts.push_back(g_SkyState.m_strBodyName[b]);
    return InkOfNames(path, dpi, orientation, face, texts);
}

// A disc that nothing covers shows its colour at its centre and half way to its rim all round.
inline void ExpectDiscUncovered(const CPdfPage& page, CPoint centre, int radius, COLORREF colour, const char* name)
{
    SCOPED_TRACE(name);
    const int h = radius / 2;
    for (const CPoint& d : {CPoint(0, 0), CPoint(h, 0), CPoint(-h, 0), CPoint(0, h), CPoint(0, -h)})
        EXPECT_EQ(page.At(centre.x + d.x, centre.y + d.y), colour) << d.x << "," << d.y;
}

inline void NameBodies()
{
    const char* names[kBodyCount] = {"Sun",    "Mercury", "Venus",   "Earth", "Mars", "Jupiter",
                                     "Saturn", "Uranus",  "Neptune", "Pluto", "Moon"};
    for (int b = 0; b < kBodyCount; ++b)
        g_SkyState.m_strBodyName[b] = names[b];
}

// A moment when planets crowd on a page, seen from Thousand Oaks (California).
struct Crowd {
    const char* name;
    int year, month, day, hour, minute;
    char page; // 'o' horizontal, 'g' geocentric, 'h' heliocentric
};

inline void ComputeSkyAt(const Crowd& c)
{
    // Thousand Oaks.
    SetSkyMoment(g_SkyState, 118.8238552, 34.2138782, -8, 500, c.year, c.month, c.day, c.hour, c.minute);
    CAstroEngine().ComputeAll(g_SkyState);
    NameBodies();
}

// Prints one page: 'o' horizontal, 'g' geocentric, 'h' heliocentric at the zoom.
inline void PrintPage(CSkyPrinter& printer, CPdfPage& pdf, char page, int zoom = 50)
{
    if (page == 'h')
        printer.PrintHeliocentric(&pdf.dc, nullptr, CSkyState(g_SkyState), zoom);
    else if (page == 'g')
        printer.PrintGeocentric(&pdf.dc, nullptr, CSkyState(g_SkyState));
    else
        printer.PrintHorizontal(&pdf.dc, nullptr, CSkyState(g_SkyState));
}

// How many pixels of the box differ between two pages.
inline int Differing(const CPdfPage& a, const CPdfPage& b, const CRect& box)
{
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            n += a.At(x, y) != b.At(x, y);
    return n;
}

// The rules for names (NameRules.h) on the page as printed, every name inside the page.
inline void ExpectNamesBesideTheirBodies(const CSkyPrinter& printer, const CPdfPage& page, int gap)
{
    EXPECT_FALSE(printer.m_Names.empty());
    for (const std::string& fault :
         NameFaults(printer.m_Names, printer.m_Discs, printer.m_Words, CRect(0, 0, page.Width(), page.Height()), gap))
        ADD_FAILURE() << fault;
}
