/*
 * Runs the location editor as a modal dialog over a table of known places and checks what reaches
 * the "Locations" section of the settings. Each test hands the table to the editor with
 * FillFromSkyState, sets a script that plays the user while DoModal runs, and compares the stored
 * entries after DoModal has returned. Each script ends by closing the dialog, with Save and Exit,
 * Enter or WM_CLOSE. The last test also watches how the settings file itself is written, both
 * while it is free and while another holder has its lock.
 */
#include "DialogDriver.h"

#include "astro/CSkyState.h"
#include "online/CLocationDownload.h"
#include "online/CSettingsStore.h"
#include "online/dialogs/CLocationEditDlg.h"
#include "res/OnlineResources.h"
#include "res/ResourceIds.h"
#include "tests/common/SettingsLockHolder.h"
#include "tests/common/SettingsReplacements.h"

#include <chrono>
#include <vector>

namespace {

using CEditor = CDriven<CLocationEditDlg>;

class CLocationEditDlgTest : public DialogTestEnv {
protected:
    // Gives each slot its own name and position, so that a value saved under the wrong slot shows
    // up: slot 5 is "Place 5" at longitude 15.0 and latitude 25.0. Slots 0 to 2 are then changed
    // to cover signs, zero and an unknown country.
    void SetUp() override
    {
        DialogTestEnv::SetUp();
        KpRegisterOnlineResources();
        for (int i = 0; i < kLocationSlots; ++i) {
            m_sky.m_strLocName[i].Format("Place %d", i);
            m_sky.m_dLocLongitude[i] = 10.0 + i;
            m_sky.m_dLocLatitude[i] = 20.0 + i;
            m_sky.m_dLocTimeZone[i] = 1.0;
            // This id is the one the country list shows as "Germany".
            m_sky.m_nLocDlsId[i] = 86;
        }
        // West is positive in the table, while the dialog shows an unsigned number beside an
        // East/West list: -8.5 appears as 8.50000 with row 0 selected.
        m_sky.m_dLocLongitude[0] = -8.5;  // East
        m_sky.m_dLocLongitude[1] = 74.25; // West
        m_sky.m_dLocLatitude[1] = -33.9;  // South
        m_sky.m_dLocLongitude[2] = 0.0;   // West
        m_sky.m_dLocLatitude[2] = 0.0;    // North
        m_sky.m_nLocDlsId[2] = 9999;      // not in the list
    }

    CString Stored(const char* pszFormat, int nSlot)
    {
        CString entry;
        entry.Format(pszFormat, nSlot);
        return Profile().GetProfileString("Locations", entry, "<none>");
    }

    CSkyState m_sky;
};

CString ListText(CListBox& list, int nRow)
{
    CString text;
    list.GetText(nRow, text);
    return text;
}

} // namespace

