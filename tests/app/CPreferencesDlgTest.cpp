// The Preferences dialog: what it shows from the settings, what "OK" writes, what Esc leaves,
// the "On during Animation" coupling and a radio group left without a choice.

#include "ShellDialogDriver.h"
#include "ShellTestSupport.h"

#include "app/CPreferencesDlg.h"
#include "res/ProgramResources.h"
#include "res/ResourceIds.h"
#include "tests/common/SettingsLockHolder.h"
#include "tests/common/SettingsReplacements.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {

using Values = std::map<std::string, int>;

// Every value the dialog writes, with its control: radio values are a position in the group.
constexpr const char* kNames[] = {"EW",        "NS",      "PLANETMODE", "SHOWCONST", "STARSVISIBLE", "NOSTARS",
                                  "STARCOLOR", "EQUGRID", "EQUGRIDA",   "AZIGRID",   "AZIGRIDA",     "ECLIPTIC",
                                  "ECLIA",     "CHECK",   "PLAYMUSIC",  "OLDKEYNAV", "GEONS"};

class CPreferencesDlgTest : public ShellFixture {
protected:
    static void SetUpTestSuite() { KpRegisterProgramResources(); }
    void SetUp() override
    {
        ShellFixture::SetUp();
        ConsumePendingQuit();
    }

    static Values Stored()
    {
        Values values;
        for (const char* name : kNames)
            values[name] = GetInt("Preferences", name);
        return values;
    }
    static void Store(const Values& values)
    {
        for (const auto& [name, value] : values)
            SetInt("Preferences", name.c_str(), value);
    }
    // Runs the dialog with a script; the result of the modal run.
    static INT_PTR Run(std::function<void(CDriven<CPreferencesDlg>&)> script)
    {
        CDriven<CPreferencesDlg> dlg;
        dlg.script = std::move(script);
        return dlg.DoModal();
    }
};

} // namespace

TEST_F(CPreferencesDlgTest, OpensWithTheStoredValuesAndOkRewritesThemAllWithCheck)
{
    const Values stored = {{"EW", 1},       {"NS", 0},        {"PLANETMODE", 2}, {"SHOWCONST", 1}, {"STARSVISIBLE", 1},
                           {"NOSTARS", 0},  {"STARCOLOR", 1}, {"EQUGRID", 1},    {"EQUGRIDA", 0},  {"AZIGRID", 0},
                           {"AZIGRIDA", 1}, {"ECLIPTIC", 1},  {"ECLIA", 0},      {"PLAYMUSIC", 1}, {"OLDKEYNAV", 1},
                           {"GEONS", 1},    {"CHECK", 0}};
    Store(stored);
    const INT_PTR result = Run([](CDriven<CPreferencesDlg>& d) {
        struct Shown {
            int nID;
            bool bChecked;
        };
        const Shown shown[] = {
            {IDC_PREF_EAST_LEFT, false},    {IDC_PREF_WEST_LEFT, true},      {IDC_PREF_NORTH_180, true},
            {IDC_PREF_NORTH_0, false},      {IDC_PREF_GEO_NORTH, false},     {IDC_PREF_GEO_SOUTH, true},
            {IDC_PREF_PLANETS_BIG, false},  {IDC_PREF_PLANETS_DOTS, true},   {IDC_PREF_SHOW_CONST, true},
            {IDC_PREF_STARS_ALWAYS, true},  {IDC_PREF_NO_STARS, false},      {IDC_PREF_STARS_SPECTRAL, true},
            {IDC_PREF_EQU_GRID, true},      {IDC_PREF_EQU_GRID_ANIM, false}, {IDC_PREF_AZI_GRID, false},
            {IDC_PREF_AZI_GRID_ANIM, true}, {IDC_PREF_ECLIPTIC, true},       {IDC_PREF_ECLIPTIC_ANIM, false},
            {IDC_PREF_NO_MUSIC, true},      {IDC_PREF_OLD_KEY_NAV, true},
        };
        for (const Shown& s : shown) {
            SCOPED_TRACE(s.nID);
            EXPECT_EQ(s.bChecked, d.Checked(s.nID));
        }
        EXPECT_FALSE(d.Visible(IDOK));
        EXPECT_FALSE(d.Enabled(IDOK));
        EXPECT_FALSE(d.Visible(IDC_PREF_HIDDEN_CANCEL));
        d.Click(IDC_PREF_SAVE);
    });
    EXPECT_EQ(IDOK, result);
    Values expected = stored;
    expected["CHECK"] = 1;
    EXPECT_EQ(expected, Stored());
}

