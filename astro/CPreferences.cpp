/*
 * Copies the stored display settings into the shared g_ProgramState, overwriting the earlier
 * values of those fields.
 */
#include "astro/CPreferences.h"

#include "astro/CProgramState.h"
#include "platform/sys/CProfileStore.h"

namespace {

constexpr const char* kSection = "Preferences";

// The default of 0 makes an absent entry indistinguishable from a stored 0.
int Read(const char* pszEntry) { return static_cast<int>(AfxGetProfileStore().GetProfileInt(kSection, pszEntry, 0)); }

// Folds any nonzero setting to 1, so a stored 5 or -1 also becomes 1.
BYTE Flag(const char* pszEntry) { return Read(pszEntry) != 0 ? 1 : 0; }

} // namespace

void CPreferences::Load()
{
    CProgramState& state = g_ProgramState;
    state.m_nNorthZero = Read("NS") != 0 ? 1 : 0;
    // Yields 1 or -1 and never 0: only a stored 1 gives 1, so an absent entry gives -1.
    state.m_nEastWestSign = Read("EW") == 1 ? 1 : -1;
    state.m_nPlanetMode = Read("PLANETMODE");
    state.m_nShowConst = Read("SHOWCONST");
    state.m_nStarsAlways = Read("STARSVISIBLE");
    state.m_nNoStars = Read("NOSTARS");
    state.m_nStarColor = Read("STARCOLOR");
    state.m_bEquGrid = Flag("EQUGRID");
    state.m_bAziGrid = Flag("AZIGRID");
    state.m_nEquGridAnim = Read("EQUGRIDA");
    state.m_nAziGridAnim = Read("AZIGRIDA");
    state.m_bEcliptic = Flag("ECLIPTIC");
    state.m_nEclipticAnim = Read("ECLIA");
    state.m_bNoMusic = Flag("PLAYMUSIC");
    state.m_nOldKeyNav = Read("OLDKEYNAV");
    state.m_nSmallDialog = Read("SMALLDIALOG");
    state.m_nGeoSouth = Read("GEONS");
}
