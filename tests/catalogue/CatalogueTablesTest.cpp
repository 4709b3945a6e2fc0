// The checks the table generator runs, repeated on the compiled tables.

#include "catalogue/CatalogueTables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace {

bool InRange(int i, int lo, int hi) { return i >= lo && i <= hi; }

std::set<std::string> Abbreviations()
{
    std::set<std::string> result;
    for (int i = 0; i < kConstellationCount; ++i)
        result.insert(std::string(kConstellations[i].pszAbbreviation, 3));
    return result;
}

const StarRecord& Star(int i) { return kStarRecords[i]; }

} // namespace

TEST(CatalogueTables, FirstLastAndEmptyRecords)
{
    EXPECT_STREQ(Star(0).pszDesignation, "zero/zero");
    EXPECT_EQ(Star(0).dRA, 0.0);
    EXPECT_EQ(Star(0).bShown, 0);
    EXPECT_STREQ(Star(2293).pszDesignation, "");
    EXPECT_STREQ(Star(2293).pszSpectrum, "");
    EXPECT_EQ(Star(2293).dMag, 0.0);
    EXPECT_STREQ(Star(11042).pszDesignation, "Gliese 581");
    EXPECT_EQ(Star(11042).dRA, 15.3241286111);
    EXPECT_EQ(Star(11042).dDec, -7.723088888888);
    EXPECT_EQ(Star(11042).bShown, 1);
    // Record 1 opens the bright block in right-ascension order.
    EXPECT_LT(Star(1).dRA, Star(2).dRA);
}

TEST(CatalogueTables, BlocksAreOrderedByRightAscension)
{
    struct Block {
        const char* pszName;
        int nLo, nHi;
        bool bStrict;
    };
    const Block blocks[] = {{"bright", 1, 2292, true},
                            {"extra components", 2294, 2307, false},
                            {"faint", 2308, 11031, true},
                            {"extra stars", 11032, 11041, true}};
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.pszName);
        for (int i = b.nLo; i < b.nHi; ++i) {
            if (b.bStrict) {
                ASSERT_LT(Star(i).dRA, Star(i + 1).dRA) << i;
            } else {
                ASSERT_LE(Star(i).dRA, Star(i + 1).dRA) << i;
            }
        }
    }
    // The pairs of extra components share one place, the brighter first.
    EXPECT_EQ(Star(2297).dRA, Star(2298).dRA);
    EXPECT_EQ(Star(2297).dDec, Star(2298).dDec);
    EXPECT_EQ(Star(2302).dRA, Star(2303).dRA);
    EXPECT_LT(Star(2302).dMag, Star(2303).dMag);
}

TEST(CatalogueTables, MagnitudesStayInTheirBlocks)
{
    int nPlaceholders = 0;
    for (int i = 0; i < kStarRecordCount; ++i) {
        const StarRecord& r = Star(i);
        if (r.bPlaceholder) {
            ++nPlaceholders;
            ASSERT_TRUE(InRange(i, 2308, 11031)) << i;
            continue;
        }
        double dLo = -2.0, dHi = 12.0;
        if (InRange(i, 1, 2292))
            dHi = 5.30;
        else if (InRange(i, 2308, 11031) && i != 3983)
            dLo = 5.31, dHi = 6.69;
        else if (InRange(i, 2294, 2307))
            dLo = 2.85, dHi = 5.24;
        else if (InRange(i, 11032, 11041))
            dLo = 5.63, dHi = 6.69;
        ASSERT_TRUE(r.dMag >= dLo && r.dMag <= dHi) << i << " " << r.dMag;
    }
    EXPECT_EQ(nPlaceholders, kStarPlaceholderCount);
    EXPECT_EQ(Star(3983).dMag, 0.71);
}

TEST(CatalogueTables, CatalogueNumbersAreUniqueButForTheFixedZeros)
{
    std::map<int, int> seen;
    std::set<int> zeros;
    for (int i = 0; i < kStarRecordCount; ++i) {
        const int nHd = Star(i).nCatalogueNo;
        if (Star(i).bPlaceholder) {
            ASSERT_EQ(nHd, -1) << i;
            continue;
        }
        if (nHd == 0) {
            zeros.insert(i);
            continue;
        }
        ASSERT_GT(nHd, 0) << i;
        ASSERT_TRUE(seen.emplace(nHd, i).second) << "HD " << nHd << " in " << seen[nHd] << " and " << i;
    }
    EXPECT_EQ(zeros, (std::set<int>{0, 2038, 2293, 2295, 2296, 2304, 11042}));
}