TEST_F(CPreferencesDlgTest, UserChoicesAreWrittenAndTheAnimationBoxesTickTheirMainBox)
{
    // Nothing stored: every group shows its first button, every box is clear.
    Run([](CDriven<CPreferencesDlg>& d) {
        for (int nID : {IDC_PREF_EAST_LEFT, IDC_PREF_NORTH_180, IDC_PREF_GEO_NORTH, IDC_PREF_PLANETS_BIG,
                        IDC_PREF_STARS_VISIBLE, IDC_PREF_STARS_WHITE})
            EXPECT_TRUE(d.Checked(nID)) << nID;
        for (int nID : {IDC_PREF_SHOW_CONST, IDC_PREF_NO_STARS, IDC_PREF_EQU_GRID, IDC_PREF_AZI_GRID, IDC_PREF_ECLIPTIC,
                        IDC_PREF_EQU_GRID_ANIM, IDC_PREF_AZI_GRID_ANIM, IDC_PREF_ECLIPTIC_ANIM, IDC_PREF_OLD_KEY_NAV,
                        IDC_PREF_NO_MUSIC})
            EXPECT_FALSE(d.Checked(nID)) << nID;
        d.Click(IDC_PREF_AZI_GRID_ANIM);
        EXPECT_TRUE(d.Checked(IDC_PREF_AZI_GRID));
        // The main box has no coupling of its own, and "Show Ecliptic" ticks nothing else.
        d.Click(IDC_PREF_AZI_GRID);
        EXPECT_TRUE(d.Checked(IDC_PREF_AZI_GRID_ANIM));
        d.Click(IDC_PREF_ECLIPTIC);
        EXPECT_FALSE(d.Checked(IDC_PREF_ECLIPTIC_ANIM));
        d.Click(IDC_PREF_EQU_GRID_ANIM);
        d.Click(IDC_PREF_EQU_GRID_ANIM); // unticking leaves the main box ticked
        d.Click(IDC_PREF_PLANETS_SMALL);
        d.Click(IDC_PREF_GEO_SOUTH);
        d.Click(IDC_PREF_NO_MUSIC);
        d.Click(IDC_PREF_SAVE);
    });
    const Values expected = {{"EW", 0},           {"NS", 0},      {"PLANETMODE", 1}, {"SHOWCONST", 0},
                             {"STARSVISIBLE", 0}, {"NOSTARS", 0}, {"STARCOLOR", 0},  {"EQUGRID", 1},
                             {"EQUGRIDA", 0},     {"AZIGRID", 0}, {"AZIGRIDA", 1},   {"ECLIPTIC", 1},
                             {"ECLIA", 0},        {"CHECK", 1},   {"PLAYMUSIC", 1},  {"OLDKEYNAV", 0},
                             {"GEONS", 1}};
    EXPECT_EQ(expected, Stored());
}

