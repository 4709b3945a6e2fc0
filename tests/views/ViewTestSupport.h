#pragma once

// Shared helpers of the view tests: a memory canvas to paint on, and a fixture that saves and
// restores the two global states around each test.

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/gdi/CDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>

// A 32-bit memory context of the given size, black background, text mapping mode.
class CCanvas {
public:
    CCanvas(int width, int height)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        previous = dc.SelectObject(&bitmap);
        dc.SetMapMode(MM_TEXT);
        dc.FillSolidRect(0, 0, width, height, RGB(0, 0, 0));
    }
    ~CCanvas() { dc.SelectObject(previous); }
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }

    CDC dc;
    CBitmap bitmap;
    CBitmap* previous = nullptr;
};

// Keeps g_SkyState and the view fields of g_ProgramState as they were before the test.
class GlobalStateFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Sky.emplace(g_SkyState);
        CProgramState& s = g_ProgramState;
        m_Saved = {s.m_nGeoSouth,      s.m_nGeoSouthDrawn, s.m_bSouthern,      s.m_nSmallDialog, s.m_nOldKeyNav,
                   s.m_nHelioZoom,     s.m_nNorthZero,     s.m_nSelStar,       s.m_nSelMessier,  s.m_nSelPlanet,
                   s.m_nPlanetMode,    s.m_nStarColor,     s.m_nLanguage,      s.m_bCompact,     s.m_bEcliptic,
                   s.m_bWebPageOpened, s.m_dtCurrent,      s.m_strSelectedName};
    }
    void TearDown() override
    {
        std::destroy_at(&g_SkyState);
        std::construct_at(&g_SkyState, *m_Sky);
        CProgramState& s = g_ProgramState;
        s.m_nGeoSouth = m_Saved.geoSouth;
        s.m_nGeoSouthDrawn = m_Saved.geoSouthDrawn;
        s.m_bSouthern = m_Saved.southern;
        s.m_nSmallDialog = m_Saved.smallDialog;
        s.m_nOldKeyNav = m_Saved.oldKeyNav;
        s.m_nHelioZoom = m_Saved.helioZoom;
        s.m_nNorthZero = m_Saved.northZero;
        s.m_nSelStar = m_Saved.selStar;
        s.m_nSelMessier = m_Saved.selMessier;
        s.m_nSelPlanet = m_Saved.selPlanet;
        s.m_nPlanetMode = m_Saved.planetMode;
        s.m_nStarColor = m_Saved.starColor;
        s.m_nLanguage = m_Saved.language;
        s.m_bCompact = m_Saved.compact;
        s.m_bEcliptic = m_Saved.ecliptic;
        s.m_bWebPageOpened = m_Saved.webPage;
        s.m_dtCurrent = m_Saved.current;
        s.m_strSelectedName = m_Saved.selectedName;
    }

private:
    struct Saved {
        int geoSouth, geoSouthDrawn, southern, smallDialog, oldKeyNav, helioZoom, northZero, selStar, selMessier,
            selPlanet, planetMode, starColor;
        short language;
        BYTE compact, ecliptic, webPage;
        COleDateTime current;
        CString selectedName;
    };
    std::optional<CSkyState> m_Sky;
    Saved m_Saved{};
};

#include "platform/ui/CView.h"
#include "platform/ui/CWnd.h"

// A popup window holding one view of the given size; the view deletes itself with the window.
template <typename TView>
class CViewHost {
public:
    CViewHost(int width, int height, TView* pView = new TView)
    {
        host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, width, height), nullptr, 0);
        view = pView;
        // A view whose window cannot be made has freed itself: a test must not go on with it.
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &host,
                          AFX_IDW_PANE_FIRST, nullptr))
            throw std::runtime_error("the view's window was not made");
        view->OnInitialUpdate(); // as a splitter does for a pane made without a creation context
    }
    ~CViewHost() { host.DestroyWindow(); }
    CViewHost(const CViewHost&) = delete;
    CViewHost& operator=(const CViewHost&) = delete;

    // Paints the view into a canvas of its size, as its own paint would.
    void Paint(CCanvas& canvas)
    {
        view->OnPrepareDC(&canvas.dc);
        view->OnDraw(&canvas.dc);
    }
    void Click(int x, int y) { view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, static_cast<LPARAM>(MAKELONG(x, y))); }

    CWnd host;
    TView* view = nullptr;
};

