#pragma once

/// Whether daylight-saving time is in force for a location's DLS id at a local wall-clock date and
/// time: 600 always, 0 and below never, 500 the United States rule, 2 to 249 the country table
/// (dst/DlsCountryTable.h), anything else never. Dates outside 1970 to 2100 and invalid dates give 0
/// for every id but 600. Holds no state; every instance answers alike.

#include "platform/core/COleDateTime.h"
#include "platform/core/CObject.h"

class CDaylightSaving : public CObject {
public:
    CDaylightSaving() = default;
    ~CDaylightSaving() override;

    /// 1 when daylight-saving time is in force for nDlsId at the local time t, else 0.
    int IsDaylightSaving(int nDlsId, COleDateTime t) const;

    /// The European rule: from 1996, last Sunday of March 02:00 to last Sunday of October 02:00, both
    /// ends included; nYear is the calendar year of t.
    int IsEuropeanDls(COleDateTime t, int nYear) const;

    /// The United States rule: 1970 to 2006 from the yearly start (03:00, included) to the last Sunday
    /// of October 01:00 (excluded); from 2007 second Sunday of March 02:00 to first Sunday of November
    /// 02:00, both ends included; nYear is the calendar year of t.
    int IsUsDls(COleDateTime t, int nYear) const;

    /// The day of the month of a Sunday: selector 1 the first, 12 the second, 13 the third, 14 the
    /// fourth, 2 the last (February counts 28 days); -1 for any other selector or a month outside 1..12.
    int GetNthSunday(int nYear, int nMonth, int nSelector) const;
};
