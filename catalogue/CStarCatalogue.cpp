/*
 * Copies the built-in tables into the catalogue's fixed arrays and answers two questions from
 * them: which stars pass a magnitude limit, and what a constellation abbreviation stands for.
 * InitCatalogue has to run first; until then the counts are 0, no star passes and no name is
 * found. The loops copy without bounds checks and rely on the compile-time checks at the top.
 */
#include "catalogue/CStarCatalogue.h"

#include "catalogue/CatalogueTables.h"
#include "platform/l10n/LaRuntime.h"

#include <algorithm>

namespace {
// A table that outgrows its array stops the build here instead of overrunning the array in
// InitCatalogue.
static_assert(kStarRecordCount <= CStarCatalogue::kMaxStars);
static_assert(kConstellationCount <= CStarCatalogue::kMaxConstellations);
static_assert(kFigureRowCount <= CStarCatalogue::kMaxFigureRows);
static_assert(kFigureCells == CStarCatalogue::kFigureCells);
static_assert(kMessierCount < CStarCatalogue::kMaxMessier);
// Ties the fixed index to the table's last record: adding or removing a star breaks the build
// until the constant is adapted.
static_assert(CStarCatalogue::kAlwaysShownStar == kStarRecordCount - 1);
} // namespace

CStarCatalogue::CStarCatalogue()
    : m_bInitialised(0), m_dRA{}, m_dDec{}, m_dMag{}, m_nCatalogueNo{}, m_bShown{}, m_anFigure{}, m_nStars(0),
      m_nConstellations(0), m_nFigureRows(0),
      m_nMessier(0), m_dMessierRA{}, m_dMessierDec{}, m_dMessierMag{}, m_dMessierDistance{}
{}

CStarCatalogue::~CStarCatalogue() = default;

void CStarCatalogue::InitCatalogue()
{
    if (m_bInitialised != 0)
        return;
    m_bInitialised = 1;
    m_nConstellations = 0;
    m_nStars = 0;
    m_nMessier = 0;

    // The abbreviation carries a trailing space, as in "And ", so the name starts at index 4,
    // where GetConstellationName cuts it off.
    for (int i = 0; i < kConstellationCount; ++i)
        m_strConstellation[i] = kConstellations[i].pszAbbreviation + LaGetStr(kConstellations[i].pszEnglishName);
    m_nConstellations = kConstellationCount;

    for (int i = 0; i < kStarRecordCount; ++i) {
        const StarRecord& r = kStarRecords[i];
        m_dDec[i] = r.dDec;
        m_dRA[i] = r.dRA;
        m_nCatalogueNo[i] = r.nCatalogueNo;
        m_dMag[i] = r.dMag;
        m_strSpectrum[i] = r.pszSpectrum;
        m_strProperName[i] = r.pszProperName;
        m_strDesignation[i] = r.pszDesignation;
        // The table's own flag holds only until the first ApplyMagLimit call overwrites it.
        m_bShown[i] = r.bShown;
    }
    m_nStars = kStarRecordCount;

    for (int m = 0; m < kMessierCount; ++m) {
        const MessierRecord& r = kMessierObjects[m];
        m_dMessierDec[m] = r.dDec;
        m_dMessierRA[m] = r.dRA;
        m_strMessierNgc[m] = r.pszNgc;
        m_strMessierType[m] = LaGetStr(r.pszTypeKey);
        m_dMessierMag[m] = r.dMag;
        m_strMessierSize[m] = r.pszSize;
        m_dMessierDistance[m] = r.dDistance;
    }
    m_nMessier = kMessierCount;

    for (int row = 0; row < kFigureRowCount; ++row)
        std::copy(std::begin(kFigureRows[row]), std::end(kFigureRows[row]), m_anFigure[row]);
    m_nFigureRows = kFigureRowCount;
}

int CStarCatalogue::ApplyMagLimit(double dLimit)
{
    int nCount = 0;
    const int nStars = std::clamp(m_nStars, 0, kMaxStars);
    for (int i = 0; i < nStars; ++i) {
        // Brighter stars have smaller magnitudes. A limit of 6.0 keeps a star of exactly 6.0 and
        // hides one of 6.1.
        const bool bPasses = m_dMag[i] <= dLimit;
        m_bShown[i] = bPasses ? 1 : 0;
        nCount += bPasses ? 1 : 0;
    }
    // The last built-in record is shown at every limit, but counted only when it passes.
    m_bShown[kAlwaysShownStar] = 1;
    return nCount;
}

CString CStarCatalogue::GetConstellationName(CString strAbbreviation) const
{
    CString strResult;
    if (strAbbreviation.GetLength() != 3)
        return strResult;
    for (int i = 0; i < m_nConstellations; ++i) {
        // Every match is taken, so the last one wins.
        if (m_strConstellation[i].Left(3) == strAbbreviation)
            strResult = m_strConstellation[i].Mid(4);
    }
    return strResult;
}
