/*
 * Checks the country table itself: the code list, the interval count of each country, totals and
 * extremes, and the order of intervals. Times are whole seconds, which At makes from a date and
 * YearOf turns back into a year. Each rule's array holds the intervals up to 2009 first,
 * m_nTableIntervals of them, and then the continuation up to m_nIntervals. The expected figures
 * are literals, so an intended change of the table needs a matching change here.
 */
#include "dst/DlsCountryTable.h"

#include "platform/core/COleDateTime.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {
std::int64_t At(int y, int mo, int d, int h = 0, int mi = 0)
{
    return COleDateTime(y, mo, d, h, mi, 0).GetSecondsSinceZero();
}

// Counts up while the next 1 January is not later than the given time, so midnight on 1 January
// already belongs to the new year. Times before 1900 would also give 1900.
int YearOf(std::int64_t nSeconds)
{
    int nYear = 1900;
    while (At(nYear + 1, 1, 1) <= nSeconds)
        ++nYear;
    return nYear;
}

// Only the intervals up to 2009, as the country notation lists them.
template <typename F>
void ForEachTableInterval(F f)
{
    for (const DlsCountryRule& rule : kDlsCountryRules)
        for (int i = 0; i < rule.m_nTableIntervals; ++i)
            f(rule, rule.m_intervals[i]);
}
} // namespace

TEST(DlsCountryTable, CodeList)
{
    std::set<int> codes;
    // The set drops repeats, so the size checked is the number of different codes.
    for (const DlsCodeName& entry : kDlsCodeList)
        codes.insert(entry.m_wCode);
    EXPECT_EQ(codes.size(), 99u);

    struct Row {
        int position;
        int code;
        const char* name;
    };
    // The positions matter: the three special codes come first and the countries follow by name,
    // not by code. Serbia, 249, stands before Slovakia, 200, so a position cannot be worked out
    // from a code.
    const Row rows[] = {
        {0, 0, "Never apply DLS"}, {1, 600, "Always apply DLS"}, {2, 500, "United States of America"},
        {3, 2, "Albania"},         {67, 196, "Montenegro"},      {68, 152, "Morocco"},
        {80, 249, "Serbia"},       {81, 200, "Slovakia"},        {98, 237, "Vanuatu"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kDlsCodeList[row.position].m_wCode, row.code);
        EXPECT_STREQ(kDlsCodeList[row.position].m_pszName, row.name);
    }
}

TEST(DlsCountryTable, RulesAndIntervalsPerCountry)
{
    const std::map<int, int> expected = {
        {2, 22},   {3, 4},    {4, 11},   {8, 7},    {9, 12},   {12, 38},  {13, 16},  {14, 12},  {18, 4},   {20, 14},
        {21, 19},  {22, 2},   {24, 33},  {30, 3},   {34, 17},  {40, 38},  {44, 1},   {45, 39},  {46, 6},   {50, 1},
        {57, 13},  {58, 38},  {59, 21},  {61, 16},  {67, 40},  {71, 15},  {76, 2},   {77, 15},  {78, 20},  {85, 25},
        {86, 16},  {88, 14},  {90, 21},  {91, 16},  {94, 4},   {95, 24},  {99, 17},  {101, 3},  {103, 16}, {107, 18},
        {108, 28}, {109, 24}, {111, 27}, {112, 26}, {113, 10}, {116, 40}, {117, 31}, {119, 23}, {123, 16}, {125, 16},
        {126, 33}, {129, 9},  {130, 15}, {131, 12}, {132, 19}, {133, 4},  {134, 13}, {140, 26}, {142, 1},  {146, 14},
        {148, 14}, {149, 20}, {150, 22}, {152, 4},  {161, 6},  {167, 16}, {175, 34}, {176, 4},  {177, 1},  {179, 19},
        {180, 19}, {183, 17}, {184, 29}, {196, 13}, {200, 17}, {201, 13}, {210, 16}, {212, 16}, {214, 16}, {215, 15},
        {216, 35}, {217, 3},  {218, 11}, {223, 3},  {226, 10}, {227, 25}, {228, 11}, {232, 13}, {234, 24}, {235, 14},
        {236, 12}, {237, 10}, {249, 13},
    };
    std::map<int, int> actual;
    int nTotal = 0;
    for (const DlsCountryRule& rule : kDlsCountryRules) {
        // A second rule with the same code would just overwrite this entry. It still shows,
        // because the total counts both and the lookup, compared by address, can return only one
        // of them.
        actual[rule.m_nDlsId] = rule.m_nTableIntervals;
        nTotal += rule.m_nTableIntervals;
        EXPECT_EQ(DlsFindCountryRule(rule.m_nDlsId), &rule);
    }
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(nTotal, 1535);
    // These codes have no rule in the table, so the lookup gives null and a caller has to expect
    // that. Among them are the special codes 0, 500 and 600.
    for (int code : {0, 1, 66, 170, 181, 250, 500, 600, -1})
        EXPECT_EQ(DlsFindCountryRule(code), nullptr) << code;
}

