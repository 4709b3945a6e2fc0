#include "app/CKovraPlanetariumApp.h"

#include "app/CAboutDlg.h"
#include "app/CKovraPlanetariumDoc.h"
#include "app/CKovraPlanetariumView.h"
#include "app/CMainFrame.h"
#include "online/OnlineWorkers.h"
#include "platform/gdi/GdiApi.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/sys/CProfileStore.h"
#include "platform/sys/DataPaths.h"
#include "platform/sys/WinSock.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ToolkitTranslations.h"
#include "platform/ui/WorkerWait.h"
#include "res/ProgramResources.h"
#include "res/ResourceIds.h"
#include "views/common/ViewMessages.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CKovraPlanetariumApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
    ON_COMMAND_RANGE(ID_LANGUAGE_FIRST, ID_LANGUAGE_LAST, OnLanguage)
    ON_UPDATE_COMMAND_UI_RANGE(ID_LANGUAGE_FIRST, ID_LANGUAGE_LAST, OnUpdateLanguage)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

namespace {

// Why a stopped print's old content stays where it is, for the user.
struct KeptText {
    KpKeptWhy why;
    const char* text; // the file, then the copy
};
constexpr KeptText kKeptTexts[] = {
    {KpKeptWhy::Changed, "A print to %s was stopped before it finished, and the file has changed since, so it was "
                         "left as it is. Its old content is kept in %s; to have it back, copy that file over it."},
    {KpKeptWhy::Unreachable, "A print to %s was stopped before it finished, and the file cannot be reached now, so it "
                             "may still hold part of the page. Its old content is kept in %s and will be put back the "
                             "next time the program starts and finds the file as the print left it. Until then you "
                             "may copy that file over it yourself."},
    {KpKeptWhy::CannotTell, "A print to %s was stopped before it finished, and the file now at that name cannot be "
                            "recognised as the one the print wrote, so it was left as it is: it may be empty or hold "
                            "part of the page. Its old content is kept in %s; if the file is the one you printed to, "
                            "copy that file over it."},
    {KpKeptWhy::PutBack, "A print to %s was stopped before it finished; the file's old content has been put back."},
    {KpKeptWhy::MadeLeft, "A print to %s was stopped before it finished, and the file now at that name cannot be "
                          "recognised as the one the print began, so it was left as it is: it may be empty or hold "
                          "part of the page. If you did not make it yourself, you may delete it."},
};

// Whether the user was told: the box shown and closed by the user.
bool TellKeptCopy(const KpKeptCopy& kept)
{
    bool bTold = false;
    for (const KeptText& row : kKeptTexts) {
        if (row.why != kept.why)
            continue;
        CString strText;
        strText.Format(LaGetStr(row.text), kept.strFile.c_str(), kept.strCopy.c_str());
        AfxShowMessageBox(nullptr, strText, "Kovra Razarevuzov", MB_ICONEXCLAMATION | MB_OK, &bTold);
    }
    return bTold;
}

} // namespace

void InitLocalization(LPCTSTR lpszFile, LPCTSTR lpszKey, WORD wLang, int nReserved1, int nReserved2)
{
    LaInit(lpszFile, lpszKey, wLang, nReserved1, nReserved2);
}

BOOL CKovraPlanetariumApp::InitInstance()
{
    KpRegisterProgramResources();
    Enable3dControls();
    SetRegistryKey("KovraSoftware");
    const WORD wLang = static_cast<WORD>(GetProfileInt("Config", "Language", 0) & 0xFFFF);
    // The language file lives in the program's data folder, not the working directory.
    InitLocalization(GetProgramDataPath("kovraplanetarium.la"), "KOVRAP", wLang, 0, 0);
    // The toolkit's own dialogs (printing) speak the same language.
    AfxLoadToolkitTranslations(LaGetCurrentLangTag());
    // A settings file that could not be read is left alone for the whole run: the user learns why.
    if (const CString strWhy = AfxGetProfileStore().GetReadError(); !strWhy.IsEmpty()) {
        CString strText;
        strText.Format(LaGetStr("The settings file %s cannot be read (%s). The program runs with its default "
                                "settings and does not change the file."),
                       static_cast<LPCTSTR>(AfxGetProfileStore().GetFilePath()), static_cast<LPCTSTR>(strWhy));
        AfxShowMessageBox(nullptr, strText, "Kovra Razarevuzov", MB_ICONERROR | MB_OK);
    }
    // With no home folder there is no settings file: the user learns that this run's settings end
    // with it, once.
    if (AfxGetProfileStore().GetFilePath().IsEmpty())
        AfxShowMessageBox(nullptr,
                          LaGetStr("No home folder can be found for your user, so nothing can be saved: your "
                                   "settings last until the program ends."),
                          "Kovra Razarevuzov", MB_ICONWARNING | MB_OK);
    // Prints written in place that were stopped get their old content back, off this thread: a
    // recorded file on a share that does not answer holds only the mend. The user is told after.
    MendStoppedPrintsAside(TellKeptCopy);
    LoadStdProfileSettings(4);
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CKovraPlanetariumDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CKovraPlanetariumView)));
    CCommandLineInfo info;
    ParseCommandLine(info);
    if (!ProcessShellCommand(info))
        return FALSE;
    WSADATA data;
    WSAStartup(0x0202, &data);
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

