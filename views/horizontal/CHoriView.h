#pragma once

/// The all-sky chart of the horizontal mode: the sky above the current place as a disc seen from
/// below (zenith at the centre, horizon the rim, north up), with the ecliptic, the grids, the
/// Messier objects, the constellation figures, the stars and the bodies. A left click selects what
/// the last paint drew under the pointer and opens its dialog.

#include "astro/CAstroEngine.h"
#include "catalogue/CStarCatalogue.h"
#include "platform/core/COleDateTime.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CView.h"
#include "views/common/COffscreenBuffer.h"
#include "views/common/CPlanetSymbolPainter.h"
#include "views/horizontal/HoriChartRules.h"

#include <memory>
#include <vector>

class CHoriPalette;

class CHoriView : public CView {
    DECLARE_DYNCREATE(CHoriView)

public:
    CHoriView();
    ~CHoriView() override;

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();

    /// True for a catalogue record at right ascension and declination both 0: an empty record,
    /// never placed, drawn or hit.
    static bool IsEmptyStar(const CStarCatalogue& cat, int i) { return cat.m_dRA[i] == 0.0 && cat.m_dDec[i] == 0.0; }
    /// Constellation abbreviation of a star that belongs to a figure row (its designation's last
    /// three characters, blanks removed), else empty.
    static CString FigureConstellation(const CStarCatalogue& cat, int star);
    /// Azimuth as shown: counted from the north when the NS preference is 1 (360, not 0, for due
    /// south of the stored value 180).
    static double DisplayAzimuth(double azimuth);

    COleDateTime m_dtLastMouseCheck;
    LOGFONT m_logFont{};
    CFont m_font;
    int m_nStarX[CStarCatalogue::kMaxStars]{};
    int m_nStarY[CStarCatalogue::kMaxStars]{};
    int m_bStarAbove[CStarCatalogue::kMaxStars]{};
    int m_nMessierX[120]{};
    int m_nMessierY[120]{};
    int m_bMessierAbove[120]{};
    CAstroEngine m_engine;
    CPlanetSymbolPainter m_painter;

protected:
    /// The dialogs a click opens, modal and without a parent; a test replaces them.
    virtual void ShowPlanetInfo();
    virtual void ShowObjectDetail();

    DECLARE_MESSAGE_MAP()

private:
    // One private helper per layer, called in drawing order.
    void DrawSkyDisc(CDC& dc, const HoriDiscGeometry& g, double sunAlt, CBrush& discBrush);
    void DrawEcliptic(CDC& dc, const HoriDiscGeometry& g);
    void DrawAzimuthalGrid(CDC& dc, const HoriDiscGeometry& g);
    void DrawEquatorialGrid(CDC& dc, const HoriDiscGeometry& g);
    void PlaceStarsAndMessier(const HoriDiscGeometry& g);
    void DrawMessier(CDC& dc);
    void DrawFigures(CDC& dc);
    void DrawStars(CDC& dc, double sunAlt, int width);
    void DrawBodies(CDC& dc, const HoriDiscGeometry& g);
    void DrawCompass(CDC& dc, const HoriDiscGeometry& g, int width);
    void DrawCredits(CDC& dc, int width, int height);

    /// Horizon transform and disc projection of one point; false (point untouched) below the horizon.
    struct SkyFrame;
    /// A declination with its sine, cosine and tangent.
    struct DecTrig {
        double dec;
        double sinD;
        double cosD;
        double tanD;
    };
    static bool Project(const SkyFrame& f, const HoriDiscGeometry& g, double raHours, double decDeg, int& x, int& y);
    /// A right ascension with the cosine and sine of its angle.
    struct RaTrig {
        double ra;
        double cosRa;
        double sinRa;
    };
    static bool ProjectTrig(const SkyFrame& f, const HoriDiscGeometry& g, double raHours, const DecTrig& t, int& x,
                            int& y);
    /// The same from the hour angle's cosine and sine.
    static bool ProjectHour(const SkyFrame& f, const HoriDiscGeometry& g, double cosH, double sinH, const DecTrig& t,
                            int& x, int& y);

    /// Selection fields for a click on a star or a Messier object, then its dialog.
    void SelectStar(int i);
    void SelectMessier(int m);

    std::unique_ptr<CHoriPalette> m_pPalette;
    /// The off-screen bitmap, kept from paint to paint.
    COffscreenBuffer m_Surface;
    /// Per star index: the trigonometry of its place, refreshed when the place changes.
    std::vector<DecTrig> m_DecTrig;
    std::vector<RaTrig> m_RaTrig;
    /// The dots of the altitude circles around the disc's centre, for a disc of radius
    /// m_nAltitudeDotsRadius.
    std::vector<CPoint> m_AltitudeDots;
    int m_nAltitudeDotsRadius = -1;
    /// What the last paint drew, so a click tests only that.
    std::vector<int> m_DrawnStars;
    std::vector<int> m_DrawnMessier;
    bool m_bBodyDrawn[kBodyCount]{};
};
