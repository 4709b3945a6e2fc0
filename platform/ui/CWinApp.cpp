#include "platform/ui/CWinApp.h"

#include "platform/gdi/CFont.h"
#include "platform/gdi/GdiIcons.h"
#include "platform/sys/CProfileStore.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CPrintDialog.h"
#include "platform/ui/CSessionEnd.h"
#include "platform/ui/CUiThreadStalls.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/impl/CWndImpl.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {
CWinApp* g_pApp = nullptr;
} // namespace

CWinApp* AfxGetApp() { return g_pApp; }

CWnd* AfxGetMainWnd()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->m_pMainWnd : nullptr;
}

LPCTSTR AfxGetAppName()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "";
}

void CCommandLineInfo::ParseParam(LPCTSTR lpszParam, BOOL bFlag, BOOL)
{
    if (bFlag) {
        // Standard switches: /p and /pt print, /dde, /unregister; others are ignored.
        const CString p(lpszParam);
        if (p.CompareNoCase("p") == 0)
            m_nShellCommand = FilePrint;
        else if (p.CompareNoCase("pt") == 0)
            m_nShellCommand = FilePrintTo;
        else if (p.CompareNoCase("dde") == 0)
            m_nShellCommand = FileDDE;
        else if (p.CompareNoCase("unregister") == 0 || p.CompareNoCase("unregserver") == 0)
            m_nShellCommand = AppUnregister;
        return;
    }
    if (m_strFileName.IsEmpty()) {
        m_strFileName = lpszParam;
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    }
}

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    g_pApp = this;
    if (lpszAppName != nullptr) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName;
    }
}

CWinApp::~CWinApp()
{
    for (CDocTemplate* t : m_templates)
        delete t;
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance()
{
    // Values lost here are named on stderr and forgotten, so the store's own last try at the
    // process's end has nothing left to wait for or to report.
    if (!AfxGetProfileStore().WriteKeptAtEnd(std::chrono::milliseconds(kKeptSettingsExitWaitMs)))
        OnSettingsNotSaved(TRUE);
    return 0;
}

void CWinApp::OnSettingsNotSaved(BOOL) {}

BOOL CWinApp::WriteKeptSettings()
{
    if (AfxGetProfileStore().WritePending(std::chrono::milliseconds(0)) || m_bSettingsNoticeGiven)
        return FALSE;
    m_bSettingsNoticeGiven = true;
    return TRUE;
}

int CWinApp::Run()
{
    // A session that ended during InitInstance ended its modal loops only: the loop is not entered.
    if (m_pMainWnd == nullptr || CSessionEnd::IsEnding())
        return EndRun();
    {
        // Stopped before the exit, which gives the kept settings their last try itself. It runs
        // only while settings are kept, so that an idle program is not woken each second for
        // nothing: whatever kept them (a write of this thread, or one of another thread and then
        // any wake of this one) is followed by the loop's wait, which starts it.
        QTimer retry(QCoreApplication::instance());
        retry.setObjectName(kKeptSettingsRetryName);
        // The notice is shown from the loop, never from this slot: a timer does not fire again while
        // its slot runs, and the values must reach the file as soon as it is free, whatever box
        // stands. The notice goes with the timer, so none comes up once the loop is left.
        QObject::connect(&retry, &QTimer::timeout, [this, &retry] {
            if (WriteKeptSettings())
                QTimer::singleShot(0, &retry, [this] { OnSettingsNotSaved(FALSE); });
            else if (!AfxGetProfileStore().HasPendingWrites())
                retry.stop();
        });
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &retry,
                         [&retry] {
                             if (!retry.isActive() && AfxGetProfileStore().HasPendingWrites())
                                 retry.start(kKeptSettingsRetryMs);
                         });
        QApplication::exec();
    }
    return EndRun();
}

int CWinApp::EndRun()
{
    // However the loop ended, the main window goes before the program does: its destruction is
    // where the program saves its state and stops what it started (music, exchanges).
    if (m_pMainWnd != nullptr && ::IsWindow(m_pMainWnd->m_hWnd))
        m_pMainWnd->DestroyWindow();
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG)
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd))
        frame->UpdateControlBars();
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG*) { return FALSE; }

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT)
{
    return AfxShowMessageBox(nullptr, lpszPrompt, nullptr, nType);
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey != nullptr ? lpszRegistryKey : "";
    m_pszRegistryKey = m_strRegistryKey;
    if (m_pszAppName == nullptr) {
        // The application's name comes from the string table, as the framework's does.
        if (!AfxLoadString(AFX_IDS_APP_TITLE, m_strAppName))
            m_strAppName = "Application";
        m_pszAppName = m_strAppName;
    }
}

