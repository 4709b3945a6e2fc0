#pragma once

/// The framework's application object: one global instance; AfxWinMain creates the toolkit's
/// application, calls InitInstance, runs the message loop while the main window lives, then
/// ExitInstance. Profile functions forward to the settings store of platform/sys; settings that
/// wait in memory while another program holds the settings file's lock are written by a timer of
/// the message loop once it is free, and at exit after a bounded wait. Command lines of the
/// standard kind (no arguments: new document; a file name: open it) are parsed.
/// Recent-file lists, help and DDE are left out.

#include "platform/core/CString.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/CPrintDialog.h"

#include <vector>

class CWnd;
class CDocTemplate;
class CDocument;

class CCommandLineInfo {
public:
    enum {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppUnregister,
        FileNothing = -1
    } m_nShellCommand = FileNew;
    CString m_strFileName;
    BOOL m_bShowSplash = TRUE;
    virtual ~CCommandLineInfo() = default;
    virtual void ParseParam(LPCTSTR lpszParam, BOOL bFlag, BOOL bLast);
};

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)

public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    CWnd* m_pMainWnd = nullptr;
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    LPCTSTR m_lpCmdLine = "";
    int m_nCmdShow = SW_SHOWNORMAL;

    virtual BOOL InitInstance();
    /// Writes the settings still kept in memory, waiting at most kKeptSettingsExitWaitMs for
    /// another program's lock; when they could not be written, names them on stderr and tells
    /// OnSettingsNotSaved(TRUE).
    virtual int ExitInstance();
    /// The message loop: until the main window is gone or the loop is told to quit; then EndRun.
    virtual int Run();
    /// The end of a run however it came (the main window closed, the loop told to quit, the
    /// session's end): the main window, if still there, is destroyed, which is where the program
    /// saves its state and stops what it started, then ExitInstance, whose result it returns.
    int EndRun();
    /// Idle work after the queue empties: command updates of the main frame's bars.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    /// Called on the user interface thread when settings wait in memory because another program
    /// holds the settings file's lock: once a run while the program runs (bAtExit FALSE), and at
    /// exit when they could not be written at all (TRUE). The framework itself says nothing.
    virtual void OnSettingsNotSaved(BOOL bAtExit);
    /// Writes the settings kept in memory if the lock is free now, without waiting for it; TRUE the
    /// first time in a run that they must wait on. While settings are kept, the message loop calls
    /// it every kKeptSettingsRetryMs (by a timer of the application object named
    /// kKeptSettingsRetryName) and then tells OnSettingsNotSaved(FALSE) once this has returned.
    BOOL WriteKeptSettings();
    static constexpr int kKeptSettingsRetryMs = 1000;
    static constexpr const char* kKeptSettingsRetryName = "keptSettingsRetry";
    static constexpr int kKeptSettingsExitWaitMs = 1000;

    void Enable3dControls() {}
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void AddDocTemplate(CDocTemplate* pTemplate);
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    /// The caller frees *ppData with delete[].
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);

    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;
    HICON LoadIcon(UINT nIDResource) const;

    /// The application's printer settings, from the default printer the first time (or those chosen
    /// in Print Setup): pPrintDlg->hDevMode points at the application's DEVMODE, which the caller
    /// may change for the next print job. FALSE when there is no printer.
    BOOL GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg);
    /// The application's printer settings and name (valid after GetPrinterDeviceDefaults or Print Setup).
    DEVMODE m_printerDevMode{};
    CString m_strPrinterName;
    bool m_bPrinterKnown = false;

    CDocTemplate* GetFirstDocTemplate() const { return m_templates.empty() ? nullptr : m_templates.front(); }
    /// The command-line arguments AfxWinMain received, after the program name.
    std::vector<CString> m_arguments;

    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnFilePrintSetup();
    afx_msg void OnAppExit();

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CDocTemplate*> m_templates;
    CString m_strAppName;
    CString m_strRegistryKey;
    bool m_bSettingsNoticeGiven = false;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();
/// The program's entry: toolkit start, fonts, C numbers, InitInstance, loop, ExitInstance. The end
/// of the session (a signal, the display's loss) ends the run as File > Exit does (CSessionEnd); the
/// process then ends by that signal rather than returning, or with status 1 when the display went.
int AfxWinMain(int argc, char** argv);
