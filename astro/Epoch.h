#pragma once

/// The standard epoch J2000.0 and the time units of the theories, kept in one place so that
/// every theory forms its time argument from the same constants.
namespace Epoch {

/// Julian day of the standard epoch J2000.0 (2000 January 1.5).
inline constexpr double kJ2000 = 2451545.0;
/// Days in a Julian century.
inline constexpr double kDaysPerCentury = 36525.0;
/// Days in a Julian millennium.
inline constexpr double kDaysPerMillennium = 365250.0;
/// Days in ten thousand Julian years (the unit U of the mean obliquity).
inline constexpr double kDaysPerTenMillennia = 3652500.0;

/// T: Julian centuries from J2000.0.
constexpr double JulianCenturies(double JD) { return (JD - kJ2000) / kDaysPerCentury; }
/// tau: Julian millennia from J2000.0.
constexpr double JulianMillennia(double JD) { return (JD - kJ2000) / kDaysPerMillennium; }

} // namespace Epoch