// Writes a few records into the (otherwise unused) catalogue of the test program and empties it
// again afterwards.
class ScratchCatalogue {
public:
    ScratchCatalogue() { Clear(); }
    ~ScratchCatalogue() { Clear(); }
    ScratchCatalogue(const ScratchCatalogue&) = delete;
    ScratchCatalogue& operator=(const ScratchCatalogue&) = delete;

    // Star i, shown, with the given place, magnitude and spectrum.
    void Star(int i, double ra, double dec, double mag, const char* spectrum = "", const char* designation = "")
    {
        CStarCatalogue& c = g_ProgramState.m_Catalogue;
        c.m_dRA[i] = ra;
        c.m_dDec[i] = dec;
        c.m_dMag[i] = mag;
        c.m_strSpectrum[i] = spectrum;
        c.m_strDesignation[i] = designation;
        c.m_bShown[i] = 1;
        if (i >= c.m_nStars)
            c.m_nStars = i + 1;
    }
    void Messier(int m, double ra, double dec)
    {
        CStarCatalogue& c = g_ProgramState.m_Catalogue;
        c.m_dMessierRA[m] = ra;
        c.m_dMessierDec[m] = dec;
        if (m >= c.m_nMessier)
            c.m_nMessier = m + 1;
    }
    void Figure(int row, std::initializer_list<int> stars)
    {
        CStarCatalogue& c = g_ProgramState.m_Catalogue;
        int j = 0;
        for (const int s : stars)
            c.m_anFigure[row][j++] = s;
        if (row >= c.m_nFigureRows)
            c.m_nFigureRows = row + 1;
    }

private:
    static void Clear()
    {
        CStarCatalogue& c = g_ProgramState.m_Catalogue;
        for (int i = 0; i < std::max(50, c.m_nStars + 1) && i < CStarCatalogue::kMaxStars; ++i) {
            c.m_dRA[i] = c.m_dDec[i] = c.m_dMag[i] = 0.0;
            c.m_bShown[i] = 0;
            c.m_strSpectrum[i].Empty();
            c.m_strDesignation[i].Empty();
            c.m_rcStar[i] = CRect();
        }
        for (auto& row : c.m_anFigure)
            for (int& cell : row)
                cell = 0;
        for (int m = 0; m < CStarCatalogue::kMaxMessier; ++m) {
            c.m_rcMessier[m] = CRect();
            c.m_dMessierRA[m] = c.m_dMessierDec[m] = 0.0;
        }
        c.m_nStars = 0;
        c.m_nFigureRows = 0;
        c.m_nMessier = 0;
    }
};

// Checks that a pane's erased background repeats the top-left step.cx x step.cy part of the
// background picture 150 (352 x 575): the column at step.cx and the row at step.cy start over
// with the picture's first column and row.
inline void ExpectBackgroundStepsBy(CWnd& pane, CSize step)
{
    const CSize size(step.cx + 8, step.cy + 8);
    pane.MoveWindow(0, 0, size.cx, size.cy, FALSE);
    CCanvas canvas(size.cx, size.cy);
    pane.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc.GetSafeHdc()));
    CBitmap picture;
    ASSERT_TRUE(picture.LoadBitmap(150));
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* pOld = mem.SelectObject(&picture);
    int columnDiffers = 0, columnWrong = 0, rowDiffers = 0, rowWrong = 0;
    for (int y = 0; y < step.cy; y += 3) {
        columnDiffers += mem.GetPixel(0, y) != mem.GetPixel(step.cx, y);
        columnWrong += canvas.At(step.cx, y) != mem.GetPixel(0, y);
    }
    for (int x = 0; x < step.cx; x += 3) {
        rowDiffers += mem.GetPixel(x, 0) != mem.GetPixel(x, step.cy);
        rowWrong += canvas.At(x, step.cy) != mem.GetPixel(x, 0);
    }
    mem.SelectObject(pOld);
    // The picture itself must tell the two steps apart.
    ASSERT_GT(columnDiffers, 0);
    ASSERT_GT(rowDiffers, 0);
    EXPECT_EQ(columnWrong, 0);
    EXPECT_EQ(rowWrong, 0);
}
