/*
 * Checks how entries of the "Preferences" section end up in the global program state. A test
 * stores integers with SetInt, calls Load, and reads the members of g_ProgramState. Some values
 * are copied as they are and others are reduced to a flag or a sign, so the stored number and the
 * expected one can differ.
 */
#include "astro/CPreferences.h"
#include "astro/CProgramState.h"
#include "tests/astro/ProfileFixture.h"

#include <gtest/gtest.h>

namespace {

class CPreferencesTest : public ProfileFixture {
protected:
    static void Load()
    {
        // The object lives only for this call, so a later load can depend on an earlier one only
        // through state kept outside it.
        CPreferences preferences;
        preferences.Load();
    }
};

TEST_F(CPreferencesTest, EmptySectionGivesEastOnTheLeftAndZeros)
{
    Load();
    const CProgramState& s = g_ProgramState;
    // The sign has no zero: without an entry it is -1, and a stored 1 turns it into 1.
    EXPECT_EQ(s.m_nEastWestSign, -1);
    EXPECT_EQ(s.m_nNorthZero, 0);
    EXPECT_EQ(s.m_nPlanetMode, 0);
    EXPECT_EQ(s.m_nShowConst, 0);
    EXPECT_EQ(s.m_nStarsAlways, 0);
    EXPECT_EQ(s.m_nNoStars, 0);
    EXPECT_EQ(s.m_nStarColor, 0);
    EXPECT_EQ(s.m_bEquGrid, 0);
    EXPECT_EQ(s.m_bAziGrid, 0);
    EXPECT_EQ(s.m_nEquGridAnim, 0);
    EXPECT_EQ(s.m_nAziGridAnim, 0);
    EXPECT_EQ(s.m_bEcliptic, 0);
    EXPECT_EQ(s.m_nEclipticAnim, 0);
    EXPECT_EQ(s.m_bNoMusic, 0);
    EXPECT_EQ(s.m_nOldKeyNav, 0);
    EXPECT_EQ(s.m_nSmallDialog, 0);
    EXPECT_EQ(s.m_nGeoSouth, 0);
}

TEST_F(CPreferencesTest, ValuesAndTheirTransformations)
{
    struct Case {
        const char* entry;
        int stored;
        int CProgramState::*member;
        int expected;
    };
    // Rows run in order and their entries stay stored, so the second EW row replaces the first. NS
    // 5 shrinks to 1, while PLANETMODE 9 and EQUGRIDA 3 pass unchanged.
    const Case cases[] = {
        {"EW", 1, &CProgramState::m_nEastWestSign, 1},
        {"EW", 2, &CProgramState::m_nEastWestSign, -1},
        {"NS", 5, &CProgramState::m_nNorthZero, 1},
        {"PLANETMODE", 9, &CProgramState::m_nPlanetMode, 9},
        {"SHOWCONST", 1, &CProgramState::m_nShowConst, 1},
        {"STARSVISIBLE", 1, &CProgramState::m_nStarsAlways, 1},
        {"NOSTARS", 1, &CProgramState::m_nNoStars, 1},
        {"STARCOLOR", 1, &CProgramState::m_nStarColor, 1},
        {"EQUGRIDA", 3, &CProgramState::m_nEquGridAnim, 3},
        {"AZIGRIDA", 1, &CProgramState::m_nAziGridAnim, 1},
        {"ECLIA", 1, &CProgramState::m_nEclipticAnim, 1},
        {"OLDKEYNAV", 1, &CProgramState::m_nOldKeyNav, 1},
        {"SMALLDIALOG", 1, &CProgramState::m_nSmallDialog, 1},
        {"GEONS", 1, &CProgramState::m_nGeoSouth, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        SetInt("Preferences", c.entry, c.stored);
        Load();
        EXPECT_EQ(g_ProgramState.*c.member, c.expected);
    }

    // The 7 and the 2 show that a nonzero entry becomes exactly 1 in these flags.
    SetInt("Preferences", "EQUGRID", 7);
    SetInt("Preferences", "AZIGRID", 1);
    SetInt("Preferences", "ECLIPTIC", 2);
    SetInt("Preferences", "PLAYMUSIC", 1);
    Load();
    EXPECT_EQ(g_ProgramState.m_bEquGrid, 1);
    EXPECT_EQ(g_ProgramState.m_bAziGrid, 1);
    EXPECT_EQ(g_ProgramState.m_bEcliptic, 1);
    EXPECT_EQ(g_ProgramState.m_bNoMusic, 1);
}

TEST_F(CPreferencesTest, LoadTouchesNothingElseAndRepeatsIdentically)
{
    // MAGLIMIT is stored as 5 while its member is set to 2, so a load that picked it up would be
    // noticed.
    SetInt("Preferences", "MAGLIMIT", 5);
    SetInt("Preferences", "CITYSEL", 3);
    SetInt("Preferences", "EW", 1);
    g_ProgramState.m_nMagLimit = 2;
    g_ProgramState.m_bMusicOn = 1;
    Load();
    EXPECT_EQ(g_ProgramState.m_nMagLimit, 2);
    EXPECT_EQ(g_ProgramState.m_bMusicOn, 1);
    // A second load must derive the sign from the entry again, not flip or multiply the sign
    // already there.
    const int sign = g_ProgramState.m_nEastWestSign;
    Load();
    EXPECT_EQ(g_ProgramState.m_nEastWestSign, sign);
    EXPECT_EQ(sign, 1);
}

} // namespace
