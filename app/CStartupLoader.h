#pragma once

/// The one-time start-up work of a run, on the user-interface thread: catalogue and dedications,
/// the local date and time, preferences, the usage record and its start count, the online checks,
/// the first-run locations and preference defaults, the current location, one computation of the
/// sky and the stored magnitude limit. It never waits for the network: the update check posts
/// CMainFrame::kUpdateCheckedMessage to the main window when its results are stored, and the
/// window then runs FinishAfterUpdateCheck. A country that the server names after the first start
/// still gives its places while the first start's fallback places stand untouched
/// (GiveCountryPlaces): at that report or at a later start.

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
    /// The steps that depend on the update check's results: the places of the server's country
    /// (GiveCountryPlaces, then the current one computed) and, with bReminder, the home-page
    /// reminder by the start count and the check's up-to-date flag. TRUE when the places changed.
    bool FinishAfterUpdateCheck(bool bReminder);
    /// Fills location slots 0 to 3 and the date format for a two-letter country code (exact match;
    /// anything else gives the fallback set).
    void SetDefaultLocations(CString strCountry);
    /// The places of the stored country ("Installed"/"Country") replace the fallback set while that
    /// is untouched: while every "Locations" slot and "DateFormat" still hold exactly what a first
    /// start wrote for the fallback set and "Preferences"/"CITYSEL" still selects the first place,
    /// the country's set is written as a first start writes it. Only the settings and the date
    /// format change; TRUE when they did.
    bool GiveCountryPlaces();

    /// Whether the maker's home page is due for a start count and update state.
    static bool ReminderDue(int nStartCount, int bUpToDate);
    /// Whether it may be due at the start count, whatever the update check answers.
    static bool ReminderPossible(int nStartCount);

private:
    /// The defaults for the country, all slots, the date format and "datasaved" into the settings.
    void WriteDefaultLocations(CString strCountry);
    /// Loads the stored locations, makes the selected one current and computes the sky.
    void MakeStoredLocationCurrent();
};

/// Opens the maker's home page and marks the web-page flag when it opened; parameter unused.
DWORD WINAPI WebsiteReminderThread(LPVOID lpParameter);
