#pragma once

/// The one-time start-up work of a run, on the user-interface thread: catalogue and dedications,
/// the local date and time, preferences, the usage record and its start count, the online checks,
/// the first-run locations and preference defaults, the current location, one computation of the
/// sky and the stored magnitude limit.

#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class CStartupLoader : public CObject {
public:
    CStartupLoader() = default;
    ~CStartupLoader() override = default;

    /// Runs every start-up step once; threads it started may still run when it returns.
    void Run();
    /// A new usage record (new install id, counters 0, current data version), encoded and stored.
    void ResetUsageRecord();
    /// Fills location slots 0 to 3 and the date format for a two-letter country code (exact match;
    /// anything else gives the fallback set).
    void SetDefaultLocations(CString strCountry);

    /// Whether the maker's home page is due for a start count and update state.
    static bool ReminderDue(int nStartCount, int bUpToDate);
};

/// Opens the maker's home page and marks the web-page flag when it opened; parameter unused.
DWORD WINAPI WebsiteReminderThread(LPVOID lpParameter);
