#include "app/CStartupLoader.h"

#include "app/CMainFrame.h"
#include "app/ShellAddresses.h"
#include "astro/CAstroEngine.h"
#include "astro/CPreferences.h"
#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "online/CDedicationDownload.h"
#include "online/CUpdateCheck.h"
#include "online/OnlineWorkers.h"
#include "platform/core/CTime.h"
#include "platform/sys/CProfileBatch.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/WinThreads.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace {

// The preference defaults of a first start, in the order they are written.
struct DefaultRow {
    const char* lpszEntry;
    int nValue;
};
constexpr DefaultRow kPreferenceDefaults[] = {
    {"EW", 1},       {"NS", 1},        {"PLANETMODE", 1}, {"SHOWCONST", 1}, {"STARSVISIBLE", 0}, {"NOSTARS", 0},
    {"CHECK", 1},    {"STARCOLOR", 1}, {"EQUGRID", 1},    {"AZIGRID", 1},   {"CITYSEL", 0},      {"EQUGRIDA", 0},
    {"AZIGRIDA", 0}, {"OLDKEYNAV", 0}, {"MAGLIMIT", 2},   {"ECLIPTIC", 1},  {"ECLIA", 1},        {"GEONS", 0},
};

struct Place {
    const char* lpszName;
    double dLongitude;
    double dLatitude;
    double dTimeZone;
    int nDlsId;
};
struct PlaceSet {
    const char* lpszCountries[3];
    int nDateFormat;
    Place places[4];
};
// Names in the program's text encoding (UTF-8); the last set is the fallback.
const PlaceSet kPlaceSets[] = {
    {{"CA"},
     0,
     {{"Sherbrooke, QC, Canada", 71.902, 45.405, -5, 40},
      {"Toronto, ON, Canada", 79.0, 43.657, -5, 40},
      {"Québec, QC, Canada", 71.0, 46.0, -5, 40},
      {"Vancouver, BC, Canada", 123.141, 49.291, -8, 40}}},
    {{"US"},
     0,
     {{"Thousand Oaks, CA, USA", 118.8238552, 34.2138782, -8, 500},
      {"Las Vegas, NV, USA", 115.15, 36.2, -8, 500},
      {"Boulder, CO, USA", 105.2, 40.06, -7, 500},
      {"New York, NY, USA", 74.006, 40.714, -5, 500}}},
    {{"DE", "AT", "CH"},
     1,
     {{"Berlin, Deutschland ", -13.4, 52.517, 1, 86},
      {"Zurich, Switzerland", -8.5, 47.32, 1, 215},
      {"München, Deutschland", -11.583, 48.15, 1, 86},
      {"Wien, Österreich", -16.37, 48.22, 1, 13}}},
    // London lies 0.1278 degrees west of Greenwich.
    {{},
     1,
     {{"Thousand Oaks, California, USA", 118.8238552, 34.2138782, -8, 500},
      {"Zurich, Switzerland", -8.5, 47.32, 1, 215},
      {"New York, NY, USA", 74.006, 40.714, -5, 500},
      {"London, England", 0.1278, 51.5, 0, 234}}},
};

const PlaceSet& PlaceSetFor(const CString& strCountry)
{
    for (const PlaceSet& set : kPlaceSets)
        for (const char* code : set.lpszCountries)
            if (code != nullptr && strCountry == code)
                return set;
    return kPlaceSets[std::size(kPlaceSets) - 1];
}

const PlaceSet& FallbackPlaceSet() { return kPlaceSets[std::size(kPlaceSets) - 1]; }

void ApplyPlaceSet(const PlaceSet& set, CSkyState& sky)
{
    sky.m_nDateFormat = set.nDateFormat;
    for (int i = 0; i < 4; ++i) {
        const Place& p = set.places[i];
        sky.m_dLocLongitude[i] = p.dLongitude;
        sky.m_dLocLatitude[i] = p.dLatitude;
        sky.m_dLocTimeZone[i] = p.dTimeZone;
        sky.m_strLocName[i] = p.lpszName;
        sky.m_nLocDlsId[i] = p.nDlsId;
    }
}

CString Entry(const char* pszFormat, int nSlot)
{
    CString strEntry;
    strEntry.Format(pszFormat, nSlot);
    return strEntry;
}

// A location slot as the settings keep it: four texts and the DLS id.
struct StoredSlot {
    CString strName;
    CString strLongitude;
    CString strLatitude;
    CString strTimeZone;
    int nDlsId = 0;
    bool operator==(const StoredSlot&) const = default;
};

StoredSlot StoredForm(const CSkyState& sky, int i)
{
    StoredSlot slot;
    slot.strName = sky.m_strLocName[i];
    slot.strLongitude.Format("%0.4f", sky.m_dLocLongitude[i]);
    slot.strLatitude.Format("%0.4f", sky.m_dLocLatitude[i]);
    slot.strTimeZone.Format("%0.1f", sky.m_dLocTimeZone[i]);
    slot.nDlsId = sky.m_nLocDlsId[i];
    return slot;
}

