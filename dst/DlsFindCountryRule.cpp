/*
 * Finds a country's row by binary search, so kDlsCountryRules must stay sorted by ascending
 * m_nDlsId; an id without a row gives null.
 */
#include "dst/DlsCountryTable.h"

#include <algorithm>
#include <iterator>

const DlsCountryRule* DlsFindCountryRule(int nDlsId)
{
    const auto* pEnd = std::end(kDlsCountryRules);
    const auto* pRule = std::lower_bound(std::begin(kDlsCountryRules), pEnd, nDlsId,
                                         [](const DlsCountryRule& rule, int nId) { return rule.m_nDlsId < nId; });
    return (pRule != pEnd && pRule->m_nDlsId == nDlsId) ? pRule : nullptr;
}
