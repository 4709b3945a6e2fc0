// The checks the table generator runs, repeated on the compiled tables.

#include "catalogue/CatalogueTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

bool InRange(int i, int lo, int hi) { return i >= lo && i <= hi; }

std::set<std::string> Abbreviations()
{
    std::set<std::string> result;
    // The length of 3 cuts the trailing blank of texts such as "And ". A duplicate would vanish in
    // the set, which is why its size is compared with 88 further down.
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
    // Records 0, 2293 and 11042 belong to no block. Record 3983 has a bright star's magnitude but
    // stands in the faint block, so it takes part in that block's order.
    const Block blocks[] = {{"bright", 1, 2292, true},
                            {"extra components", 2294, 2307, false},
                            {"faint", 2308, 11031, true},
                            {"extra stars", 11032, 11041, true}};
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.pszName);
        // Stops one short of nHi because i + 1 is read too: the last bright pair is 2291 and 2292,
        // and no comparison crosses into the next block.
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
    // Faint-block slots for which the star catalogues hold no star up to 6.69 take the brightest
    // star just fainter.
    const std::set<int> beyondFaintLimit = {2344, 2382, 10499};
    for (int i = 0; i < kStarRecordCount; ++i) {
        const StarRecord& r = Star(i);
        // These wide limits stay in force for records 0, 2293, 3983 and 11042. The bright block
        // ends at 5.30 and the faint one begins at 5.31, so a limit of 5.3 takes in the whole
        // bright block and, of the faint one, nothing but record 3983.
        double dLo = -2.0, dHi = 12.0;
        if (InRange(i, 1, 2292))
            dHi = 5.30;
        else if (InRange(i, 2308, 11031) && i != 3983)
            dLo = 5.31, dHi = beyondFaintLimit.count(i) ? 6.79 : 6.69;
        else if (InRange(i, 2294, 2307))
            dLo = 2.85, dHi = 5.24;
        else if (InRange(i, 11032, 11041))
            dLo = 5.63, dHi = 6.69;
        ASSERT_TRUE(r.dMag >= dLo && r.dMag <= dHi) << i << " " << r.dMag;
    }
    EXPECT_EQ(Star(3983).dMag, 0.71);
    EXPECT_EQ(Star(2344).dMag, 6.70);
}

TEST(CatalogueTables, CatalogueNumbersAreUniqueButForTheFixedZeros)
{
    std::map<int, int> seen;
    std::set<int> zeros;
    for (int i = 0; i < kStarRecordCount; ++i) {
        const int nHd = Star(i).nCatalogueNo;
        // Zero stands for no number and would collide with itself, so these records are gathered
        // apart and compared as a set at the end.
        if (nHd == 0) {
            zeros.insert(i);
            continue;
        }
        ASSERT_GT(nHd, 0) << i;
        // emplace leaves an existing entry alone, so on a duplicate seen[nHd] still names the
        // earlier holder in the message.
        ASSERT_TRUE(seen.emplace(nHd, i).second) << "HD " << nHd << " in " << seen[nHd] << " and " << i;
    }
    EXPECT_EQ(zeros, (std::set<int>{0, 2038, 2293, 2295, 2296, 2304, 11042}));
}