// What the settings hold for a slot; an absent value reads as the empty slot's, as the location
// loader reads it.
StoredSlot ReadSlot(CWinApp* app, int i)
{
    StoredSlot slot;
    slot.strName = app->GetProfileString("Locations", Entry("location%d", i), "");
    slot.strLongitude = app->GetProfileString("Locations", Entry("longitude%d", i), "0.0000");
    slot.strLatitude = app->GetProfileString("Locations", Entry("latitude%d", i), "0.0000");
    slot.strTimeZone = app->GetProfileString("Locations", Entry("timezone%d", i), "0.0");
    slot.nDlsId = static_cast<int>(app->GetProfileInt("Locations", Entry("DLSID%d", i), 0));
    return slot;
}

// The whole table in the order a first start writes it, then the date format and "datasaved".
void WriteLocationTable(CWinApp* app, const CSkyState& sky)
{
    const CProfileBatch batch;
    for (int i = 0; i <= sky.m_nLastLocation; ++i) {
        const StoredSlot slot = StoredForm(sky, i);
        app->WriteProfileString("Locations", Entry("location%d", i), slot.strName);
        app->WriteProfileString("Locations", Entry("longitude%d", i), slot.strLongitude);
        app->WriteProfileString("Locations", Entry("latitude%d", i), slot.strLatitude);
        app->WriteProfileString("Locations", Entry("timezone%d", i), slot.strTimeZone);
        app->WriteProfileInt("Locations", Entry("DLSID%d", i), slot.nDlsId);
    }
    app->WriteProfileInt("Locations", "DateFormat", sky.m_nDateFormat);
    app->WriteProfileInt("Locations", "datasaved", 1);
}

// A fresh table, as a first start holds it, with the set's places.
CSkyState FirstRunTable(const PlaceSet& set)
{
    CSkyState sky;
    sky.m_nLastLocation = kLocationSlots - 1;
    ApplyPlaceSet(set, sky);
    return sky;
}

// Whether the stored places are still those a first start wrote for the set: every slot and the
// date format as written, and the first place selected.
bool StoredAsFirstWritten(CWinApp* app, const PlaceSet& set)
{
    const CSkyState written = FirstRunTable(set);
    if (static_cast<int>(app->GetProfileInt("Locations", "DateFormat", -1)) != written.m_nDateFormat ||
        app->GetProfileInt("Preferences", "CITYSEL", 0) != 0)
        return false;
    for (int i = 0; i <= written.m_nLastLocation; ++i)
        if (ReadSlot(app, i) != StoredForm(written, i))
            return false;
    return true;
}

} // namespace

bool CStartupLoader::ReminderDue(int nStartCount, int bUpToDate)
{
    if (nStartCount == 5)
        return true;
    if (bUpToDate == 0)
        return nStartCount % 9 == 0;
    return nStartCount % 25 == 0;
}

bool CStartupLoader::ReminderPossible(int nStartCount)
{
    return ReminderDue(nStartCount, 0) || ReminderDue(nStartCount, 1);
}

DWORD WINAPI WebsiteReminderThread(LPVOID)
{
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteA(nullptr, nullptr, MakerAddress(""), nullptr, nullptr, 0));
    if (result > 32)
        std::atomic_ref<BYTE>(g_ProgramState.m_bWebPageOpened).store(1);
    return 0;
}

void CStartupLoader::ResetUsageRecord()
{
    CProgramState& ps = g_ProgramState;
    CUsageRecord& rec = ps.m_UsageRecord;
    rec.m_nDataVersion = ps.m_nDataVersion;
    rec.m_strInstallId = ps.m_UsageCodec.NewInstallId();
    rec.m_nStartCount = 0;
    rec.m_nGeoSeconds = 0;
    rec.m_nHelioSeconds = 0;
    rec.m_nHoriSeconds = 0;
    ps.m_UsageCodec.Encode(rec);
    AfxGetApp()->WriteProfileString("Installed", "Data", rec.m_strText);
}

void CStartupLoader::SetDefaultLocations(CString strCountry) { ApplyPlaceSet(PlaceSetFor(strCountry), g_SkyState); }

void CStartupLoader::WriteDefaultLocations(CString strCountry)
{
    SetDefaultLocations(strCountry);
    WriteLocationTable(AfxGetApp(), g_SkyState);
}

bool CStartupLoader::GiveCountryPlaces()
{
    CWinApp* app = AfxGetApp();
    const PlaceSet& set = PlaceSetFor(app->GetProfileString("Installed", "Country", ""));
    if (&set == &FallbackPlaceSet() || !StoredAsFirstWritten(app, FallbackPlaceSet()))
        return false;
    WriteLocationTable(app, FirstRunTable(set));
    // Nothing reads the stored date format back.
    g_SkyState.m_nDateFormat = set.nDateFormat;
    return true;
}

