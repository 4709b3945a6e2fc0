// The main frame's menu commands: magnitude limit, web pages, the invitation mail, the data update
// and the background music.

#include "app/CMainFrame.h"
#include "app/ShellAddresses.h"
#include "astro/CProgramState.h"
#include "music/WMp3.h"
#include "online/CDedicationDownload.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/sys/DataPaths.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/MessageBox.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <new>

namespace {

// The Mag Limit items: command id and the faintest magnitude shown (the "5.2" item shows 5.2);
// the row is the stored level.
struct MagLimitRow {
    UINT nID;
    double dLimit;
};
constexpr MagLimitRow kMagLimits[] = {
    {ID_MAGLIMIT_52, 5.2}, {ID_MAGLIMIT_54, 5.4}, {ID_MAGLIMIT_56, 5.6}, {ID_MAGLIMIT_58, 5.8},
    {ID_MAGLIMIT_60, 6.0}, {ID_MAGLIMIT_62, 6.2}, {ID_MAGLIMIT_64, 6.4}, {ID_MAGLIMIT_67, 6.7},
};
constexpr int kLastLevel = static_cast<int>(std::size(kMagLimits)) - 1;

int LevelOfCommand(UINT nID)
{
    for (int i = 0; i <= kLastLevel; ++i)
        if (kMagLimits[i].nID == nID)
            return i;
    return -1;
}

constexpr char kSongPath[] = "/html/song.php";

} // namespace

double CMainFrame::MagLimitOfLevel(int nLevel)
{
    if (nLevel < 0)
        return 5.2;
    return kMagLimits[std::min(nLevel, kLastLevel)].dLimit;
}

void CMainFrame::OnMagLimit(UINT nID)
{
    const int nLevel = LevelOfCommand(nID);
    if (nLevel < 0)
        return;
    CProgramState& ps = g_ProgramState;
    ps.m_nMagLimit = nLevel;
    AfxGetApp()->WriteProfileInt("Preferences", "MAGLIMIT", nLevel);
    ps.m_nStarsShown = ps.m_Catalogue.ApplyMagLimit(kMagLimits[nLevel].dLimit);
    RefreshNavigationPanes();
}

void CMainFrame::OnUpdateMagLimit(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(LevelOfCommand(pCmdUI->m_nID) == g_ProgramState.m_nMagLimit);
}

void CMainFrame::OpenMakerPage(const CString& strAddress)
{
    StopAllAnimations();
    if (OpenAddressOrSay(this, strAddress))
        std::atomic_ref<BYTE>(g_ProgramState.m_bWebPageOpened).store(1);
}

// These two addresses go through the language file, which may point to a page in its language.
void CMainFrame::OnFindCoordinates() { OpenMakerPage(TranslatedMakerAddress(kFindCoordinatesPage)); }
void CMainFrame::OnHomePage() { OpenMakerPage(MakerAddress("")); }
void CMainFrame::OnDonate() { OpenMakerPage(MakerAddress("/html/donate.php")); }
void CMainFrame::OnManual() { OpenMakerPage(TranslatedMakerAddress(kManualPage)); }
void CMainFrame::OnDedicateStar() { OpenMakerPage(MakerAddress("/html/dedicated.php")); }

void CMainFrame::OnAboutSong() { OpenAddressOrSay(this, MakerAddress(kSongPath)); }

void CMainFrame::OnUpdateAboutSong(CCmdUI*) {}

void CMainFrame::OnInviteFriend() { OpenAddressOrSay(this, InviteFriendAddress()); }

void CMainFrame::OnDemoInviteFriend() {}

void CMainFrame::OnUpdateData()
{
    // The download reports back by message, so the window stays answering meanwhile.
    const HWND hFrame = m_hWnd;
    CDedicationDownload download;
    download.Start([hFrame](CDedicationDownload::EResult eResult) {
        ::PostMessage(hFrame, kDedicationsDoneMessage, static_cast<WPARAM>(eResult), 0);
    });
}

LRESULT CMainFrame::OnDedicationsDone(WPARAM wParam, LPARAM)
{
    const bool bUpdated = wParam == CDedicationDownload::Updated;
    AfxShowMessageBox(this, LaGetStr(bUpdated ? "Update OK" : "Can't connect to server."), nullptr,
                      MB_OK | (bUpdated ? MB_ICONINFORMATION : MB_ICONWARNING));
    return 0;
}

void CMainFrame::StartMusicPlayer()
{
    try {
        m_pMp3 = new WMp3;
        const CString strFile = GetProgramDataPath("dsh.dat");
        if (!m_pMp3->LoadMpglib() || !m_pMp3->OpenMp3File(strFile) || !m_pMp3->Initialize(1000)) {
            delete m_pMp3;
            m_pMp3 = nullptr;
            return;
        }
        if (g_ProgramState.m_bNoMusic == 0) {
            m_pMp3->Play();
            m_bMusicReady = 1;
        }
    } catch (...) {
        m_bMusicReady = 0;
    }
}

void CMainFrame::OnStartMusic()
{
    g_ProgramState.m_bMusicOn = 1;
    // A player that stayed silent at start (music off in the preferences) plays now.
    if (m_pMp3 != nullptr) {
        m_pMp3->Play();
        m_bMusicReady = 1;
    }
}

void CMainFrame::OnStopMusic()
{
    g_ProgramState.m_bMusicOn = 0;
    if (m_bMusicReady && m_pMp3 != nullptr)
        m_pMp3->Stop();
}

void CMainFrame::OnUpdateStartMusic(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    // No player counts as not playing.
    if (m_pMp3 == nullptr || !m_pMp3->IsPlaying())
        g_ProgramState.m_bMusicOn = 0;
    pCmdUI->SetCheck(g_ProgramState.m_bMusicOn == 1);
}

void CMainFrame::OnUpdateStopMusic(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    if (m_pMp3 == nullptr || !m_pMp3->IsPlaying())
        g_ProgramState.m_bMusicOn = 0;
    pCmdUI->SetCheck(g_ProgramState.m_bMusicOn == 0);
}