int CKovraPlanetariumApp::ExitInstance()
{
    // The window is gone: the exit report gets a bounded time (the display keeps being served, so
    // the window really leaves the screen), then every exchange still running is stopped and every
    // worker joined before the program state they touch goes away.
    AfxRunWorkWhileDispatching(nullptr, [] { WaitForOnlineWorkers(CMainFrame::kExitReportWaitMs); });
    StopOnlineWorkers();
    WSACleanup();
    return CWinApp::ExitInstance();
}

void CKovraPlanetariumApp::OnSettingsNotSaved(BOOL bAtExit)
{
    CString strText;
    strText.Format(LaGetStr(bAtExit
                                ? "Your latest settings could not be saved: another program kept the settings file "
                                  "%s locked until the program ended."
                                : "Your settings could not be saved yet: another program keeps the settings file %s "
                                  "locked. They are kept and saved as soon as the file is free."),
                   static_cast<LPCTSTR>(AfxGetProfileStore().GetFilePath()));
    // The safe owner: a notice that comes while a dialog runs stands for that dialog, and gives the
    // keyboard back to it rather than to the main window behind it.
    AfxShowMessageBox(nullptr, strText, "Kovra Razarevuzov", MB_ICONWARNING | MB_OK);
}

void CKovraPlanetariumApp::OnLanguage(UINT nID)
{
    LaOnLangSelCmdRange(nID - ID_LANGUAGE_FIRST);
    // The program's texts asked for from now on are in the new language: so are the toolkit's.
    AfxLoadToolkitTranslations(LaGetCurrentLangTag());
    WriteProfileInt("Config", "Language", LaGetCurrentLang());
    CString strText;
    strText.Format("%s", static_cast<LPCTSTR>(
                             LaGetStr("You should restart this application in order to change the language")));
    AfxShowMessageBox(nullptr, strText, "Kovra Razarevuzov", MB_ICONINFORMATION | MB_OK);
}

void CKovraPlanetariumApp::OnAppAbout()
{
    // The main window is looked up for each message, so one closed meanwhile is never used.
    for (UINT message : {WM_KP_GEO_STOP, WM_KP_HORI_STOP, WM_KP_HELIO_STOP})
        if (CWnd* pMain = AfxGetMainWnd(); pMain != nullptr)
            pMain->SendMessageToDescendants(message, 0, 0, TRUE, FALSE);
    CAboutDlg dlg;
    dlg.DoModal();
}

void CKovraPlanetariumApp::OnUpdateLanguage(CCmdUI* pCmdUI) { UpdateLanguageMenu(pCmdUI, ID_LANGUAGE_FIRST); }

void UpdateLanguageMenu(CCmdUI* pCmdUI, UINT nFirstID) { RebuildLanguageMenu(pCmdUI, nFirstID, nullptr); }

void RebuildLanguageMenu(CCmdUI* pCmdUI, UINT nFirstID, LPCTSTR lpszPopup)
{
    const int nCount = LaGetLangCount();
    if (nCount == 0 || pCmdUI->m_nID != nFirstID || pCmdUI->m_pMenu == nullptr)
        return;
    CMenu* pMenu = pCmdUI->m_pMenu;
    if (lpszPopup != nullptr) {
        CMenu* pPopup = nullptr;
        for (UINT i = 0; i < pMenu->GetMenuItemCount() && pPopup == nullptr; ++i) {
            CString strText;
            pMenu->GetMenuString(i, strText, MF_BYPOSITION);
            if (strText.Left(256) == lpszPopup)
                pPopup = pMenu->GetSubMenu(static_cast<int>(i));
        }
        if (pPopup == nullptr)
            return;
        pMenu = pPopup;
    }
    // Only as many languages as the command range holds can be chosen, so only those are listed.
    const int nShown = std::min<int>(nCount, static_cast<int>(ID_LANGUAGE_LAST - nFirstID + 1));
    for (int i = static_cast<int>(pMenu->GetMenuItemCount()) - 1; i >= 1; --i)
        pMenu->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
    for (int i = 0; i < nShown; ++i) {
        if (i == 0)
            pCmdUI->SetText(LaGetLangName(0, 0));
        else
            pMenu->AppendMenu(MF_STRING, nFirstID + i, LaGetLangName(i, 0));
    }
    for (int i = 0; i < nShown; ++i)
        if (LaGetLang(i) == LaGetCurrentLang())
            pMenu->CheckMenuRadioItem(nFirstID, nFirstID + nShown - 1, nFirstID + i, MF_BYCOMMAND);
}
