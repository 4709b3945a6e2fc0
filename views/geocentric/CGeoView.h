#pragma once

/// The geocentric chart: right ascension 0 to 24 hours across the pane, declination -45 to +45
/// degrees up (turned by 180 degrees for the southern preference), with the grid, the ecliptic,
/// the Messier objects, the constellation figures, the stars within the magnitude limit and the
/// bodies. A click selects what the last paint drew under the pointer and opens its dialog.

#include "astro/CAstroEngine.h"
#include "catalogue/CStarCatalogue.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CView.h"
#include "views/common/CPlanetSymbolPainter.h"

#include <vector>

class CGeoPaintTools;

class CGeoView : public CView {
    DECLARE_DYNCREATE(CGeoView)

public:
    CGeoView();
    ~CGeoView() override = default;

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSize(UINT nType, int cx, int cy);

    /// True for a catalogue record at right ascension and declination both 0: an empty record,
    /// never drawn or hit.
    static bool IsEmptyStar(const CStarCatalogue& cat, int i) { return cat.m_dRA[i] == 0.0 && cat.m_dDec[i] == 0.0; }
    /// Constellation abbreviation of a star that belongs to a figure (the last three characters of
    /// its designation, blanks removed), else empty.
    static CString FigureConstellation(const CStarCatalogue& cat, int star);

    LOGFONT m_LogFont{};
    CFont m_Font;
    int m_nMessierX[120]{};
    int m_nMessierY[120]{};
    int m_nStarX[CStarCatalogue::kMaxStars]{};
    int m_nStarY[CStarCatalogue::kMaxStars]{};
    /// Colour index of each star's spectral class (0 white), filled with the positions.
    signed char m_nStarClass[CStarCatalogue::kMaxStars]{};
    int m_nNorthUp = 1;
    bool m_bStarsProjected = false;
    bool m_bMessierProjected = false;
    CAstroEngine m_Engine;
    CPlanetSymbolPainter m_Painter;
    CAstroEngine m_Engine2;

protected:
    /// The dialogs a click opens; a test replaces them.
    virtual void ShowPlanetInfo();
    virtual void ShowObjectDetail();

    DECLARE_MESSAGE_MAP()

private:
    void DrawGrid(CDC& dc, CGeoPaintTools& tools, int w, int h);
    void DrawEcliptic(CDC& dc, CGeoPaintTools& tools, int w, int h);
    void ProjectStars(int w, int h);
    void ProjectMessier(int w, int h);
    void DrawMessier(CDC& dc, CGeoPaintTools& tools);
    void DrawFigures(CDC& dc, CGeoPaintTools& tools, const CString& selectedConstellation);
    void DrawStars(CDC& dc, CGeoPaintTools& tools, int w);
    void DrawBodies(CDC& dc, int w, int h);
    /// Selection fields for a click on a star or a Messier object, then its dialog.
    void SelectStar(int i);
    void SelectMessier(int k);
    /// Azimuth by the NS preference: from the north when it is 1.
    double DisplayAzimuth(double azimuth) const;

    // What the last paint drew, so a click tests only that.
    std::vector<int> m_DrawnStars;
    bool m_bMessierDrawn = false;
    bool m_bBodyDrawn[kBodyCount]{};
};