TEST(CatalogueTables, PlacesTextsAndDesignations)
{
    const std::set<std::string> abbrs = Abbreviations();
    const std::map<int, std::string_view> special = {{0, "zero/zero"}, {7948, "5880"}, {10490, "8521"}, {10669, "8714"},
                                                     {11035, "-"},     {11041, "-"},    {11042, "Gliese 581"}};
    std::set<std::string> endings;
    for (int i = 0; i < kStarRecordCount; ++i) {
        const StarRecord& r = Star(i);
        if (r.bPlaceholder || i == 0 || i == 2293)
            continue;
        SCOPED_TRACE(i);
        ASSERT_NE(r.dRA, 0.0);
        ASSERT_NE(r.dDec, 0.0);
        ASSERT_TRUE(r.dRA > 0.0 && r.dRA < 24.0);
        ASSERT_TRUE(r.dDec >= -90.0 && r.dDec <= 90.0);
        const std::string_view spec(r.pszSpectrum), desig(r.pszDesignation), name(r.pszProperName);
        ASSERT_LE(spec.size(), 12u);
        ASSERT_LE(desig.size(), 12u);
        ASSERT_LE(name.size(), 17u);
        if (i != 2295) {
            ASSERT_NE(std::string_view("OBAFGKMCWNSdDs").find(spec.substr(0, 1)), std::string_view::npos) << spec;
        }
        if (auto it = special.find(i); it != special.end()) {
            ASSERT_EQ(desig, it->second);
        } else if (desig.find_first_not_of(' ') != std::string_view::npos) {
            const std::string ending(desig.substr(desig.size() - 3));
            ASSERT_EQ(abbrs.count(ending), 1u) << desig;
            endings.insert(ending);
        }
    }
    // Every constellation abbreviation ends at least one designation.
    EXPECT_EQ(endings, abbrs);
}

TEST(CatalogueTables, FigureCellsResolveToFigureStars)
{
    std::map<int, int> indexOfHd;
    for (int i = 0; i < kStarRecordCount; ++i)
        if (Star(i).nCatalogueNo > 0)
            indexOfHd[Star(i).nCatalogueNo] = i;
    int nCells = 0, nSegments = 0;
    std::set<int> stars;
    for (int row = 0; row < kFigureRowCount; ++row) {
        SCOPED_TRACE(row);
        for (int c = 0; c < kFigureCells; ++c) {
            const int nHd = kFigureCatalogueNos[row][c], nIndex = kFigureRows[row][c];
            if (nHd == 0) {
                ASSERT_EQ(nIndex, 0);
                continue;
            }
            ASSERT_EQ(indexOfHd.at(nHd), nIndex);
            ASSERT_TRUE(InRange(nIndex, 1, 2307));
            ASSERT_LE(Star(nIndex).dMag, 5.3);
            ++nCells;
            stars.insert(nIndex);
            if (c + 1 < kFigureCells && kFigureRows[row][c + 1] > 0)
                ++nSegments;
        }
    }
    EXPECT_EQ(nCells, 865);
    EXPECT_EQ(nSegments, 743);
    EXPECT_EQ(stars.size(), 728u);
}

TEST(CatalogueTables, FigureRowsKeyToTheirConstellations)
{
    auto key = [](int row) {
        const std::string_view d(Star(kFigureRows[row][0]).pszDesignation);
        return d.size() >= 3 ? std::string(d.substr(d.size() - 3)) : std::string(d);
    };
    EXPECT_EQ(kFigureRows[0][0], 0);
    EXPECT_STREQ(Star(kFigureRows[1][0]).pszDesignation, "1 Del Oph");
    std::set<int> orionRows, ophiuchusRows;
    for (int row = 0; row < kFigureRowCount; ++row) {
        if (key(row) == "Ori")
            orionRows.insert(row);
        if (key(row) == "Oph")
            ophiuchusRows.insert(row);
        EXPECT_NE(key(row), "Hyi") << row;
        EXPECT_NE(key(row), "Ser") << row;
    }
    EXPECT_EQ(orionRows, (std::set<int>{74, 75, 76, 77, 78, 79}));
    EXPECT_EQ(ophiuchusRows, (std::set<int>{1, 2}));
}

TEST(CatalogueTables, ConstellationsAndMessierObjects)
{
    EXPECT_STREQ(kConstellations[0].pszAbbreviation, "And ");
    EXPECT_STREQ(kConstellations[71].pszEnglishName, "Sagittarius - the  Archer");
    EXPECT_STREQ(kConstellations[87].pszAbbreviation, "Vul ");
    EXPECT_EQ(Abbreviations().size(), 88u);
    EXPECT_EQ(kMessierObjects[0].dRA, 5.575);
    EXPECT_STREQ(kMessierObjects[109].pszNgc, "205");
    EXPECT_EQ(kMessierObjects[109].dRA, 0.6733);
    EXPECT_STREQ(kMessierObjects[72].pszTypeKey, "Four Star System");
}