TEST(CatalogueTables, PlacesTextsAndDesignations)
{
    const std::set<std::string> abbrs = Abbreviations();
    const std::map<int, std::string_view> special = {{0, "zero/zero"},     {7948, "5880"}, {10490, "8521"},
                                                     {10669, "8714"},      {11035, "-"},   {11041, "-"},
                                                     {11042, "Gliese 581"}};
    std::set<std::string> endings;
    for (int i = 0; i < kStarRecordCount; ++i) {
        const StarRecord& r = Star(i);
        if (i == 0 || i == 2293)
            continue;
        SCOPED_TRACE(i);
        ASSERT_NE(r.dRA, 0.0);
        ASSERT_NE(r.dDec, 0.0);
        ASSERT_TRUE(r.dRA > 0.0 && r.dRA < 24.0);
        ASSERT_TRUE(r.dDec >= -90.0 && r.dDec <= 90.0);
        const std::string_view spec(r.pszSpectrum), desig(r.pszDesignation), name(r.pszProperName);
        ASSERT_LE(spec.size(), 12u);
        ASSERT_LE(desig.size(), 12u);
        // "Rigel Kentaurus B" reaches this limit with its 17 characters.
        ASSERT_LE(name.size(), 17u);
        if (i != 2295) {
            ASSERT_NE(std::string_view("OBAFGKMCWNSdDs").find(spec.substr(0, 1)), std::string_view::npos) << spec;
        }
        // The special texts do not end in an abbreviation and are compared whole. They must be
        // caught before the ending is cut: "-" has one character, so size() - 3 would wrap round
        // and make substr throw. Empty and all-blank designations fall through both branches.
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
    // Inverts the star table from HD number to index, which is unambiguous because the numbers
    // above zero are unique, as an earlier test checks.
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
            // at() throws for a number that no star has, which fails the test; operator[] would
            // quietly add index 0.
            ASSERT_EQ(indexOfHd.at(nHd), nIndex);
            // Figure stars come from the bright block and the extra components, so together with
            // the next check a limit of 5.3 shows them all.
            ASSERT_TRUE(InRange(nIndex, 1, 2307));
            ASSERT_LE(Star(nIndex).dMag, 5.3);
            ++nCells;
            stars.insert(nIndex);
            // A segment needs two neighbouring filled cells, so a row of a, b, 0, c, d has four
            // cells but two segments. The check on c + 1 comes first and keeps the read inside the
            // row.
            if (c + 1 < kFigureCells && kFigureRows[row][c + 1] > 0)
                ++nSegments;
        }
    }
    // An unbroken run of cells has one segment fewer than cells, so 865 - 743 = 122 is the number
    // of runs.
    EXPECT_EQ(nCells, 865);
    EXPECT_EQ(nSegments, 743);
    EXPECT_EQ(stars.size(), 728u);
}

TEST(CatalogueTables, FigureRowsKeyToTheirConstellations)
{
    // A row belongs to the constellation in the last three characters of its first star's
    // designation. Row 0 starts with an empty cell, so it reads record 0 and gets the key "ero"
    // from "zero/zero", which matches no constellation.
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
    // The double blank belongs to the text. The name is also the key given to LaGetStr, so closing
    // the gap here alone would make it a different key.
    EXPECT_STREQ(kConstellations[71].pszEnglishName, "Sagittarius - the  Archer");
    EXPECT_STREQ(kConstellations[87].pszAbbreviation, "Vul ");
    EXPECT_EQ(Abbreviations().size(), 88u);
    EXPECT_EQ(kMessierObjects[0].dRA, 5.575);
    EXPECT_STREQ(kMessierObjects[109].pszNgc, "205");
    EXPECT_EQ(kMessierObjects[109].dRA, 0.6733);
    EXPECT_STREQ(kMessierObjects[72].pszTypeKey, "Four Star System");
}

