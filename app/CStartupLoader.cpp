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

} // namespace

bool CStartupLoader::ReminderDue(int nStartCount, int bUpToDate)
{
    if (nStartCount == 5)
        return true;
    if (bUpToDate == 0)
        return nStartCount % 9 == 0;
    return nStartCount % 25 == 0;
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

void CStartupLoader::SetDefaultLocations(CString strCountry)
{
    const PlaceSet& set = PlaceSetFor(strCountry);
    CSkyState& sky = g_SkyState;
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

void CStartupLoader::WriteDefaultLocations(CString strCountry)
{
    const CProfileBatch batch;
    CWinApp* app = AfxGetApp();
    CSkyState& sky = g_SkyState;
    SetDefaultLocations(strCountry);
    for (int i = 0; i <= sky.m_nLastLocation; ++i) {
        CString strEntry;
        strEntry.Format("location%d", i);
        app->WriteProfileString("Locations", strEntry, sky.m_strLocName[i]);
        CString strValue;
        strEntry.Format("longitude%d", i);
        strValue.Format("%0.4f", sky.m_dLocLongitude[i]);
        app->WriteProfileString("Locations", strEntry, strValue);
        strEntry.Format("latitude%d", i);
        strValue.Format("%0.4f", sky.m_dLocLatitude[i]);
        app->WriteProfileString("Locations", strEntry, strValue);
        strEntry.Format("timezone%d", i);
        strValue.Format("%0.1f", sky.m_dLocTimeZone[i]);
        app->WriteProfileString("Locations", strEntry, strValue);
        strEntry.Format("DLSID%d", i);
        app->WriteProfileInt("Locations", strEntry, sky.m_nLocDlsId[i]);
    }
    app->WriteProfileInt("Locations", "DateFormat", sky.m_nDateFormat);
    app->WriteProfileInt("Locations", "datasaved", 1);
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

void CStartupLoader::FinishAfterUpdateCheck(bool bRedoDefaultLocations)
{
    CProgramState& ps = g_ProgramState;
    if (bRedoDefaultLocations) {
        const CString strCountry = AfxGetApp()->GetProfileString("Installed", "Country", "");
        if (&PlaceSetFor(strCountry) != &PlaceSetFor("")) {
            WriteDefaultLocations(strCountry);
            MakeStoredLocationCurrent();
        }
    }
    // The reminder runs as an online worker, so the exit joins it like the others.
    if (ReminderDue(ps.m_UsageRecord.m_nStartCount, std::atomic_ref<int>(ps.m_bUpToDate).load()))
        StartOnlineWorker(WebsiteReminderThread, nullptr);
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
