#pragma once

/// The astronomy engine: turns the local date, time and place of a CSkyState into the positions
/// of the Sun, the Moon and the planets, and offers the views their projections, visibility
/// tests, texts and colours, the location loader and the observing-time search. It keeps no state:
/// its only member is the daylight-saving rule object, and any two engines give the same results.
/// Every operation runs on the user-interface thread.

#include "astro/CSkyState.h"
#include "dst/CDaylightSaving.h"
#include "platform/core/CObject.h"
#include "platform/core/COleDateTime.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <string_view>

class CAstroEngine : public CObject {
public:
    CAstroEngine() = default;
    ~CAstroEngine() override = default;

    // --- Positions ---------------------------------------------------------------------------

    /// Computes everything for the record's local date, time and place: normalised date and time,
    /// daylight-saving flag, obliquity, sidereal time, the Sun, the Moon, the Earth and Mercury to
    /// Neptune. Allocates nothing after the first call on a record (which fills the body names).
    void ComputeAll(CSkyState& sky);
    void ComputeAll(CSkyState* pSky) { ComputeAll(*pSky); }
    /// The reduced computation of the observing-time search: normalised date and time,
    /// daylight-saving flag, obliquity, sidereal time and the Sun's place.
    void ComputeSun(CSkyState& sky);
    /// Like ComputeAll without the body names and the planets.
    void ComputeSunMoon(CSkyState& sky);
    /// Geocentric ecliptic longitude (-180 to +180), latitude (degrees) and distance (AU) of a body
    /// from the heliocentric coordinates of the Earth and of the body (rectangular method, no light
    /// time).
    void HeliocentricToGeocentric(double L0, double B0, double R0, double L, double B, double R, double& lambda,
                                  double& beta, double& deltaAU);

    // --- Locations -----------------------------------------------------------------------------

    /// Fills the location table and m_nCitySel: slots 0 to 4 from the settings section "Locations",
    /// online records from the enciphered "locdata.dat" of the per-user data folder into slots 4
    /// to 23; every free slot from 4 on becomes "Empty". Bad input is clamped or skipped.
    void LoadLocations(CSkyState* pSky);
    void LoadLocations(CSkyState& sky) { LoadLocations(&sky); }
    /// The record step of LoadLocations: fills slots 4 to 23 in order from the records
    /// "*|...|**" (ten fields each) of the location file's deciphered text, leaving the other
    /// slots and any slot after the last record as they are. Returns the number of records read.
    static int ReadLocationRecords(std::string_view text, CSkyState& sky);
    /// Converts zero-terminated UTF-8 text to 8-bit Latin-1 in pszDest (room for strlen(pszSource)
    /// + 1 bytes). Returns 1 when something has no 8-bit form or the text is not valid UTF-8.
    static BYTE Utf8ToLatin1(const char* pszSource, char* pszDest);

    // --- Projections and visibility ------------------------------------------------------------

    /// Azimuth (degrees from the south towards the west, 0 to 360) and altitude of a fixed object
    /// for the record's sidereal time and place.
    void GetHorizontalPosition(double raHours, double decDeg, double* pAzimuth, double* pAltitude,
                               const CSkyState* pSky);
    void GetHorizontalPosition(double raHours, double decDeg, double& azimuth, double& altitude, const CSkyState& sky)
    {
        GetHorizontalPosition(raHours, decDeg, &azimuth, &altitude, &sky);
    }
    /// All-sky disc (zenith at the centre, horizon on the circle of radius radiusPx): the point of
    /// an azimuth and altitude, rounded to the nearest pixel. Sign +1 puts west on the left.
    void ProjectHorizontal(int cx, int cy, double radiusPx, double azimuth, double altitude, int* pX, int* pY,
                           int eastWestSign);
    /// A star or Messier object on the all-sky disc, with the east-west sign of g_ProgramState:
    /// visible 1 and the point when the altitude is above 0, else visible 0 and (-10, -10).
    /// The last argument is not used.
    void ProjectDeepSkyObject(const CSkyState& sky, double raHours, double decDeg, int cx, int cy, int radiusPx,
                              int* pVisible, int* pX, int* pY, int nUnused = 1);
    /// Geocentric chart: 24 hours across the width, -45 to +45 degrees over the height;
    /// orientation 1 north up (RA 0 at the right edge), 0 turned by 180 degrees.
    void ProjectGeocentric(double raHours, double decDeg, int* pX, int* pY, double width, double height, int northUp);
    /// Orrery: the offset from the Sun's point; longitude 0 straight up, counter-clockwise.
    void ProjectHeliocentric(double lonDeg, double radiusAU, double scale, int* pX, int* pY);
    /// 1 when a star of the given magnitude shows at the Sun's altitude (twilight rule).
    int IsVisibleInTwilight(double sunAltitude, double magnitude);
    /// Declination in degrees of the ecliptic at a right ascension.
    double EclipticDeclination(double raHours, double obliquityDeg);

    // --- Texts and colours ---------------------------------------------------------------------

    /// Degrees, minutes and seconds with one decimal: style 0 unsigned three-digit degrees,
    /// 1 signed degrees, 2 hours; any other style gives an empty text. Rounded to a tenth of a
    /// second before the carry, so seconds and minutes never read 60.
    CString FormatAngle(double value, int style);
    /// Style 0 "MM/DD/YYYY AD  hh:mm:ss AM", style 1 "DD.MM.YYYY AD  hh:mm:ss"; "*" marks
    /// daylight-saving time; seconds truncated; any other style gives an empty text.
    CString FormatDateTime(int year, int month, int day, int hour, int minute, double second, int style, int dstMark);
    /// Localised zodiac sign of a right ascension (two hours per sign from Aries at 0 hours) and
    /// the degrees within it, 0 to below 30.
    void GetZodiacSign(double raHours, CString* pName, double* pDegrees);
    void GetZodiacSign(double raHours, CString& name, double& degrees) { GetZodiacSign(raHours, &name, &degrees); }
    /// Drawing colour of a body; black for an index past the Moon.
    COLORREF GetBodyColor(unsigned int body);

    // --- Observing-time search -----------------------------------------------------------------

    /// Searches stored locations 0 to 9 and the coming months, from the clock's current hour, for
    /// the first moment with the Sun below -12 and the object above +12 degrees. Slot -1 when none
    /// was found; the moment is then left as it was.
    void FindObservingTime(double raHours, double decDeg, COleDateTime* pResult, int* pSlot);
    void FindObservingTime(double raHours, double decDeg, COleDateTime& result, int& slot)
    {
        FindObservingTime(raHours, decDeg, &result, &slot);
    }
    /// The same search started from a given local moment instead of the clock.
    void FindObservingTimeFrom(const COleDateTime& start, double raHours, double decDeg, COleDateTime* pResult,
                               int* pSlot);

private:
    CDaylightSaving m_DaylightSaving;
};