namespace {

// The layout of a designation: Flamsteed number, Bayer letter, superscript digit and constellation
// either in fixed columns (the faint block) or separated by single blanks (the bright block).
const char* const kBayer =
    "(Alp|Bet|Gam|Del|Eps|Zet|Eta|The|Iot|Kap|Lam|Mu|Nu|Xi|Omi|Pi|Rho|Sig|Tau|Ups|Phi|Chi|Psi|Ome)";
// Each alternative is three characters wide: two-letter names are padded with a blank, and three
// blanks stand for no letter.
const char* const kBayerColumn =
    "(Alp|Bet|Gam|Del|Eps|Zet|Eta|The|Iot|Kap|Lam|Mu |Nu |Xi |Omi|Pi |Rho|Sig|Tau|Ups|Phi|Chi|Psi|Ome|   )";

std::string Layout(std::string_view desig)
{
    // Static, so that the patterns are compiled once and not for each of some eleven thousand
    // records. The column form is ten characters: " 13Alp Aur" splits into " 13", "Alp", a blank
    // for the digit and "Aur".
    static const std::regex column(std::string("(   |  [1-9]| [1-9][0-9]|[1-9][0-9]{2})") + kBayerColumn +
                                   "[1-9 ][A-Z][A-Za-z]{2}");
    // Number, letter and digit may each be absent: "13 Alp Aur", "Gam CrA" and "Ser" all match.
    // "88Gam Peg" does not, since the number needs its blank.
    static const std::regex spaced(std::string("([1-9][0-9]{0,2} )?(") + kBayer + " )?[1-9]?[A-Z][A-Za-z]{2}");
    const std::string text(desig);
    if (text.empty())
        return "empty";
    if (text == "  ")
        return "two blanks";
    if (std::regex_match(text, column))
        return "column";
    if (std::regex_match(text, spaced))
        return "spaced";
    return "irregular";
}

// The star search's matching rule: a key of one or two characters matches the beginning of the
// upper-cased text, a longer key anywhere in it. Returns the result lines in the search's order.
std::vector<std::string> SearchByName(std::string key)
{
    auto upper = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
        return s;
    };
    key = upper(key);
    auto matches = [&](std::string_view text) {
        const std::string u = upper(std::string(text));
        // rfind from position 0 can match at the beginning alone, so "si" finds "Sirius" but no
        // text that has it further in, while "rius" may sit anywhere.
        return key.size() <= 2 ? u.rfind(key, 0) == 0 : u.find(key) != std::string::npos;
    };
    std::vector<std::string> lines;
    for (int i = 0; i < kStarRecordCount; ++i) {
        // The name is tried first and the designation when the name fails, so a record yields at
        // most one line. The text that matched leads the line, which decides its place in the
        // sorted result.
        const std::string name = Star(i).pszProperName, desig = Star(i).pszDesignation;
        if (matches(name))
            lines.push_back(name.size() > 2 ? name + " ( " + desig + " )" : desig);
        else if (matches(desig))
            lines.push_back(name.size() > 2 ? desig + " ( " + name + " )" : desig);
    }
    // Byte order, so blanks sort before digits and upper case before lower case.
    std::stable_sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

TEST(CatalogueTables, DesignationLayoutsByBlock)
{
    const std::map<int, std::string_view> special = {{0, "zero/zero"},     {7948, "5880"}, {10490, "8521"},
                                                     {10669, "8714"},      {11035, "-"},   {11041, "-"},
                                                     {11042, "Gliese 581"}};
    struct Block {
        const char* pszName;
        int nLo, nHi;
        std::map<std::string, int> counts;
    };
    // The counts of a block add up to its size: 1786 + 1 + 12 + 492 + 1 = 2292 for the bright one.
    const Block blocks[] = {
        {"bright", 1, 2292, {{"spaced", 1786}, {"column", 1}, {"irregular", 12}, {"two blanks", 492}, {"empty", 1}}},
        {"empty 2293", 2293, 2293, {{"empty", 1}}},
        {"extra components", 2294, 2307, {{"spaced", 11}, {"irregular", 1}, {"two blanks", 2}}},
        {"faint", 2308, 11031, {{"column", 1273}, {"empty", 7448}, {"special", 3}}},
        {"extra stars", 11032, 11041, {{"column", 4}, {"empty", 4}, {"special", 2}}},
    };
    int nEmpty = 0, nTwoBlanks = 0;
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.pszName);
        std::map<std::string, int> counts;
        for (int i = b.nLo; i <= b.nHi; ++i) {
            const std::string_view desig(Star(i).pszDesignation);
            const auto it = special.find(i);
            ASSERT_TRUE(it == special.end() || it->second == desig) << i;
            ++counts[it != special.end() ? "special" : Layout(desig)];
        }
        // Whole maps are compared, so an unexpected layout fails too. This must come before the
        // sums: counts["empty"] inserts a zero entry where there is none, and the extra components
        // would then differ from their expected map.
        EXPECT_EQ(counts, b.counts);
        nEmpty += counts["empty"];
        nTwoBlanks += counts["two blanks"];
    }
    EXPECT_EQ(nEmpty, 7454);
    EXPECT_EQ(nTwoBlanks, 494);
    // The one column layout of the bright block, the Hipparcos star without HD number, and the
    // irregular texts that stand as typed.
    EXPECT_STREQ(Star(2131).pszDesignation, "   Alp Gru");
    EXPECT_STREQ(Star(2038).pszDesignation, "  ");
    EXPECT_STREQ(Star(2295).pszDesignation, "  ");
    EXPECT_STREQ(Star(2296).pszDesignation, "  ");
    // Irregular for want of a blank after the number; 1391 has one too many before "Cen", and 2299
    // lacks the one before "Vir".
    EXPECT_STREQ(Star(16).pszDesignation, "88Gam Peg");
    EXPECT_STREQ(Star(1391).pszDesignation, "Alp 2 Cen");
    EXPECT_STREQ(Star(2299).pszDesignation, "29 GamVir");
    // The named stars of the faint block carry no designation.
    for (int i : {2565, 2831, 3101, 6141, 6689, 7659, 10102})
        EXPECT_STREQ(Star(i).pszDesignation, "") << i;
}

