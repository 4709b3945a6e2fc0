#pragma once

// Helpers of the horizontal-mode tests beyond the view tests' own: a sky with the bodies out of the
// way.

#include "../ViewTestSupport.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"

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
