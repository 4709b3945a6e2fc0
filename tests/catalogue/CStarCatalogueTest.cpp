/*
 * Checks the star catalogue after filling: counts, single records, lookups, the magnitude filter
 * and the translated texts. The fixture fills a new catalogue before each of its tests, so a test
 * may overwrite strings or flags without touching another's data. ApplyMagLimit returns a count
 * and also rewrites the m_bShown flags, so a check on the flags refers to the limit applied last.
 * Two tests do without the fixture, because one looks at the catalogue before InitCatalogue and
 * the other has to load a language first.
 */
#include "catalogue/CStarCatalogue.h"

#include "catalogue/CatalogueTables.h"
#include "platform/l10n/LaRuntime.h"
#include "tests/common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 11043;

class CStarCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pCat = std::make_unique<CStarCatalogue>();
        m_pCat->InitCatalogue();
    }

    // The records whose HD number equals nHd, in index order.
    std::vector<int> FindByCatalogueNo(int nHd) const
    {
        // The scan runs to the end instead of stopping at a hit, because a number can repeat: HD 0
        // stands at seven records.
        std::vector<int> found;
        for (int i = 0; i < m_pCat->m_nStars; ++i)
            if (m_pCat->m_nCatalogueNo[i] == nHd)
                found.push_back(i);
        return found;
    }

    // The constellation command: the first record ending in the abbreviation and holding "Alp",
    // else the last one ending in it; -1 when none does.
    int ConstellationStar(const CString& strAbbr) const
    {
        int nLast = -1;
        for (int i = 0; i < m_pCat->m_nStars; ++i) {
            const CString& d = m_pCat->m_strDesignation[i];
            // Empty, two-blank and "-" designations are too short to end in an abbreviation and
            // drop out here.
            if (d.GetLength() >= 3 && d.Right(3) == strAbbr) {
                if (d.Find("Alp") >= 0)
                    return i;
                // Overwritten at each further match, so without an "Alp" the highest matching
                // index wins.
                nLast = i;
            }
        }
        return nLast;
    }

    std::unique_ptr<CStarCatalogue> m_pCat;
};

} // namespace

TEST(CStarCatalogueEmpty, BeforeInitialisationEverythingIsEmpty)
{
    auto pCat = std::make_unique<CStarCatalogue>();
    EXPECT_EQ(pCat->m_bInitialised, 0);
    EXPECT_EQ(pCat->m_nStars, 0);
    EXPECT_EQ(pCat->m_nConstellations, 0);
    EXPECT_EQ(pCat->m_nFigureRows, 0);
    EXPECT_EQ(pCat->m_nMessier, 0);
    EXPECT_TRUE(pCat->m_strDesignation[0].IsEmpty());
    EXPECT_TRUE(pCat->m_rcStar[11042].IsRectNull());
    EXPECT_EQ(pCat->GetConstellationName("Ori"), "");
    // Only the forcing step runs: record 11042 shown, nothing counted.
    EXPECT_EQ(pCat->ApplyMagLimit(6.0), 0);
    EXPECT_EQ(pCat->m_bShown[11042], 1);
    EXPECT_EQ(pCat->m_bShown[0], 0);
}

TEST_F(CStarCatalogueTest, InitialisationStoresEveryPhaseWithItsCount)
{
    EXPECT_EQ(m_pCat->m_bInitialised, 1);
    EXPECT_EQ(m_pCat->m_nStars, kRecords);
    EXPECT_EQ(m_pCat->m_nConstellations, 88);
    EXPECT_EQ(m_pCat->m_nMessier, 110);
    EXPECT_EQ(m_pCat->m_nFigureRows, 122);
    // Right after the fill, record 11042 is the only star shown.
    int nShown = 0;
    for (int i = 0; i < m_pCat->m_nStars; ++i)
        nShown += m_pCat->m_bShown[i];
    EXPECT_EQ(nShown, 1);
    EXPECT_EQ(m_pCat->m_bShown[11042], 1);
    // Capacity beyond the counts stays empty.
    EXPECT_TRUE(m_pCat->m_strConstellation[88].IsEmpty());
    EXPECT_TRUE(m_pCat->m_strDesignation[11043].IsEmpty());
    EXPECT_EQ(m_pCat->m_anFigure[122][0], 0);
    EXPECT_TRUE(m_pCat->m_strMessierType[110].IsEmpty());
    EXPECT_EQ(m_pCat->m_dMessierRA[110], 0.0);
}

