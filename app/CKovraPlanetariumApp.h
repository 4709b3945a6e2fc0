#pragma once

/// The application object: starts the settings, the language runtime, the document template with
/// the main frame, and the sockets; owns the Language menu.

#include "platform/ui/CWinApp.h"

class CCmdUI;

class CKovraPlanetariumApp : public CWinApp {
public:
    CKovraPlanetariumApp() = default;

    BOOL InitInstance() override;
    int ExitInstance() override;
    /// Tells the user in a message that settings wait for another program's lock on the settings
    /// file, or at exit that they could not be saved.
    void OnSettingsNotSaved(BOOL bAtExit) override;

    afx_msg void OnLanguage(UINT nID);
    afx_msg void OnUpdateLanguage(CCmdUI* pCmdUI);
    /// Stops every animation of the sky views, then shows the About box modally.
    afx_msg void OnAppAbout();

protected:
    DECLARE_MESSAGE_MAP()
};

/// Starts the language runtime with the language file, its key text and a language code.
void InitLocalization(LPCTSTR lpszFile, LPCTSTR lpszKey, WORD wLang, int nReserved1, int nReserved2);
/// Rebuilds the language items from the runtime's list when the first item is updated from a menu.
void UpdateLanguageMenu(CCmdUI* pCmdUI, UINT nFirstID);
/// As UpdateLanguageMenu, first looking for the popup of that text when one is given.
void RebuildLanguageMenu(CCmdUI* pCmdUI, UINT nFirstID, LPCTSTR lpszPopup);
