#pragma once

/// Instants of perihelion and aphelion of the eight planets (Astronomical Algorithms, ch. 38).
/// A K function turns a decimal year into the orbit count k (truncated toward zero); the
/// perihelion function gives the JDE of perihelion k, the aphelion function that of the aphelion
/// following it. The Earth's functions apply the five periodic corrections unless noCorrections
/// is nonzero.
class CPerihelion {
public:
    static int MercuryK(double year);
    static double MercuryPerihelion(int k);
    static double MercuryAphelion(int k);

    static int VenusK(double year);
    static double VenusPerihelion(int k);
    static double VenusAphelion(int k);

    static int EarthK(double year);
    static double EarthPerihelion(int k, int noCorrections);
    static double EarthAphelion(int k, int noCorrections);

    static int MarsK(double year);
    static double MarsPerihelion(int k);
    static double MarsAphelion(int k);

    static int JupiterK(double year);
    static double JupiterPerihelion(int k);
    static double JupiterAphelion(int k);

    static int SaturnK(double year);
    static double SaturnPerihelion(int k);
    static double SaturnAphelion(int k);

    static int UranusK(double year);
    static double UranusPerihelion(int k);
    static double UranusAphelion(int k);

    static int NeptuneK(double year);
    static double NeptunePerihelion(int k);
    static double NeptuneAphelion(int k);
};