TEST_F(CStarCatalogueTest, SecondInitialisationChangesNothing)
{
    // The limit changes the flags and the next line changes a string, so a second fill would show:
    // it would bring back "And Andromeda - the Chained Maiden".
    const int nCount = m_pCat->ApplyMagLimit(5.3);
    m_pCat->m_strConstellation[0] = "changed";
    m_pCat->InitCatalogue();
    EXPECT_EQ(m_pCat->m_strConstellation[0], "changed");
    EXPECT_EQ(m_pCat->ApplyMagLimit(5.3), nCount);
    EXPECT_EQ(m_pCat->m_bShown[1], 1);
}

// 5.3 counts the bright block, the extra components, record 3983 and the two empty records. 6.7
// counts every record but 11042 and the two faint-block records of V 6.73 and 6.76 (HD 829 and
// HD 212937) that fill slots for which the star catalogues hold no star up to 6.69.
TEST_F(CStarCatalogueTest, MagnitudeLimitsCountTheStarsUpToTheLimit)
{
    struct Case {
        double dLimit;
        int nCount;
    };
    // At 5.3 the parts add up as 2292 bright + 14 extra components + 1 (record 3983) + 2 empty
    // records = 2309. At 6.7 record 2344, whose magnitude is exactly 6.70, still passes, so three
    // records are left out.
    const Case cases[] = {{-2.0, 0},   {5.2, 2071}, {5.3, 2309}, {5.4, 2564},         {5.6, 3235},     {5.8, 4093},
                          {6.0, 5076}, {6.2, 6334}, {6.4, 7976}, {6.7, kRecords - 3}, {12.0, kRecords}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dLimit);
        EXPECT_EQ(m_pCat->ApplyMagLimit(c.dLimit), c.nCount);
        EXPECT_EQ(m_pCat->m_bShown[11042], 1);
        // At 6.0 the count is 5076 and the flags add up to 5077; at 12.0 both are 11043.
        int nShown = 0;
        for (int i = 0; i < m_pCat->m_nStars; ++i)
            nShown += m_pCat->m_bShown[i];
        // The shown records are the counted ones plus record 11042 when it did not pass itself.
        EXPECT_EQ(nShown, c.nCount + (c.dLimit < 11.58 ? 1 : 0));
    }
}

TEST_F(CStarCatalogueTest, MagnitudeEqualToTheLimitPasses)
{
    // Record 631 (Sirius) is the brightest star: -1.43.
    EXPECT_EQ(m_pCat->ApplyMagLimit(-1.43), 1);
    // The count of 1 depends on an inclusive comparison; a strict one would give 0.
    EXPECT_EQ(m_pCat->m_bShown[631], 1);
    // At 5.3 the shown records are the bright block, the extra components, record 3983 and the
    // two empty records.
    m_pCat->ApplyMagLimit(5.3);
    // The range takes in the empty records 0 and 2293, which pass because their magnitude is 0.
    // ASSERT stops at the first bad index and so keeps a failure to one message.
    for (int i = 0; i <= 2307; ++i)
        ASSERT_EQ(m_pCat->m_bShown[i], 1) << i;
    EXPECT_EQ(m_pCat->m_bShown[3983], 1);
    EXPECT_EQ(m_pCat->m_bShown[11041], 0);
}

TEST_F(CStarCatalogueTest, TellingRowsHoldTheirFixedValues)
{
    struct Row {
        int nIndex;
        double dRA, dDec, dMag;
        int nHd;
        const char* pszSpectrum;
        const char* pszDesignation;
        const char* pszName;
    };
    const Row rows[] = {
        {0, 0, 0, 0, 0, "", "zero/zero", ""},
        {182, 2.52974312, 89.26413805, 1.97, 8890, "F7:Ib-IIvSB", "1 Alp UMi", "Polaris"},
        {456, 5.27813767, 45.99902927, 0.08, 40186, "G0III", "13 Alp Aur", "Capella"},
        {631, 6.7525694, -16.71314306, -1.43, 48915, "A0m...", "9 Alp CMa", "Sirius"},
        {2293, 0, 0, 0, 0, "", "", ""},
        {3983, 5.27813767, 45.99902927, 0.71, 34029, "M1:comp", " 13Alp Aur", "Capella"},
        {11042, 15.3241286111, -7.723088888888, 11.58, 0, "M2.5(V)", "Gliese 581", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.nIndex);
        // The doubles are compared exactly, so the fill must keep full precision; a pass through
        // float would already alter 45.99902927.
        EXPECT_EQ(m_pCat->m_dRA[r.nIndex], r.dRA);
        EXPECT_EQ(m_pCat->m_dDec[r.nIndex], r.dDec);
        EXPECT_EQ(m_pCat->m_dMag[r.nIndex], r.dMag);
        EXPECT_EQ(m_pCat->m_nCatalogueNo[r.nIndex], r.nHd);
        EXPECT_EQ(m_pCat->m_strSpectrum[r.nIndex], r.pszSpectrum);
        EXPECT_EQ(m_pCat->m_strDesignation[r.nIndex], r.pszDesignation);
        EXPECT_EQ(m_pCat->m_strProperName[r.nIndex], r.pszName);
    }
}