void CWinApp::LoadStdProfileSettings(UINT) {}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate != nullptr)
        m_templates.push_back(pTemplate);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    for (size_t i = 0; i < m_arguments.size(); ++i) {
        CString a = m_arguments[i];
        const bool flag = a.GetLength() > 1 && (a[0] == '-' || a[0] == '/');
        rCmdInfo.ParseParam(flag ? CString(a.Mid(1)) : a, flag, i + 1 == m_arguments.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew: OnFileNew(); return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen: {
        CDocTemplate* t = GetFirstDocTemplate();
        return t != nullptr && t->OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    }
    case CCommandLineInfo::AppUnregister:
    case CCommandLineInfo::FileDDE: return FALSE;
    default: OnFileNew(); return m_pMainWnd != nullptr;
    }
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    return AfxGetProfileStore().GetProfileInt(lpszSection, lpszEntry, nDefault);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    return AfxGetProfileStore().GetProfileString(lpszSection, lpszEntry, lpszDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    return AfxGetProfileStore().WriteProfileInt(lpszSection, lpszEntry, nValue);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    return AfxGetProfileStore().WriteProfileString(lpszSection, lpszEntry, lpszValue);
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    return AfxGetProfileStore().GetProfileBinary(lpszSection, lpszEntry, ppData, pBytes);
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    return AfxGetProfileStore().WriteProfileBinary(lpszSection, lpszEntry, pData, nBytes);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return ::LoadCursor(nullptr, MAKEINTRESOURCE(nIDResource)); }
HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const { return ::LoadCursor(nullptr, lpszResourceName); }
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursor(nullptr, lpszCursorName); }
HICON CWinApp::LoadIcon(UINT nIDResource) const { return ::LoadIcon(nullptr, MAKEINTRESOURCE(nIDResource)); }

void CWinApp::OnFileNew()
{
    CDocTemplate* t = GetFirstDocTemplate();
    if (t != nullptr)
        t->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {}

void CWinApp::OnFilePrintSetup()
{
    CPrintDialog dlg(TRUE);
    if (m_bPrinterKnown) {
        dlg.m_strDevice = m_strPrinterName;
        dlg.m_devMode = m_printerDevMode;
    }
    if (dlg.DoModal() == IDOK) {
        m_strPrinterName = dlg.GetDeviceName();
        m_printerDevMode = *dlg.GetDevMode();
        m_bPrinterKnown = true;
    }
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg)
{
    if (pPrintDlg == nullptr)
        return FALSE;
    if (!m_bPrinterKnown) {
        CPrintDialog dlg(TRUE, PD_RETURNDEFAULT);
        if (dlg.DoModal() != IDOK)
            return FALSE;
        m_strPrinterName = dlg.GetDeviceName();
        m_printerDevMode = *dlg.GetDevMode();
        m_bPrinterKnown = true;
    }
    pPrintDlg->hDevMode = &m_printerDevMode;
    pPrintDlg->hDevNames = nullptr;
    return TRUE;
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd != nullptr)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

namespace {

QtMessageHandler g_previousHandler = nullptr;
const char* g_programName = "program";

// While the toolkit starts: a display that cannot be had ends the program with one line that says
// so and a non-zero exit, instead of the toolkit's abort and its advice to reinstall.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        const char* display = std::getenv("DISPLAY");
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        std::fprintf(
            stderr,
            "%s: no usable display to show its windows on (DISPLAY=%s%s%s); start it on a desktop or under Xvfb\n",
            g_programName, display != nullptr && *display != '\0' ? display : "not set",
            platform != nullptr ? ", QT_QPA_PLATFORM=" : "", platform != nullptr ? platform : "");
        std::fflush(stderr);
        std::_Exit(3);
    }
    // The platform plugin's own complaints about the display come before the fatal message: the
    // line above says it all.
    if (context.category != nullptr && std::strncmp(context.category, "qt.qpa", 6) == 0 && type != QtDebugMsg)
        return;
    if (g_previousHandler != nullptr)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// The toolkit's run, from its start to the end of ExitInstance and the toolkit's own end.
int RunApplication(int argc, char** argv)
{
    g_previousHandler = qInstallMessageHandler(StartupMessageHandler);
    QApplication qapp(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    const CSessionEnd sessionEnd;
    // The interface thread's stalls, measured and logged only when the logging rules ask for them.
    const auto pStalls = CUiThreadStalls::StartIfLogged();
    // Numbers are written and read in the C locale whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");
    RegisterProgramFonts();
    KpEnsureSurfaceProvider();
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return 1;
    for (int i = 1; i < argc; ++i)
        app->m_arguments.emplace_back(argv[i]);
    return app->InitInstance() ? app->Run() : app->EndRun();
}

} // namespace

int AfxWinMain(int argc, char** argv)
{
    if (argc > 0 && argv[0] != nullptr) {
        const char* slash = std::strrchr(argv[0], '/');
        g_programName = slash != nullptr ? slash + 1 : argv[0];
    }
    const int nStatus = RunApplication(argc, argv);
    // A program that ended its run for a signal ends by that signal, as its callers expect (a
    // script stops at Ctrl+C instead of going on as if the program had ended by itself).
    CSessionEnd::EndBySignal();
    return CSessionEnd::GetSignal() != 0 ? 128 + CSessionEnd::GetSignal() : nStatus;
}
