#pragma once

// Helpers of the horizontal-mode tests: a host window for one view, a scratch catalogue of a few
// records, and a sky with the bodies out of the way.

#include "../ViewTestSupport.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/ui/CWnd.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

// A popup window holding one view of the given size; the view deletes itself with the window.
template <typename TView>
class CHoriHost {
public:
    CHoriHost(int width, int height, TView* pView = new TView)
    {
        host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, width, height), nullptr, 0);
        view = pView;
        // A view whose window cannot be made has freed itself: a test must not go on with it.
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &host,
                          AFX_IDW_PANE_FIRST, nullptr))
            throw std::runtime_error("the view's window was not made");
        view->OnInitialUpdate(); // as a splitter does for a pane made without a creation context
    }
    ~CHoriHost() { host.DestroyWindow(); }
    CHoriHost(const CHoriHost&) = delete;
    CHoriHost& operator=(const CHoriHost&) = delete;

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

// A few records written into the test program's catalogue, emptied again afterwards.
class CHoriScratchCatalogue {
public:
    CHoriScratchCatalogue() { Clear(); }
    ~CHoriScratchCatalogue() { Clear(); }
    CHoriScratchCatalogue(const CHoriScratchCatalogue&) = delete;
    CHoriScratchCatalogue& operator=(const CHoriScratchCatalogue&) = delete;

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

// Saves and restores the fields of g_ProgramState the horizontal views read or write beyond those
// of GlobalStateFixture, and sets a plain night sky: Sun and bodies below the horizon, no layers.
class HoriStateFixture : public GlobalStateFixture {
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        CProgramState& s = g_ProgramState;
        m_Layers = {s.m_bEquGrid,         s.m_bAziGrid,         s.m_nEquGridAnim,    s.m_nAziGridAnim,
                    s.m_nEclipticAnim,    s.m_nStarsAlways,     s.m_nNoStars,        s.m_nShowConst,
                    s.m_nEastWestSign,    s.m_bHoriAnimating,   s.m_nHoriTimerMs,    s.m_nHoriColumnWidth,
                    s.m_nHoriNavHeight,   s.m_nHoriMoonHeight,  s.m_nHoriDataHeight, s.m_nHoriInfoHeight,
                    s.m_nHoriNavDialogId, s.m_nHoriInfoDialogId};
        for (int b = 0; b < kBodyRectCount; ++b)
            m_Bodies[b] = s.m_rcHoriBody[b];
        s.m_bEquGrid = s.m_bAziGrid = s.m_bEcliptic = 0;
        s.m_nEquGridAnim = s.m_nAziGridAnim = s.m_nEclipticAnim = 0;
        s.m_nStarsAlways = 0;
        s.m_nNoStars = 0;
        s.m_nShowConst = 1;
        s.m_nStarColor = 0;
        s.m_nEastWestSign = 1;
        s.m_bHoriAnimating = 0;
        s.m_nOldKeyNav = 0;
        s.m_nNorthZero = 0;
        s.m_nPlanetMode = 1;
        s.m_nSelStar = s.m_nSelMessier = s.m_nSelPlanet = -1;
        s.m_strSelectedName = "";
        for (CRect& rc : s.m_rcHoriBody)
            rc = CRect();
        CSkyState& sky = g_SkyState;
        sky.m_dSiderealTime = 6.0;
        sky.m_dLongitude = -15.0;
        sky.m_dLatitude = 50.0;
        sky.m_dObliquity = 23.44;
        sky.m_nDst = 0;
        for (int b = 0; b < kBodyCount; ++b) {
            sky.m_dAzimuth[b] = 0.0;
            sky.m_dAltitude[b] = -30.0;
        }
    }
    void TearDown() override
    {
        CProgramState& s = g_ProgramState;
        const Layers& l = m_Layers;
        s.m_bEquGrid = l.equ;
        s.m_bAziGrid = l.azi;
        s.m_nEquGridAnim = l.equAnim;
        s.m_nAziGridAnim = l.aziAnim;
        s.m_nEclipticAnim = l.eclAnim;
        s.m_nStarsAlways = l.always;
        s.m_nNoStars = l.noStars;
        s.m_nShowConst = l.showConst;
        s.m_nEastWestSign = l.sign;
        s.m_bHoriAnimating = l.animating;
        s.m_nHoriTimerMs = l.timer;
        s.m_nHoriColumnWidth = l.column;
        s.m_nHoriNavHeight = l.nav;
        s.m_nHoriMoonHeight = l.moon;
        s.m_nHoriDataHeight = l.data;
        s.m_nHoriInfoHeight = l.info;
        s.m_nHoriNavDialogId = l.navId;
        s.m_nHoriInfoDialogId = l.infoId;
        for (int b = 0; b < kBodyRectCount; ++b)
            s.m_rcHoriBody[b] = m_Bodies[b];
        GlobalStateFixture::TearDown();
    }

private:
    struct Layers {
        BYTE equ, azi;
        int equAnim, aziAnim, eclAnim, always, noStars, showConst, sign, animating, timer, column, nav, moon, data,
            info, navId, infoId;
    };
    Layers m_Layers{};
    CRect m_Bodies[kBodyRectCount];
};