TEST(DlsCountryTable, TableTotals)
{
    int nCrossing = 0;
    std::int64_t nEarliest = INT64_MAX, nLatest = INT64_MIN;
    std::set<int> earliestAt, latestAt;
    ForEachTableInterval([&](const DlsCountryRule& rule, const DlsInterval& iv) {
        if (YearOf(iv.m_dtEnd) != YearOf(iv.m_dtStart))
            ++nCrossing;
        // A strictly earlier start discards the countries collected so far, and the next check
        // then adds this one. Equal starts are only added, so ties are kept; the latest end below
        // works the same way, with 40 and 116 sharing it.
        if (iv.m_dtStart < nEarliest)
            earliestAt.clear(), nEarliest = iv.m_dtStart;
        if (iv.m_dtStart == nEarliest)
            earliestAt.insert(rule.m_nDlsId);
        if (iv.m_dtEnd > nLatest)
            latestAt.clear(), nLatest = iv.m_dtEnd;
        if (iv.m_dtEnd == nLatest)
            latestAt.insert(rule.m_nDlsId);
    });
    EXPECT_EQ(nCrossing, 159);
    EXPECT_EQ(nEarliest, At(1970, 4, 26, 1, 0));
    EXPECT_EQ(earliestAt, std::set<int>{58});
    EXPECT_EQ(nLatest, At(2009, 11, 1, 1, 0));
    EXPECT_EQ(latestAt, (std::set<int>{40, 116}));

    std::map<DlsSwitchRule, int> switches;
    for (const DlsCountryRule& rule : kDlsCountryRules) {
        ++switches[rule.m_nSwitchRule];
        if (rule.m_nSwitchRule == DlsSwitchNone)
            continue;
        SCOPED_TRACE(rule.m_nDlsId);
        // Code 125 switches a year later than the other European ones, as its own intervals still
        // cover 1996.
        const int nExpectedYear = rule.m_nSwitchRule == DlsSwitchUnitedStates ? 2007
                                  : rule.m_nDlsId == 125                      ? 1997
                                                                              : 1996;
        EXPECT_EQ(rule.m_nSwitchYear, nExpectedYear);
        // Must stop the test on failure: with a count of 0 the next check would read index -1.
        ASSERT_GT(rule.m_nTableIntervals, 0);
        // The last listed interval ends before the switch year begins, so list and shared rule
        // never cover the same time.
        EXPECT_LT(rule.m_intervals[rule.m_nTableIntervals - 1].m_dtEnd, At(rule.m_nSwitchYear, 1, 1));
    }
    EXPECT_EQ(switches[DlsSwitchEuropean], 44);
    EXPECT_EQ(switches[DlsSwitchUnitedStates], 1);
    EXPECT_EQ(switches[DlsSwitchNone], 48);
}

// Ascending, never overlapping; the continuation begins in 2010 and its periods start by 2037.
TEST(DlsCountryTable, IntervalOrder)
{
    // A multiset, so that two countries with a joint at the same moment would count as two.
    std::multiset<std::int64_t> joints;
    for (const DlsCountryRule& rule : kDlsCountryRules) {
        SCOPED_TRACE(rule.m_nDlsId);
        for (int i = 0; i < rule.m_nIntervals; ++i) {
            const DlsInterval& iv = rule.m_intervals[i];
            EXPECT_LT(iv.m_dtStart, iv.m_dtEnd);
            if (i > 0) {
                // Equality is allowed: touching intervals are joints, gathered here and compared
                // with the full list at the end.
                EXPECT_LE(rule.m_intervals[i - 1].m_dtEnd, iv.m_dtStart);
                if (rule.m_intervals[i - 1].m_dtEnd == iv.m_dtStart)
                    joints.insert(iv.m_dtStart);
            }
            // No interval spans the start of 2010, so a period running over that new year has to
            // be cut there. Only the start is limited to 2037; the last period may end in 2038.
            if (i >= rule.m_nTableIntervals) {
                EXPECT_GE(iv.m_dtStart, At(2010, 1, 1));
                EXPECT_LT(iv.m_dtStart, At(2038, 1, 1));
            } else {
                EXPECT_LT(iv.m_dtEnd, At(2010, 1, 1));
            }
        }
        // Where the shared rule stops in a given year, the continuation may not begin before that
        // year, or both would answer for the same time. The second condition makes sure that a
        // first continuation interval exists before it is read.
        if (rule.m_nSwitchEndYear != 0 && rule.m_nIntervals > rule.m_nTableIntervals) {
            EXPECT_GE(rule.m_intervals[rule.m_nTableIntervals].m_dtStart, At(rule.m_nSwitchEndYear, 1, 1));
        }
    }
    const std::multiset<std::int64_t> expected = {At(1991, 4, 9, 0, 0), At(2004, 6, 26, 23, 0), At(1978, 10, 15, 1, 0),
                                                  At(1991, 9, 1, 0, 0), At(1993, 3, 28, 3, 0)};
    EXPECT_EQ(joints, expected);
}
