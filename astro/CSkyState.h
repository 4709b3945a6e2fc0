#pragma once

/// The record of one sky: the local date, time and place to show, the positions the engine computed
/// for them, and the table of 24 stored locations. A plain record: the views read and write its
/// fields directly. Copying it copies every string, so pass it by reference wherever a snapshot is
/// not really needed.

#include "platform/core/CString.h"

/// Number of bodies in every per-body array: Sun, Mercury, Venus, Earth, Mars, Jupiter, Saturn,
/// Uranus, Neptune, Pluto, Moon.
inline constexpr int kBodyCount = 11;
/// Number of slots of the location table.
inline constexpr int kLocationSlots = 24;

/// Body indices of the per-body arrays.
enum EBody {
    BODY_SUN = 0,
    BODY_MERCURY = 1,
    BODY_VENUS = 2,
    BODY_EARTH = 3,
    BODY_MARS = 4,
    BODY_JUPITER = 5,
    BODY_SATURN = 6,
    BODY_URANUS = 7,
    BODY_NEPTUNE = 8,
    BODY_PLUTO = 9,
    BODY_MOON = 10
};

class CSkyState {
public:
    /// Strings start empty and numbers zero, so that a record on the stack never holds garbage.
    CSkyState() = default;
    /// Member-wise copy: the copy is independent of its source.
    CSkyState(const CSkyState& other) = default;
    /// The record is never assigned as a whole.
    CSkyState& operator=(const CSkyState&) = delete;
    ~CSkyState() = default;

    // Local date and time to compute.
    int m_nYear{};
    int m_nMonth{};
    int m_nDay{};
    int m_nHour{};
    int m_nMinute{};
    double m_dSecond{};
    /// Hours, positive east; universal time = local time - zone - m_nDst hours.
    double m_dTimeZone{};

    // The input date and time brought into calendar range by the engine.
    int m_nNormYear{};
    int m_nNormMonth{};
    int m_nNormDay{};
    int m_nNormHour{};
    int m_nNormMinute{};
    double m_dNormSecond{};

    /// Observer longitude in degrees, positive west.
    double m_dLongitude{};
    /// Observer latitude in degrees, positive north.
    double m_dLatitude{};

    /// Ecliptic longitude (degrees): heliocentric for Mercury to Neptune and the Earth, geocentric
    /// for the Moon; 0 for the Sun.
    double m_dEclLon[kBodyCount]{};
    double m_dEclLat[kBodyCount]{};
    /// Heliocentric distance (AU); 0 for the Sun and the Moon.
    double m_dRadius[kBodyCount]{};
    /// Geocentric right ascension in hours.
    double m_dRA[kBodyCount]{};
    /// Geocentric declination in degrees.
    double m_dDec[kBodyCount]{};
    /// Distance from the Earth: AU for the planets and the Sun, kilometres for the Moon.
    double m_dDistance[kBodyCount]{};
    /// Azimuth in degrees from the south towards the west.
    double m_dAzimuth[kBodyCount]{};
    /// Altitude above the horizon in degrees.
    double m_dAltitude[kBodyCount]{};
    /// True obliquity of the ecliptic in degrees.
    double m_dObliquity{};
    /// Apparent sidereal time at Greenwich in hours.
    double m_dSiderealTime{};
    /// Earth-Moon distance in kilometres.
    double m_dMoonDistance{};

    /// Current slot of the location table, 0 to 23.
    int m_nCitySel{};
    /// Index of the last slot, 23.
    int m_nLastLocation{};
    /// 1 while the date follows the clock: the engine then takes the input date as normalised.
    int m_bNowMode{};
    /// 0 month/day/year with a 12-hour clock, 1 day.month.year with a 24-hour clock.
    int m_nDateFormat{};
    /// Localised body names, filled by the first computation.
    CString m_strBodyName[kBodyCount];
    /// Name of the current location.
    CString m_strLocationName;

    // The location table.
    /// Degrees, positive west.
    double m_dLocLongitude[kLocationSlots]{};
    /// Degrees, positive north.
    double m_dLocLatitude[kLocationSlots]{};
    /// Hours, positive east.
    double m_dLocTimeZone[kLocationSlots]{};
    /// Display name; "Empty" marks a free slot from slot 4 on.
    CString m_strLocName[kLocationSlots];
    /// Daylight-saving rule code of the slot.
    int m_nLocDlsId[kLocationSlots]{};

    /// Daylight-saving rule code of the current place.
    int m_nDlsId{};
    /// 1 while daylight-saving time is in force at the input date and time.
    int m_nDst{};
    /// 1 for a slot from the user's online list.
    int m_nLocOnline[kLocationSlots]{};
};

/// The one sky every window shows.
extern CSkyState g_SkyState;