void CStartupLoader::MakeStoredLocationCurrent()
{
    CSkyState& sky = g_SkyState;
    CAstroEngine engine;
    engine.LoadLocations(sky);
    // A stored slot outside the table falls back to the first.
    if (sky.m_nCitySel < 0 || sky.m_nCitySel >= kLocationSlots)
        sky.m_nCitySel = 0;
    const int c = sky.m_nCitySel;
    sky.m_dLongitude = sky.m_dLocLongitude[c];
    sky.m_dLatitude = sky.m_dLocLatitude[c];
    sky.m_strLocationName = sky.m_strLocName[c];
    sky.m_dTimeZone = sky.m_dLocTimeZone[c];
    sky.m_nDlsId = sky.m_nLocDlsId[c];
    engine.ComputeAll(sky);
}

bool CStartupLoader::FinishAfterUpdateCheck(bool bReminder)
{
    CProgramState& ps = g_ProgramState;
    const bool bPlaces = GiveCountryPlaces();
    if (bPlaces)
        MakeStoredLocationCurrent();
    // The reminder runs as an online worker, so the exit joins it like the others.
    if (bReminder && ReminderDue(ps.m_UsageRecord.m_nStartCount, std::atomic_ref<int>(ps.m_bUpToDate).load()))
        StartOnlineWorker(WebsiteReminderThread, nullptr);
    return bPlaces;
}

void CStartupLoader::Run()
{
    // The first start's many writes go to the settings file together when the loader ends.
    const CProfileBatch batch;
    CWinApp* app = AfxGetApp();
    CProgramState& ps = g_ProgramState;
    CSkyState& sky = g_SkyState;
    CUsageRecord& rec = ps.m_UsageRecord;

    std::atomic_ref<BYTE>(ps.m_bWebPageOpened).store(0);
    const CTime now = CTime::GetCurrentTime();
    ps.m_Catalogue.InitCatalogue();
    ps.m_Catalogue.LoadDedications();
    sky.m_nYear = now.GetYear();
    sky.m_nMonth = now.GetMonth();
    sky.m_nDay = now.GetDay();
    sky.m_nHour = now.GetHour();
    sky.m_nMinute = now.GetMinute();
    sky.m_dSecond = now.GetSecond();
    sky.m_nCitySel = 0;
    sky.m_nLastLocation = kLocationSlots - 1;
    ps.m_nSelStar = ps.m_nSelMessier = ps.m_nSelPlanet = -1;
    ps.m_bMusicOn = 1;
    CPreferences prefs;
    prefs.Load();

    if (app->GetProfileInt("Locations", "datasaved", 0) == 0)
        ResetUsageRecord();
    CString strText = app->GetProfileString("Installed", "Data", "");
    if (!strText.IsEmpty())
        ps.m_UsageCodec.Decode(strText, rec);
    // A text that does not decode counts as none, so a damaged record is replaced once.
    if (strText.IsEmpty() || rec.m_bValid == 0) {
        ResetUsageRecord();
        strText = app->GetProfileString("Installed", "Data", "");
        ps.m_UsageCodec.Decode(strText, rec);
    } else if (rec.m_nDataVersion != ps.m_nDataVersion) {
        rec.m_nDataVersion = ps.m_nDataVersion;
        ps.m_UsageCodec.Encode(rec);
        app->WriteProfileString("Installed", "Data", rec.m_strText);
        strText = app->GetProfileString("Installed", "Data", "");
        ps.m_UsageCodec.Decode(strText, rec);
        app->WriteProfileString("Installed", "NBFD", "");
    }
    ++rec.m_nStartCount;
    ps.m_UsageCodec.Encode(rec);

    if (rec.m_nStartCount == 1) {
        CDedicationDownload download;
        download.Start();
    }
    // Nothing waits for the check here: its worker posts to the frame once the results are stored,
    // and the frame finishes the steps that depend on them (FinishAfterUpdateCheck).
    CWnd* pMain = AfxGetMainWnd();
    const HWND hMain = pMain != nullptr ? pMain->m_hWnd : nullptr;
    CUpdateCheck check;
    check.Start(ps.m_strVersion, strText, 0, [hMain] {
        if (hMain != nullptr)
            ::PostMessage(hMain, CMainFrame::kUpdateCheckedMessage, 0, 0);
    });

    if (app->GetProfileInt("Locations", "datasaved", 0) == 0)
        WriteDefaultLocations(app->GetProfileString("Installed", "Country", ""));
    else
        GiveCountryPlaces();

    if (app->GetProfileInt("Preferences", "CHECK", 0) == 0) {
        for (const DefaultRow& row : kPreferenceDefaults)
            app->WriteProfileInt("Preferences", row.lpszEntry, row.nValue);
        CPreferences reload;
        reload.Load();
    }

    MakeStoredLocationCurrent();

    ps.m_nLanguage = static_cast<short>(app->GetProfileInt("Config", "Language", 0) & 0xFFFF);
    if (ps.m_bNoMusic == 1)
        ps.m_bMusicOn = 0;
    // The stored level is clamped to the menu's range; the limit follows the level's row.
    const int nLevel = static_cast<int>(app->GetProfileInt("Preferences", "MAGLIMIT", 0));
    ps.m_nMagLimit = std::clamp(nLevel, 0, 7);
    ps.m_nStarsShown = ps.m_Catalogue.ApplyMagLimit(CMainFrame::MagLimitOfLevel(ps.m_nMagLimit));
}
