#pragma once

/// Nutation by the 63 terms of table 22.A, the obliquity of the ecliptic (eq. 22.3) and the
/// nutation in right ascension and declination (eq. 23.1). Every function takes the Julian day and
/// forms its own time argument; nothing is cached.
class CNutation {
public:
    /// Delta psi in arcseconds.
    static double NutationInLongitude(double JD);
    /// Delta epsilon in arcseconds.
    static double NutationInObliquity(double JD);
    /// eps0 in degrees.
    static double MeanObliquity(double JD);
    /// eps = eps0 + delta epsilon, in degrees.
    static double TrueObliquity(double JD);
    /// Delta alpha in arcseconds.
    static double NutationInRightAscension(double alphaHours, double delta, double epsilon, double dPsiArcsec,
                                           double dEpsArcsec);
    /// Delta delta in arcseconds (delta is accepted but not used by the formula).
    static double NutationInDeclination(double alphaHours, double delta, double epsilon, double dPsiArcsec,
                                        double dEpsArcsec);
};