TEST_F(CStarCatalogueTest, SearchByCatalogueNumber)
{
    // Zero means that a record has no HD number, so it cannot identify a star: the list holds the
    // two empty records as well as Gliese 581.
    EXPECT_EQ(FindByCatalogueNo(0), (std::vector<int>{0, 2038, 2293, 2295, 2296, 2304, 11042}));
    EXPECT_EQ(FindByCatalogueNo(34029), std::vector<int>{3983});
    EXPECT_EQ(FindByCatalogueNo(40186), std::vector<int>{456});
    std::vector<int> capella;
    for (int i = 0; i < m_pCat->m_nStars; ++i)
        if (m_pCat->m_strProperName[i] == "Capella")
            capella.push_back(i);
    // A proper name is no unique key either: a search for Capella has to expect two records.
    EXPECT_EQ(capella, (std::vector<int>{456, 3983}));
}

TEST_F(CStarCatalogueTest, ProperNamesAndDedicationStarsStandAtTheirIndexes)
{
    int nNamed = 0;
    for (int i = 0; i < m_pCat->m_nStars; ++i)
        nNamed += m_pCat->m_strProperName[i].IsEmpty() ? 0 : 1;
    EXPECT_EQ(nNamed, 81);
    struct Pin {
        int nIndex;
        int nHd;
        const char* pszName;
    };
    // Records 1391 and 1392 hold component B before A, since the bright block follows right
    // ascension and not the HD number. The entries with an empty name catch names that have
    // slipped to another record.
    const Pin pins[] = {{8, 358, "Alpheratz"},
                        {545, 39801, "Betelgeuse"},
                        {1391, 128621, "Rigel Kentaurus B"},
                        {1392, 128620, "Rigel Kentaurus A"},
                        {1501, 140573, "Unukalhai"},
                        {2217, 218045, "Markab"},
                        {2565, 4628, "96 G. Psc"},
                        {7948, 141527, "+025"},
                        {10102, 202560, "Lacaille 8760"},
                        {10669, 216672, "+011"},
                        {45, 3712, "Shedir"},
                        {5068, 58425, ""},
                        {9881, 197177, ""},
                        {2294, 60178, ""},
                        {1641, 155125, ""}};
    for (const Pin& p : pins) {
        SCOPED_TRACE(p.nIndex);
        EXPECT_EQ(m_pCat->m_nCatalogueNo[p.nIndex], p.nHd);
        EXPECT_EQ(m_pCat->m_strProperName[p.nIndex], p.pszName);
    }
    // Texts like these do not end in a constellation abbreviation, so the search by ending passes
    // over them.
    EXPECT_EQ(m_pCat->m_strDesignation[7948], "5880");
    EXPECT_EQ(m_pCat->m_strDesignation[10490], "8521");
    EXPECT_EQ(m_pCat->m_strDesignation[2565], "");
    EXPECT_EQ(m_pCat->m_strDesignation[11035], "-");
}

TEST_F(CStarCatalogueTest, ConstellationLookup)
{
    struct Case {
        const char* pszAbbr;
        const char* pszName;
    };
    // The lookup is case-sensitive and wants the whole abbreviation: "uma", "Or" and "Orio" give
    // an empty string. "581" is what the last three characters of "Gliese 581" yield, so it must
    // find nothing as well.
    const Case cases[] = {{"Ori", "Orion - the Great Hunter"},
                          {"TrA", "Triangulum Australe - the Southern Triangle"},
                          {"Tri", "Triangulum - the Triangle"},
                          {"UMa", "Ursa Major - the Big Bear"},
                          {"Sgr", "Sagittarius - the  Archer"},
                          {"uma", ""},
                          {"UMA", ""},
                          {"Or", ""},
                          {"Orio", ""},
                          {"", ""},
                          {"581", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszAbbr);
        EXPECT_EQ(m_pCat->GetConstellationName(c.pszAbbr), c.pszName);
    }
    // Abbreviation, blank and name are stored as one string: the key takes characters 0 to 2 and
    // the name begins at 4.
    EXPECT_EQ(m_pCat->m_strConstellation[0], "And Andromeda - the Chained Maiden");
    EXPECT_EQ(m_pCat->m_strConstellation[87], "Vul Vulpecula - the Little Fox");
}