TEST_F(CPreferencesDlgTest, EscapeAndTheCloseBoxWriteNothingAndIdokDoesNothing)
{
    for (const char* how : {"Esc", "close box"}) {
        SCOPED_TRACE(how);
        const INT_PTR result = Run([how](CDriven<CPreferencesDlg>& d) {
            d.Click(IDC_PREF_WEST_LEFT);
            // The IDOK command does nothing.
            d.SendMessage(WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(d.IsWindowVisible());
            if (std::string(how) == "Esc")
                QTest::keyClick(d.Item(IDC_PREF_WEST_LEFT), Qt::Key_Escape);
            else
                d.SendMessage(WM_CLOSE);
        });
        EXPECT_EQ(IDCANCEL, result);
        EXPECT_EQ(-12345, GetInt("Preferences", "EW"));
        EXPECT_EQ(-12345, GetInt("Preferences", "CHECK"));
    }
}

TEST_F(CPreferencesDlgTest, AGroupWithoutAChoiceKeepsItsStoredValue)
{
    // 5 is past the planet group: no button shows, and saving must not turn it into -1.
    Store({{"PLANETMODE", 5}, {"EW", 1}});
    Run([](CDriven<CPreferencesDlg>& d) {
        for (int nID : {IDC_PREF_PLANETS_BIG, IDC_PREF_PLANETS_SMALL, IDC_PREF_PLANETS_DOTS})
            EXPECT_FALSE(d.Checked(nID)) << nID;
        // A coupling click re-shows every control from the members: the group stays unchosen.
        d.Click(IDC_PREF_ECLIPTIC_ANIM);
        EXPECT_FALSE(d.Checked(IDC_PREF_PLANETS_BIG));
        d.Click(IDC_PREF_SAVE);
    });
    EXPECT_EQ(5, GetInt("Preferences", "PLANETMODE"));
    EXPECT_EQ(1, GetInt("Preferences", "EW"));
    EXPECT_EQ(1, GetInt("Preferences", "ECLIPTIC"));
}

TEST_F(CPreferencesDlgTest, OkIsOneChangeOfTheFileAndNeverWaitsForAnotherProgramsLock)
{
    const std::string strFile = m_strFolder + "/KovraPlanetarium.ini";
    Store({{"CHECK", 0}, {"PLAYMUSIC", 0}});
    {
        CSettingsReplacements replaced(strFile);
        Run([](CDriven<CPreferencesDlg>& d) { d.Click(IDC_PREF_SAVE); });
        EXPECT_EQ(1, replaced.Count());
    }
    SetInt("Preferences", "CHECK", 0);
    // Another program holds the settings file's lock: OK closes the dialog while it still holds
    // it, writing nothing, and the values are this run's current ones while the file waits.
    CSettingsLockHolder other(strFile);
    ASSERT_TRUE(other.IsHeld());
    CSettingsReplacements whileHeld(strFile);
    testing::internal::CaptureStderr();
    INT_PTR result = 0;
    {
        CSettingsLockTries tries;
        result = Run([](CDriven<CPreferencesDlg>& d) {
            d.Click(IDC_PREF_NO_MUSIC);
            d.Click(IDC_PREF_SAVE);
        });
        // All of OK, on any thread, is the store's one bounded try, which met the other program:
        // waiting any longer for it would be a longer or a second try.
        EXPECT_EQ(tries.Made(), (std::vector<CSettingsLockTries::LockTry>{{CProfileStore::kLockWait, true}}));
        EXPECT_LT(tries.Lasted(), kLockStepHangDeadline) << tries.Lasted().count() << " ms";
    }
    EXPECT_TRUE(other.IsStillHeld());
    EXPECT_EQ(0, whileHeld.Count());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(1, GetInt("Preferences", "CHECK"));
    EXPECT_EQ(1, GetInt("Preferences", "PLAYMUSIC"));
    EXPECT_EQ(0u, CProfileStore(strFile).GetProfileInt("Preferences", "CHECK", -1));
    // Once the other program lets go, they are written beside what it wrote meanwhile.
    other.AppendToSettings("[Other]\nKept=7\n");
    other.Release();
    EXPECT_TRUE(AfxGetProfileStore().WritePending(std::chrono::milliseconds(0)));
    CProfileStore check(strFile);
    EXPECT_EQ(1u, check.GetProfileInt("Preferences", "CHECK", -1));
    EXPECT_EQ(1u, check.GetProfileInt("Preferences", "PLAYMUSIC", -1));
    EXPECT_EQ(7u, check.GetProfileInt("Other", "Kept", -1));
}
