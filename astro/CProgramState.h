#pragma once

/// The program-wide state that outlives every window: display preferences, view mode, magnitude
/// limit, selection, animation and layout values, the displayed date and time, version texts, the
/// bodies' hit rectangles, the star catalogue and the usage record with its codec. One instance,
/// g_ProgramState; the windows read and write its fields directly.

#include "astro/CUsageCodec.h"
#include "astro/CUsageRecord.h"
#include "catalogue/CStarCatalogue.h"
#include "platform/core/COleDateTime.h"
#include "platform/core/CRect.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

/// Number of body hit rectangles per chart.
inline constexpr int kBodyRectCount = 15;

class CProgramState {
public:
    CProgramState() = default;
    CProgramState(const CProgramState&) = delete;
    CProgramState& operator=(const CProgramState&) = delete;

    /// 1 once a web page of the maker was opened in this run (also stored by the reminder thread).
    BYTE m_bWebPageOpened = 0;
    /// Preference "PLAYMUSIC": 1 = no music at start.
    BYTE m_bNoMusic = 0;
    /// Background music switched on.
    BYTE m_bMusicOn = 0;
    /// Preference "EQUGRID".
    BYTE m_bEquGrid = 0;
    /// Preference "AZIGRID".
    BYTE m_bAziGrid = 0;
    /// Preference "ECLIPTIC".
    BYTE m_bEcliptic = 0;
    /// Language identifier ("Config" "Language").
    short m_nLanguage = 0;
    /// Date and time of the displayed sky.
    COleDateTime m_dtCurrent;

    // Layout, first group: form template ids of the navigation and demo panes, the heliocentric
    // pane column width and the geocentric pane row height (set by the mode containers).
    int m_nHoriNavDialogId = 0;
    int m_nHelioNavDialog = 0;
    int m_nGeoNavDialog = 0;
    int m_nHoriInfoDialogId = 0;
    int m_nHelioInfoDialog = 0;
    int m_nHelioColumnWidth = 0;
    int m_nGeoRowHeight = 0;

    /// Preference "GEONS": 0 northern, 1 southern geocentric view.
    int m_nGeoSouth = 0;
    /// m_nGeoSouth at the geocentric chart's last paint.
    int m_nGeoSouthDrawn = 0;
    /// 1 when the moon picture is shown for the southern sky.
    int m_bSouthern = 0;
    /// Magnitude-limit index 0 to 7 ("Preferences" "MAGLIMIT").
    int m_nMagLimit = 0;
    /// Number of stars within the magnitude limit.
    int m_nStarsShown = 0;
    /// 1 while the main frame uses the compact layout.
    BYTE m_bCompact = 0;
    /// Preference "SMALLDIALOG": 1 = compact navigation dialogs.
    int m_nSmallDialog = 0;
    /// Preference "OLDKEYNAV": 1 = old navigation keys active.
    int m_nOldKeyNav = 0;
    /// 1 while the horizontal mode animates.
    int m_bHoriAnimating = 0;
    /// Preference "EQUGRIDA".
    int m_nEquGridAnim = 0;
    /// Preference "AZIGRIDA".
    int m_nAziGridAnim = 0;
    /// Preference "ECLIA".
    int m_nEclipticAnim = 0;

    // Layout, second group: pane sizes in pixels (set by the mode containers).
    int m_nHoriColumnWidth = 0;
    int m_nHoriNavHeight = 0;
    int m_nHoriMoonHeight = 0;
    int m_nHoriDataHeight = 0;
    int m_nHoriInfoHeight = 0;
    int m_nHelioNavHeight = 0;
    int m_nHelioMoonHeight = 0;
    int m_nHelioDataHeight = 0;
    int m_nHelioInfoHeight = 0;
    int m_nGeoDataWidth = 0;
    int m_nGeoNavWidth = 0;
    int m_nGeoMoonWidth = 0;

    /// Name of the selected object (constellation abbreviation of a selected star, or empty).
    CString m_strSelectedName;
    /// Horizontal position in degrees of the selected star at selection time.
    double m_dSelStarAz = 0.0;
    double m_dSelStarAlt = 0.0;
    /// Horizontal position in degrees of the selected Messier object.
    double m_dSelMessierAz = 0.0;
    double m_dSelMessierAlt = 0.0;
    /// 1 heliocentric, 2 geocentric, 3 horizontal, 7 intro; 0 before the first mode switch.
    int m_nViewMode = 0;
    /// Orrery scale in pixels per astronomical unit.
    int m_nHelioZoom = 0;
    /// Horizontal animation interval in milliseconds.
    int m_nHoriTimerMs = 0;
    /// Preference "NS": 1 = azimuths shown counted from the north.
    int m_nNorthZero = 0;
    /// 1 when the update check found no newer version (stored by the update-check thread).
    int m_bUpToDate = 0;
    /// Selected star, Messier object and body; -1 = none.
    int m_nSelStar = 0;
    int m_nSelMessier = 0;
    int m_nSelPlanet = 0;
    /// Preference "EW" as a mirror factor: +1 west on the left of the all-sky disc, -1 the reverse.
    int m_nEastWestSign = 0;
    /// Preference "PLANETMODE": 0 big symbols, 1 small symbols, 2 dots.
    int m_nPlanetMode = 0;
    /// Preference "STARSVISIBLE": 1 = stars always, 0 only when really visible.
    int m_nStarsAlways = 0;
    /// Preference "SHOWCONST".
    int m_nShowConst = 0;
    /// Preference "NOSTARS": 1 = planets only.
    int m_nNoStars = 0;
    /// Preference "STARCOLOR": 0 white, 1 spectral colours.
    int m_nStarColor = 0;
    /// Version text of the program, "0260".
    CString m_strVersion;
    /// Data version of the usage record, 270.
    int m_nDataVersion = 0;
    /// Screen hit rectangles of the bodies by body index: all-sky view and geocentric chart.
    CRect m_rcHoriBody[kBodyRectCount];
    CRect m_rcGeoBody[kBodyRectCount];
    CStarCatalogue m_Catalogue;
    CUsageRecord m_UsageRecord;
    CUsageCodec m_UsageCodec;
};

/// The one program state.
extern CProgramState g_ProgramState;