TEST(CatalogueTables, OnlyTheListedPairsShareADesignation)
{
    std::map<std::string, std::vector<int>> holders;
    for (int i = 0; i < kStarRecordCount; ++i)
        if (std::string_view(Star(i).pszDesignation).find_first_not_of(' ') != std::string_view::npos)
            holders[Star(i).pszDesignation].push_back(i);
    std::map<std::string, std::vector<int>> shared;
    for (const auto& [desig, indices] : holders)
        if (indices.size() > 1)
            shared.emplace(desig, indices);
    // Records 739 and 2294 pair the bright block with the extra components, while 2646 and 2647
    // are neighbours in the faint block. A designation is therefore no unique key.
    const std::map<std::string, std::vector<int>> expected = {
        {"66 Alp Gem", {739, 2294}},   {"42 Alp Com", {1272, 2300}},   {"79 Zet UMa", {1292, 2301}},
        {"36 Oph", {1647, 2305}},      {"Gam CrA", {1843, 2307}},      {"  2Eta CrB", {7817, 11036}},
        {" 21Mu  Dra", {8389, 11037}}, {" 53    Aqr", {10512, 11040}}, {"53 Xi UMa", {2297, 2298}},
        {"Xi Sco", {2302, 2303}},      {" 74Psi1Psc", {2646, 2647}},   {"   Iot Pic", {3824, 3825}},
        {"100    Her", {8796, 8797}},  {" 57    Aql", {9551, 9552}},   {"-", {11035, 11041}}};
    EXPECT_EQ(shared, expected);
    // The two records of Capella differ in layout.
    EXPECT_STREQ(Star(456).pszDesignation, "13 Alp Aur");
    // With the blanks placed differently the two texts are different keys, so Capella is not among
    // the pairs above.
    EXPECT_STREQ(Star(3983).pszDesignation, " 13Alp Aur");
}

TEST(CatalogueTables, DesignationsAsTheStarSearchMatchesThem)
{
    struct Case {
        const char* pszKey;
        std::size_t nLines;
        std::vector<std::string> head; // the first lines, in order
    };
    // The order is by byte value: "9 Alp 2Lib" comes before "9 Alp CMa" because digits precede
    // letters, and "CMa" before "Cam" because "M" precedes "a".
    const Case cases[] = {
        {"si", 5, {"Sig Cen", "Sig Lup", "Sig Phe", "Sig Pup", "Sirius ( 9 Alp CMa )"}},
        {"rius", 1, {"Sirius ( 9 Alp CMa )"}},
        {"9 alp", 4, {"9 Alp 2Lib", "9 Alp CMa ( Sirius )", "9 Alp Cam", "9 Alp Del"}},
        {"MI", 3, {"Mirach ( 43 Bet And )", "Mirphak ( 33 Alp Per )", "Mizar ( 79 Zet UMa )"}},
        // Leading blanks sort first; the faint block's column layout follows Alnair's.
        {"alp", 93, {"   Alp Gru ( Alnair )", " 12Alp1CVn", " 13Alp Aur ( Capella )", " 64Alp2Her", "1 Alp Crv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszKey);
        const std::vector<std::string> lines = SearchByName(c.pszKey);
        // ASSERT, because the next line reads head.size() entries and would run past the end of a
        // shorter result.
        ASSERT_EQ(lines.size(), c.nLines);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.head.size()), c.head);
    }
    const std::vector<std::string> alp = SearchByName("alp");
    EXPECT_EQ(alp.back(), "Alpheratz ( 21 Alp And )");

    // Catalogue number 0: a record without designation is listed by its number; sorting keeps the
    // three two-blank lines in index order.
    std::vector<std::pair<std::string, int>> zero;
    for (int i = 0; i < kStarRecordCount; ++i) {
        if (Star(i).nCatalogueNo == 0) {
            const std::string desig = Star(i).pszDesignation;
            // Two blanks are not empty, so 2038, 2295 and 2296 keep them; 2293 alone gets the
            // number.
            zero.emplace_back(desig.empty() ? "SAO 0" : desig, i);
        }
    }
    // Compares the text alone, leaving ties to the stable sort. Upper case precedes lower case, so
    // "SAO 0" stands before "Ser", and "zero/zero" comes last though its index is 0.
    std::stable_sort(zero.begin(), zero.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::vector<std::pair<std::string, int>> expected = {{"  ", 2038},          {"  ", 2295},    {"  ", 2296},
                                                               {"Gliese 581", 11042}, {"SAO 0", 2293}, {"Ser", 2304},
                                                               {"zero/zero", 0}};
    EXPECT_EQ(zero, expected);
}