TEST_F(CStarCatalogueTest, EveryConstellationLeadsToAStar)
{
    for (int slot = 0; slot < m_pCat->m_nConstellations; ++slot) {
        const CString strAbbr = m_pCat->m_strConstellation[slot].Left(3);
        SCOPED_TRACE(static_cast<LPCTSTR>(strAbbr));
        // At least 1 rules out both -1 for no match and the empty record 0.
        EXPECT_GE(ConstellationStar(strAbbr), 1);
    }
    EXPECT_EQ(m_pCat->m_strDesignation[ConstellationStar("Ori")], "58 Alp Ori");
    EXPECT_EQ(ConstellationStar("UMi"), 182);
}

TEST_F(CStarCatalogueTest, MessierObjects)
{
    // The index is the Messier number less one: 0 holds M1 and 109 holds M110.
    EXPECT_EQ(m_pCat->m_dMessierRA[0], 5.575);
    EXPECT_EQ(m_pCat->m_dMessierDec[0], 22.0167);
    EXPECT_EQ(m_pCat->m_dMessierMag[0], 8.4);
    EXPECT_EQ(m_pCat->m_dMessierDistance[0], 6.3);
    EXPECT_EQ(m_pCat->m_strMessierType[0], "Supernova Remnant");
    EXPECT_EQ(m_pCat->m_strMessierSize[0], "6x4");
    EXPECT_EQ(m_pCat->m_strMessierNgc[0], "1952");
    EXPECT_EQ(m_pCat->m_strMessierNgc[109], "205");
    // M40 and M45 have no NGC number and hold an empty string, which a reader of this field has to
    // accept.
    EXPECT_EQ(m_pCat->m_strMessierNgc[39], "");
    EXPECT_EQ(m_pCat->m_strMessierNgc[44], "");
    EXPECT_EQ(m_pCat->m_dMessierDistance[30], 2900.0);
    EXPECT_EQ(m_pCat->m_dMessierMag[90], 10.2);
    EXPECT_EQ(m_pCat->m_strMessierSize[23], "90");
    EXPECT_EQ(m_pCat->m_strMessierType[23], "Milky Way Patch");
    int nGlobular = 0;
    for (int m = 0; m < m_pCat->m_nMessier; ++m)
        nGlobular += m_pCat->m_strMessierType[m] == "Globular Cluster" ? 1 : 0;
    EXPECT_EQ(nGlobular, 29);
}

// Names and types are translated once, into the language current when the catalogue is filled.
TEST(CStarCatalogueTranslation, NamesAndTypesTakeTheLanguageOfTheFill)
{
    const std::string file = KpTestSourcePath("res/lang/kovraplanetarium.la");
    // The language has to be loaded before InitCatalogue, which takes the texts over. ASSERT ends
    // the test if loading fails, since the comparisons would then say nothing about translation.
    ASSERT_TRUE(LaInit(file.c_str(), "", 0x0407));
    auto pCat = std::make_unique<CStarCatalogue>();
    pCat->InitCatalogue();
    for (int slot = 0; slot < kConstellationCount; ++slot) {
        SCOPED_TRACE(slot);
        // Four characters, because the table's abbreviations carry their trailing blank, as in
        // "And ".
        EXPECT_EQ(pCat->m_strConstellation[slot].Left(4), kConstellations[slot].pszAbbreviation);
        EXPECT_EQ(pCat->m_strConstellation[slot].Mid(4), LaGetStr(kConstellations[slot].pszEnglishName));
    }
    for (int m = 0; m < kMessierCount; ++m)
        EXPECT_EQ(pCat->m_strMessierType[m], LaGetStr(kMessierObjects[m].pszTypeKey)) << m;
    EXPECT_EQ(pCat->GetConstellationName("Ori"), LaGetStr("Orion - the Great Hunter"));
    // Guards the comparisons above: if LaGetStr merely handed back its key, they would pass
    // without a translation.
    EXPECT_NE(pCat->GetConstellationName("Ori"), "Orion - the Great Hunter");
    EXPECT_EQ(pCat->m_strMessierSize[0], "6x4");
    // Back to English for the other tests; the stored names stay in the language of the fill.
    const CString strGerman = pCat->GetConstellationName("Ori");
    // The checks between the two LaInit calls are EXPECT, so a failed one does not end the test
    // before this switch back.
    LaInit(file.c_str(), "", 0x0409);
    EXPECT_EQ(pCat->GetConstellationName("Ori"), strGerman);
}
