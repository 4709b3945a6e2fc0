#pragma once

#include "platform/core/WinTypes.h"

/// A calendar date of three whole numbers, as returned by the calendar conversions.
struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

/// A Julian day with its calendar flag (nonzero: Gregorian, zero: Julian calendar), and the
/// conversions between calendar dates and Julian days of Astronomical Algorithms, ch. 7.
/// Years are astronomical (0 is 1 BC). Converting a Julian day back to a date ignores the flag:
/// dates before JD 2299160.5 come out in the Julian calendar, later ones in the Gregorian.
class CJulianDate {
public:
    CJulianDate();
    CJulianDate(int y, int m, double d, BOOL gregorian);
    CJulianDate(int y, int m, double d, double h, double mi, double s, BOOL gregorian);
    CJulianDate(double jd, BOOL gregorian);

    /// Sets the date from a calendar date and time of day (day, hour, minute and second may
    /// carry fractions and run past their usual range).
    void Set(int y, int m, double d, double h, double mi, double s, BOOL gregorian);
    void SetJD(double jd, BOOL gregorian);

    /// The calendar date and time of the Julian day; nothing is rounded to the nearest unit.
    void Get(int& year, int& month, int& day, int& hour, int& minute, double& second) const;
    double GetJD() const;
    BOOL IsGregorian() const;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    double Second() const;

    /// Julian day of a calendar date (eq. 7.1); nothing is validated.
    static double DateToJD(int y, int m, double d, BOOL gregorian);
    /// The greatest integer not above x (saturates at the int range; NaN gives 0).
    static int INT(double x);
    static BOOL IsLeapYear(int year, BOOL gregorian);

    /// 0 Sunday .. 6 Saturday.
    int DayOfWeek() const;
    int DaysInMonth() const;
    int DaysInYear() const;
    /// 1.0 at 0h of 1 January; keeps the fraction of the day.
    double DayOfYear() const;
    double FractionalYear() const;
    BOOL IsLeap() const;

    static void DayOfYearToDayAndMonth(int dayOfYear, BOOL leap, int& day, int& month);
    static CalendarDate JulianToGregorian(int y, int m, int d);
    static CalendarDate GregorianToJulian(int y, int m, int d);

    double m_dJD;
    BOOL m_bGregorian;
};
