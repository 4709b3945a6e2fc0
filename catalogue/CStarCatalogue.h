#pragma once

/// The planetarium's single store of fixed sky data: 11,043 star records, 88 constellation entries,
/// 122 constellation figure rows, 110 Messier objects, the per-star dedications and the screen hit
/// rectangles the sky views record. Right ascension in hours, declination in degrees, J2000 places
/// used without precession. Fixed capacities; readers index the public arrays directly, below the
/// counts. Filled once on the UI thread; only the dedications are ever written from another thread
/// (see GetDedication). The object is about 3 MB: keep it in static storage or on the heap.

#include "platform/core/CObject.h"
#include "platform/core/CRect.h"
#include "platform/core/CString.h"

#include <mutex>
#include <shared_mutex>

class CStarCatalogue : public CObject {
public:
    static constexpr int kMaxStars = 15000;
    static constexpr int kMaxConstellations = 100;
    static constexpr int kMaxFigureRows = 200;
    static constexpr int kFigureCells = 20;
    static constexpr int kMaxMessier = 111;
    /// The last built-in record ("Gliese 581"), shown whatever the magnitude limit.
    static constexpr int kAlwaysShownStar = 11042;
    /// The dedication file's name in the per-user data folder.
    static constexpr char kDedicationFileName[] = "staded.dat";

    /// The empty catalogue: empty strings, zero numbers, flags, counts and rectangles.
    CStarCatalogue();
    ~CStarCatalogue() override;
    CStarCatalogue(const CStarCatalogue&) = delete;
    CStarCatalogue& operator=(const CStarCatalogue&) = delete;

    /// Stores the built-in data once, phase after phase (constellations, stars, Messier objects,
    /// figures), each count set right after its phase's last record; constellation names and
    /// Messier types pass through LaGetStr here. A second call does nothing.
    void InitCatalogue();

    /// Resets every star's dedication below m_nStars (empty name, text "<i>"), stores the built-in
    /// dedications and applies the records of the enciphered "staded.dat" in the per-user data
    /// folder. A missing, short (1000 bytes or less), ill-sized or damaged file leaves the built-in
    /// state; nothing is reported. Safe to call from a worker thread: the new set is built aside and
    /// swapped in under the dedication lock, and loads never overlap.
    void LoadDedications();
    /// The same with the dedication file at strPath.
    void LoadDedicationsFrom(const CString& strPath);

    /// Sets every shown flag below m_nStars (magnitude <= dLimit passes) and then record 11042's
    /// flag to 1 uncounted. Returns the number of records that passed.
    int ApplyMagLimit(double dLimit);

    /// The full name (the entry from its fifth character) of the last constellation whose first
    /// three characters equal strAbbreviation exactly (three characters, same case); else empty.
    CString GetConstellationName(CString strAbbreviation) const;

    /// Copies star nStar's dedication name and text under the dedication lock. Readers on the UI
    /// thread use this (or hold DedicationLock() shared) while a worker thread may be reloading.
    /// An index outside 0..m_nStars-1 gives two empty strings.
    void GetDedication(int nStar, CString& strName, CString& strText) const;
    /// The lock that guards m_strDedicationName and m_strDedicationText: take it shared to read
    /// them directly.
    std::shared_mutex& DedicationLock() const { return m_DedicationLock; }

    int m_bInitialised;
    CString m_strSpectrum[kMaxStars];
    CString m_strDesignation[kMaxStars];
    CString m_strProperName[kMaxStars];
    CString m_strConstellation[kMaxConstellations];
    double m_dRA[kMaxStars];
    double m_dDec[kMaxStars];
    double m_dMag[kMaxStars];
    int m_nCatalogueNo[kMaxStars];
    int m_bShown[kMaxStars];
    CString m_strDedicationName[kMaxStars];
    CString m_strDedicationText[kMaxStars];
    int m_anFigure[kMaxFigureRows][kFigureCells];
    int m_nStars;
    int m_nConstellations;
    int m_nFigureRows;
    int m_nMessier;
    CRect m_rcStar[kMaxStars];
    CRect m_rcMessier[kMaxMessier];
    double m_dMessierRA[kMaxMessier];
    double m_dMessierDec[kMaxMessier];
    double m_dMessierMag[kMaxMessier];
    double m_dMessierDistance[kMaxMessier];
    CString m_strMessierType[kMaxMessier];
    CString m_strMessierSize[kMaxMessier];
    CString m_strMessierNgc[kMaxMessier];

private:
    mutable std::shared_mutex m_DedicationLock;
    std::mutex m_LoadLock;
};