TEST_F(CLocationEditDlgTest, OpensOnSlotZeroAndSavesEverySlotSigned)
{
    CEditor dlg(nullptr);
    dlg.FillFromSkyState(m_sky);
    dlg.script = [](CEditor& d) {
        EXPECT_EQ(d.m_lbLocation.GetCurSel(), 0);
        EXPECT_EQ(d.Text(IDC_LOC_NAME), "Place 0");
        EXPECT_EQ(d.Text(IDC_LOC_LONGITUDE), "8.50000");
        EXPECT_EQ(d.m_lbEastWest.GetCurSel(), 0);
        EXPECT_EQ(ListText(d.m_lbEastWest, 1), "West");
        EXPECT_EQ(ListText(d.m_lbNorthSouth, 1), "South");
        // The count and one fixed row together catch a country added, dropped or moved across that
        // row.
        EXPECT_EQ(d.m_lbDlsCountry.GetCount(), 99);
        EXPECT_EQ(ListText(d.m_lbDlsCountry, 67), "Montenegro");
        EXPECT_EQ(ListText(d.m_lbDlsCountry, d.m_lbDlsCountry.GetCurSel()), "Germany");
        EXPECT_EQ(d.Text(IDC_LOC_STATUS), "");
        // Slot 2: longitude 0 arrives West, an unknown country shows row 0.
        d.m_lbLocation.SetCurSel(2);
        // Selecting a row from code sends no notification, so the script sends the one a user's
        // click would cause; the fields follow the slot only then.
        d.Notify(IDC_LOC_LIST, LBN_SELCHANGE);
        EXPECT_EQ(d.m_lbEastWest.GetCurSel(), 1);
        EXPECT_EQ(d.m_lbDlsCountry.GetCurSel(), 0);
        // Slot 3: a new name and time zone, still in the fields when "Save and Exit" is pressed.
        d.m_lbLocation.SetCurSel(3);
        d.Notify(IDC_LOC_LIST, LBN_SELCHANGE);
        d.Type(IDC_LOC_NAME, "Home");
        d.Type(IDC_LOC_TIMEZONE, "+5.5");
        d.Press(IDC_LOC_SAVE_AND_EXIT);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(m_boxes.empty());
    // The sign is put back from the East/West row, and four decimals are stored although the field
    // shows five.
    EXPECT_EQ(Stored("longitude%d", 0), "-8.5000");
    EXPECT_EQ(Stored("longitude%d", 1), "74.2500");
    EXPECT_EQ(Stored("latitude%d", 1), "-33.9000");
    EXPECT_EQ(Stored("longitude%d", 2), "0.0000");
    EXPECT_EQ(Stored("latitude%d", 2), "0.0000");
    // Slot 2 was visited while the list showed row 0, yet no country was picked, so the unknown id
    // has to survive the save.
    EXPECT_EQ(Stored("DLSID%d", 2), "9999");
    EXPECT_EQ(Stored("location%d", 3), "Home");
    EXPECT_EQ(Stored("timezone%d", 3), "5.5");
    EXPECT_EQ(Stored("timezone%d", 0), "1.0");
    // This slot was not selected, so the save must write the whole table and not just the visited
    // places.
    EXPECT_EQ(Stored("location%d", 23), "Place 23");
    EXPECT_EQ(Profile().GetProfileInt("Locations", "datasaved", 0), 1);
}

TEST_F(CLocationEditDlgTest, TimeZonesKeepTheirValue)
{
    // Slot 0 comes from the table and is left alone; slot 1 gets the typed zone.
    const struct {
        const char* name;
        double dTable;
        const char* typed;
        const char* shown;
        const char* stored0;
        const char* stored1;
    } rows[] = {
        {"whole hours keep one decimal", -5.0, "1", "-5.0", "-5.0", "1.0"},
        {"quarter hours", 5.75, "12.75", "5.75", "5.75", "12.75"},
        {"a typed sign", 9.5, "+5.45", "9.5", "9.5", "5.45"},
    };
    // The rows share one profile, so their stored values all differ: a save that wrote nothing
    // would leave the previous row's zones behind and fail.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_sky.m_dLocTimeZone[0] = row.dTable;
        CEditor dlg(nullptr);
        dlg.FillFromSkyState(m_sky);
        dlg.script = [&](CEditor& d) {
            EXPECT_EQ(d.Text(IDC_LOC_TIMEZONE), row.shown);
            d.m_lbLocation.SetCurSel(1);
            d.Notify(IDC_LOC_LIST, LBN_SELCHANGE);
            d.Type(IDC_LOC_TIMEZONE, row.typed);
            d.Press(IDC_LOC_SAVE_AND_EXIT);
        };
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(Stored("timezone%d", 0), row.stored0);
        EXPECT_EQ(Stored("timezone%d", 1), row.stored1);
    }
}

TEST_F(CLocationEditDlgTest, EnterStoresTheFocusedFieldAndEscWritesNothing)
{
    {
        CEditor dlg(nullptr);
        dlg.FillFromSkyState(m_sky);
        dlg.script = [](CEditor& d) {
            // Enter acts on the field that has the focus, and no EN_KILLFOCUS is sent here, so the
            // command itself has to pick up the text.
            d.GetDlgItem(IDC_LOC_NAME)->SetFocus();
            d.Type(IDC_LOC_NAME, "Typed");
            d.SendMessage(WM_COMMAND, IDOK, 0); // Enter
        };
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(Stored("location%d", 0), "Typed");
    }
    // Replaces the name saved above with a marker that is neither the table's name nor the typed
    // one, so a write by the cancelled dialog would show.
    Profile().WriteProfileString("Locations", "location0", "Before");
    CEditor dlg(nullptr);
    dlg.FillFromSkyState(m_sky);
    dlg.script = [](CEditor& d) {
        d.Type(IDC_LOC_NAME, "Changed");
        d.SendMessage(WM_CLOSE);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(Stored("location%d", 0), "Before");
}

// Each case spoils one field of an otherwise valid slot. A minus is refused in the longitude
// because its direction comes from the list, whereas a time zone carries its own sign and is held
// between -12 and +14.
TEST_F(CLocationEditDlgTest, NumbersOutOfRangeKeepTheDialogOpenAndWriteNothing)
{
    struct Case {
        const char* name;
        int field;
        const char* text;
    };
    const Case cases[] = {
        {"longitude over 180", IDC_LOC_LONGITUDE, "180.5"}, {"typed minus on a longitude", IDC_LOC_LONGITUDE, "-8.5"},
        {"not a number", IDC_LOC_LONGITUDE, "abc"},         {"empty longitude", IDC_LOC_LONGITUDE, ""},
        {"latitude over 90", IDC_LOC_LATITUDE, "90.1"},     {"time zone over +14", IDC_LOC_TIMEZONE, "14.5"},
        {"time zone under -12", IDC_LOC_TIMEZONE, "-13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes pile up in the fixture, so they are cleared for the count of one below to hold
        // for each case.
        m_boxes.clear();
        CEditor dlg(nullptr);
        dlg.FillFromSkyState(m_sky);
        bool bStillOpen = false;
        dlg.script = [&](CEditor& d) {
            // A slot other than the first shows that a refused save leaves the selection where it
            // was.
            d.m_lbLocation.SetCurSel(6);
            d.Notify(IDC_LOC_LIST, LBN_SELCHANGE);
            d.Type(c.field, c.text);
            d.Press(IDC_LOC_SAVE_AND_EXIT);
            // Read before the WM_CLOSE below, which closes the dialog in either case.
            bStillOpen = d.m_hWnd != nullptr;
            EXPECT_EQ(d.m_lbLocation.GetCurSel(), 6);
            d.SendMessage(WM_CLOSE);
        };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(bStillOpen);
        EXPECT_EQ(m_boxes.size(), 1u);
        // A completed save sets this flag to 1, so 0 means that none of the cases so far got as
        // far as writing.
        EXPECT_EQ(Profile().GetProfileInt("Locations", "datasaved", 0), 0);
    }
}

TEST_F(CLocationEditDlgTest, LongNamesAreCutAndEditedNamesRebuildTheList)
{
    m_sky.m_strLocName[5] = CString(std::string(40, 'n'));
    CEditor dlg(nullptr);
    dlg.FillFromSkyState(m_sky);
    dlg.script = [](CEditor& d) {
        // The name is cut from 40 to 30 characters before the list is first shown, without any
        // edit.
        EXPECT_EQ(ListText(d.m_lbLocation, 5), CString(std::string(30, 'n')));
        d.m_lbLocation.SetCurSel(2);
        d.Notify(IDC_LOC_LIST, LBN_SELCHANGE);
        d.Type(IDC_LOC_NAME, "Renamed");
        d.Notify(IDC_LOC_NAME, EN_KILLFOCUS);
        EXPECT_EQ(ListText(d.m_lbLocation, 2), "Renamed");
        // Rebuilding a list drops its selection, so the editor has to select the edited slot
        // again.
        EXPECT_EQ(d.m_lbLocation.GetCurSel(), 2);
        d.Press(IDC_LOC_SAVE_AND_EXIT);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Stored("location%d", 5), CString(std::string(30, 'n')));
}

TEST_F(CLocationEditDlgTest, WebPagesGoToTheConfiguredServer)
{
    CEditor dlg(nullptr);
    dlg.FillFromSkyState(m_sky);
    dlg.script = [](CEditor& d) {
        // The hook records addresses in the order of the presses, so the comparison below also
        // fails if a button opens nothing or opens two pages.
        for (const int id : {IDC_LOC_EDITOR_MANUAL, IDC_LOC_SIGN_UP, IDC_LOC_EDIT_ONLINE, IDC_LOC_SEARCH_MANUAL})
            d.Press(id);
        d.SendMessage(WM_CLOSE);
    };
    dlg.DoModal();
    EXPECT_EQ(m_opened, (std::vector<std::string>{"http://127.0.0.1/EN/manual_location.php",
                                                  "http://127.0.0.1/html/registration.php",
                                                  "http://127.0.0.1/html/editlocation.php",
                                                  "http://127.0.0.1/html/locsearchmanual.php"}));
}

TEST_F(CLocationEditDlgTest, SaveAndExitIsOneChangeOfTheFileAndNeverWaitsForAnotherProgramsLock)
{
    const std::string strFile = (m_root / "config" / "KovraPlanetarium.ini").string();
    // Saves the table with slot 0 renamed and returns the dialog's result; each call starts from a
    // new dialog.
    const auto saveAndExit = [this](const char* pszName) {
        CEditor dlg(nullptr);
        dlg.FillFromSkyState(m_sky);
        dlg.script = [pszName](CEditor& d) {
            d.Type(IDC_LOC_NAME, pszName);
            d.Press(IDC_LOC_SAVE_AND_EXIT);
        };
        return dlg.DoModal();
    };
    {
        // Counts how often the file is replaced: the entries of all slots must arrive in a single
        // replacement, not one for each entry.
        CSettingsReplacements replaced(strFile);
        EXPECT_EQ(saveAndExit("Home"), IDOK);
        EXPECT_EQ(replaced.Count(), 1);
    }
    // Another program holds the settings file's lock: the dialog closes at once, and the places
    // are this run's current ones while the file waits for them.
    CSettingsLockHolder other(strFile);
    // Without the lock held, the checks below would prove nothing, so the test stops here.
    ASSERT_TRUE(other.IsHeld());
    // Keeps what the blocked save prints out of the test's output. The capture must be ended
    // below, as only one can be active at a time.
    testing::internal::CaptureStderr();
    {
        CSettingsLockTries tries;
        EXPECT_EQ(saveAndExit("Away"), IDOK);
        // All of it, on any thread, is the store's one bounded try, which met the other program:
        // waiting any longer for it would be a longer or a second try.
        EXPECT_EQ(tries.Made(), (std::vector<CSettingsLockTries::LockTry>{{CProfileStore::kLockWait, true}}));
        EXPECT_LT(tries.Lasted(), kLockStepHangDeadline) << tries.Lasted().count() << " ms";
    }
    EXPECT_TRUE(other.IsStillHeld());
    testing::internal::GetCapturedStderr();
    // The running profile already answers "Away", while a store opened afresh on the same file
    // still reads "Home".
    EXPECT_EQ(Stored("location%d", 0), "Away");
    EXPECT_EQ(CProfileStore(strFile).GetProfileString("Locations", "location0"), "Home");
    // The lock must go first: with a wait of zero, the pending write succeeds only if the lock is
    // free at once.
    other.Release();
    EXPECT_TRUE(Profile().WritePending(std::chrono::milliseconds(0)));
    CProfileStore check(strFile);
    EXPECT_EQ(check.GetProfileString("Locations", "location0"), "Away");
    EXPECT_EQ(check.GetProfileString("Locations", "location23"), "Place 23");
}
