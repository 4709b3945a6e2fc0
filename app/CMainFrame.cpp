/*
 * Runs the main window: it swaps one mode view for another, keeps the usage record and drives the
 * start-up by timers. OnCreate arms the start timer, whose handler asks for the intro and arms the
 * music and loader timers; the answer of the update check arrives later as a message. Menu
 * commands and timers alike change views through SwitchMode, which keeps m_nMode, the active bytes
 * and the view mode in g_ProgramState in step. Closing the window stops the animations and saves
 * the record before the base class finishes.
 */
#include "app/CMainFrame.h"

#include "app/CStartupLoader.h"
#include "app/ShellAddresses.h"
#include "astro/CProgramState.h"
#include "music/WMp3.h"
#include "online/CUpdateCheck.h"
#include "online/OnlineWorkers.h"
#include "platform/core/COleDateTime.h"
#include "platform/gdi/CPaintDC.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/WinSock.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/LaMenu.h"
#include "res/ResourceIds.h"
#include "views/common/ViewMessages.h"

#include <atomic>
#include <cstring>
#include <iterator>

namespace {

// The mode views by run-time class name, with the active byte each sets.
struct ModeRow {
    int nMode;
    // Looked up by name at run time, so a mode whose class is not registered is simply
    // unavailable.
    const char* lpszClass;
    BYTE CMainFrame::*pActive;
};
// A further mode needs a row here and its active byte among those SwitchMode clears.
constexpr ModeRow kModes[] = {
    {1, "CHeliocentricView", &CMainFrame::m_bHelioActive},
    {2, "CGeocentricView", &CMainFrame::m_bGeoActive},
    {3, "CHorizontalView", &CMainFrame::m_bHoriActive},
    {7, "CIntroView", &CMainFrame::m_bIntroActive},
};

const ModeRow* FindMode(int nMode)
{
    for (const ModeRow& row : kModes)
        if (row.nMode == nMode)
            return &row;
    return nullptr;
}

// Called for each descendant window, nested ones included; returning FALSE ends the walk at the
// first view. Windows without a permanent wrapper object give null and are passed over.
BOOL CALLBACK FindFirstViewProc(HWND hWnd, LPARAM lParam)
{
    auto* ppView = reinterpret_cast<CView**>(lParam);
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
        *ppView = static_cast<CView*>(pWnd);
        return FALSE;
    }
    *ppView = nullptr;
    return TRUE;
}

constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

} // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_COMMAND(ID_VIEW_HORIZONTAL, OnViewHorizontal)
    ON_WM_SIZE()
    ON_COMMAND(ID_VIEW_GEOCENTRIC, OnViewGeocentric)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_COMMAND(ID_VIEW_INTRO, OnViewIntro)
    ON_UPDATE_COMMAND_UI(ID_VIEW_INTRO, OnUpdateViewIntro)
    ON_UPDATE_COMMAND_UI(ID_VIEW_HORIZONTAL, OnUpdateViewHorizontal)
    ON_UPDATE_COMMAND_UI(ID_VIEW_GEOCENTRIC, OnUpdateViewGeocentric)
    ON_COMMAND(ID_VIEW_HELIOCENTRIC, OnViewHeliocentric)
    ON_UPDATE_COMMAND_UI(ID_VIEW_HELIOCENTRIC, OnUpdateViewHeliocentric)
    ON_COMMAND(ID_SEARCH_FINDCOORDINATES, OnFindCoordinates)
    ON_COMMAND(ID_CONFIG_PREFERENCES, OnPreferences)
    ON_COMMAND(ID_SEARCH_CONSTELLATION, OnSearchConstellation)
    ON_COMMAND(ID_SEARCH_STAR, OnSearchStar)
    ON_UPDATE_COMMAND_UI(ID_SEARCH_STAR, OnUpdateSearchStar)
    ON_COMMAND(ID_WEBSITE_HOMEPAGE, OnHomePage)
    ON_COMMAND(ID_DONATE_SUPPORT, OnDonate)
    ON_COMMAND(ID_MANUAL_ONLINE, OnManual)
    ON_COMMAND(ID_WEBSITE_INVITEFRIEND, OnInviteFriend)
    ON_WM_KEYDOWN()
    ON_COMMAND_RANGE(ID_MAGLIMIT_52, ID_MAGLIMIT_64, OnMagLimit)
    ON_UPDATE_COMMAND_UI_RANGE(ID_MAGLIMIT_52, ID_MAGLIMIT_64, OnUpdateMagLimit)
    ON_COMMAND(ID_DEMO_INVITEFRIEND, OnDemoInviteFriend)
    ON_COMMAND(ID_DONATE_DEDICATESTAR, OnDedicateStar)
    ON_COMMAND_RANGE(ID_MAGLIMIT_67, ID_MAGLIMIT_67, OnMagLimit)
    ON_UPDATE_COMMAND_UI_RANGE(ID_MAGLIMIT_67, ID_MAGLIMIT_67, OnUpdateMagLimit)
    ON_UPDATE_COMMAND_UI(ID_SOUND_STARTMUSIC, OnUpdateStartMusic)
    ON_UPDATE_COMMAND_UI(ID_SOUND_STOPMUSIC, OnUpdateStopMusic)
    ON_UPDATE_COMMAND_UI(ID_SOUND_ABOUTSONG, OnUpdateAboutSong)
    ON_COMMAND(ID_SOUND_STOPMUSIC, OnStopMusic)
    ON_COMMAND(ID_SOUND_STARTMUSIC, OnStartMusic)
    ON_COMMAND(ID_SOUND_ABOUTSONG, OnAboutSong)
    ON_COMMAND(ID_CONFIG_UPDATEDATA, OnUpdateData)
    ON_MESSAGE(kUpdateCheckedMessage, OnUpdateChecked)
    ON_MESSAGE(kDedicationsDoneMessage, OnDedicationsDone)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    g_ProgramState.m_nHelioZoom = 50;
    g_ProgramState.m_nDataVersion = 270;
    // Gives "0260", the version text that OnDestroy hands to the update check.
    g_ProgramState.m_strVersion = CString("0") + "260";
}

CMainFrame::~CMainFrame()
{
    // The player is always freed; only a playing one needs stopping first.
    if (m_pMp3 != nullptr) {
        if (m_bMusicReady)
            m_pMp3->Stop();
        delete m_pMp3;
        m_pMp3 = nullptr;
    }
}

// Null for an unknown mode, an unregistered class or one that is not a view. SwitchMode then does
// nothing, and the menu handlers disable the item.
CRuntimeClass* CMainFrame::ModeViewClass(int nMode)
{
    const ModeRow* row = FindMode(nMode);
    if (row == nullptr)
        return nullptr;
    CRuntimeClass* pClass = CRuntimeClass::FromName(row->lpszClass);
    return pClass != nullptr && pClass->IsDerivedFrom(RUNTIME_CLASS(CView)) ? pClass : nullptr;
}

// Tries horizontal, geocentric, then heliocentric. The result 0 has no row in the table, so
// SwitchMode ignores it.
int CMainFrame::FirstSkyMode()
{
    for (int nMode : {3, 2, 1})
        if (ModeViewClass(nMode) != nullptr)
            return nMode;
    return 0;
}

void CMainFrame::SwitchMode(int nMode)
{
    if (nMode == m_nMode)
        return;
    const ModeRow* row = FindMode(nMode);
    CRuntimeClass* pClass = ModeViewClass(nMode);
    if (row == nullptr || pClass == nullptr)
        return;
    // On the first switch this finds the document template's empty view. With no view at all there
    // is nothing to replace, and the switch is dropped.
    CView* pFound = nullptr;
    EnumChildWindows(m_hWnd, FindFirstViewProc, reinterpret_cast<LPARAM>(&pFound));
    if (pFound == nullptr)
        return;
    // The frame's direct child that holds the found view; the walk stops at a window without a parent.
    CWnd* pOld = pFound;
    for (CWnd* pParent = pOld->GetParent(); pParent != nullptr && pParent != this; pParent = pParent->GetParent())
        pOld = pParent;

    CCreateContext context;
    context.m_pNewViewClass = pClass;
    // Created while the old view still stands, so a failure does not leave the frame without a
    // view.
    CView* pNew = dynamic_cast<CView*>(CreateView(&context, AFX_IDW_PANE_FIRST));
    m_pModeView = pNew;
    if (pNew == nullptr)
        return; // the old view stays, and so does every mode field
    // The mode fields change before the old view is destroyed and the new one initialised, so code
    // run by those calls already sees the new mode.
    m_bIntroActive = m_bHoriActive = m_bGeoActive = m_bHelioActive = 0;
    this->*(row->pActive) = 1;
    g_ProgramState.m_nViewMode = nMode;
    m_nMode = nMode;
    pOld->DestroyWindow();
    pNew->OnInitialUpdate();
    pNew->ShowWindow(SW_SHOW);
    SetActiveView(pNew, TRUE);
    // Comes last: the old window is gone, and the new view, which carries the first pane's
    // identifier, gets the area the bars leave free.
    RecalcLayout(TRUE);
}

// Measures the whole client area, including the part the tool bar and status bar cover.
int CMainFrame::GetClientWidth()
{
    CRect rc;
    GetClientRect(&rc);
    return rc.Width();
}

int CMainFrame::GetClientHeight()
{
    CRect rc;
    GetClientRect(&rc);
    return rc.Height();
}

// Before the window exists and after it is gone, the message is dropped.
void CMainFrame::SendToDescendants(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_hWnd != nullptr)
        SendMessageToDescendants(message, wParam, lParam);
}

void CMainFrame::StopAllAnimations()
{
    SendToDescendants(WM_KP_GEO_STOP);
    SendToDescendants(WM_KP_HORI_STOP);
    SendToDescendants(WM_KP_HELIO_STOP);
}

void CMainFrame::RefreshNavigationPanes()
{
    SendToDescendants(WM_KP_HORI_REFRESH);
    SendToDescendants(WM_KP_GEO_REFRESH);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Assigned after the base call, so it replaces whatever style was set until then.
    cs.style = 0x018A0000;
    // Static because cs keeps only a pointer that is read after this function returns; a local
    // string would be gone by then. It is assigned on each call, so the title uses the current
    // language.
    static CString strTitle;
    strTitle = LaGetStr("Kovra Razarevuzov") + " V " + "2.60" + " " + "A - 11/4/2009";
    cs.lpszName = strTitle;
    return TRUE;
}

// The old key navigation gets the key code and the mode in addition to normal handling: the
// message still goes on to the base class. The intro, mode 7, gets none.
BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && g_ProgramState.m_nOldKeyNav == 1) {
        const int nMode = g_ProgramState.m_nViewMode;
        if (nMode == 1 || nMode == 2 || nMode == 3)
            SendToDescendants(WM_KP_OLD_KEY_NAV, pMsg->wParam, nMode);
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
}

// Ignores the show state asked for and opens the frame maximised.
void CMainFrame::ActivateFrame(int) { CFrameWnd::ActivateFrame(SW_SHOWMAXIMIZED); }

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    return CFrameWnd::OnCreateClient(lpcs, pContext);
}

// A result of -1 makes the window's creation fail, so a frame without its bars never comes up.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, 0x50402834, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    m_wndToolBar.LoadTrueColorImages(IDB_TOOLBAR_TRUECOLOR, 0xFF00FF);
    if (!m_wndStatusBar.Create(this, 0x50008200, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return -1;
    LaUpdateWndMenu(m_hWnd);
    // The start-up work waits for the message loop and so runs after OnCreate has returned.
    ArmTimer(kStartTimer, 10);
    ArmTimer(kSecondsTimer, 1000);
    ArmTimer(kSaveTimer, kSavePeriodMs);
    return 0;
}

void CMainFrame::ArmTimer(UINT_PTR nIDEvent, UINT nElapse) { SetTimer(nIDEvent, nElapse, nullptr); }

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    CProgramState& ps = g_ProgramState;
    if (nIDEvent == kMusicTimer) {
        KillTimer(kMusicTimer);
        StartMusicPlayer();
    }
    if (nIDEvent == kStartTimer) {
        // A timer repeats until it is killed, so the one-shot timers are killed before their work:
        // if that work dispatches messages, it cannot be started a second time.
        KillTimer(kStartTimer);
        ps.m_dtCurrent = COleDateTime::GetCurrentTime();
        SwitchMode(7);
        ArmTimer(kMusicTimer, 1000);
        // A separate timer instead of a direct call gives the message loop a turn between showing
        // the intro and loading.
        ArmTimer(kLoaderTimer, 10);
    }
    if (nIDEvent == kLoaderTimer) {
        KillTimer(kLoaderTimer);
        CStartupLoader loader;
        loader.Run();
        // The reminder waits for the check's answer (it reports back through the message loop, so
        // never before this).
        m_bReminderPending = CStartupLoader::ReminderPossible(ps.m_UsageRecord.m_nStartCount);
        // Without an intro screen the sky comes up once it is computed.
        if (m_nMode == 0)
            SwitchMode(FirstSkyMode());
    }
    if (nIDEvent == kSaveTimer)
        SaveUsageRecord();
    if (nIDEvent == kSecondsTimer) {
        // Counts timer ticks, not clock time: ticks that fall due while the loop is busy are
        // merged, so the totals can run low. The intro and the time before any mode count nowhere.
        switch (ps.m_nViewMode) {
        case 1: ++ps.m_UsageRecord.m_nHelioSeconds; break;
        case 2: ++ps.m_UsageRecord.m_nGeoSeconds; break;
        case 3: ++ps.m_UsageRecord.m_nHoriSeconds; break;
        default: break;
        }
    }
    CFrameWnd::OnTimer(nIDEvent);
}

void CMainFrame::OnDestroy()
{
    CProgramState& ps = g_ProgramState;
    // A window gets its destroy message before its children go, so the views can still receive the
    // stop messages.
    StopAllAnimations();
    // Must precede the report: encoding brings m_strText, which is read below, up to date.
    SaveUsageRecord();
    {
        // The report runs on while the window goes; the application gives it a bounded time, then
        // stops and joins every worker before the program state goes (ExitInstance).
        CUpdateCheck check;
        const CString strText = ps.m_UsageRecord.m_strText;
        if (ps.m_UsageRecord.m_nStartCount == 1 || ps.m_UsageRecord.m_nStartCount == 4)
            check.Start(ps.m_strVersion, strText, 1);
    }
    // The page opens at the end of the first start unless the flag is already set. An atomic_ref
    // protects only against other atomic accesses, so another thread must set the flag in the same
    // way.
    if (std::atomic_ref<BYTE>(ps.m_bWebPageOpened).load() == 0 && ps.m_UsageRecord.m_nStartCount == 1)
        ShellExecuteA(nullptr, nullptr, MakerAddress(""), nullptr, nullptr, 0);
    CFrameWnd::OnDestroy();
}

// Runs on the save timer and again at the end, so a crash loses at most about one period of usage.
void CMainFrame::SaveUsageRecord()
{
    CProgramState& ps = g_ProgramState;
    ps.m_UsageCodec.Encode(ps.m_UsageRecord);
    CString strText = ps.m_UsageRecord.m_strText;
    if (m_bReminderPending) {
        // This start stays uncounted in the settings until its reminder is decided: a run that ends
        // before the check answers leaves the next start with the same count, due again.
        CUsageRecord uncounted = ps.m_UsageRecord;
        // Works on a copy: with a count of 4 and a pending reminder the settings get 3, while the
        // record in memory keeps 4.
        --uncounted.m_nStartCount;
        ps.m_UsageCodec.Encode(uncounted);
        strText = uncounted.m_strText;
    }
    AfxGetApp()->WriteProfileString("Installed", "Data", strText);
}

LRESULT CMainFrame::OnUpdateChecked(WPARAM, LPARAM)
{
    // New places show in the panes at once; the reminder is decided once.
    CStartupLoader loader;
    if (loader.FinishAfterUpdateCheck(m_bReminderPending))
        RefreshNavigationPanes();
    // Cleared only after the call above has received it; from here on SaveUsageRecord stores the
    // full count.
    m_bReminderPending = false;
    return 0;
}

void CMainFrame::OnSize(UINT nType, int cx, int cy)
{
    CRect rc;
    GetClientRect(&rc);
    // Either side being too small is enough: 899 by 700 is compact, 900 by 610 is not. Set before
    // the base call, which lays out the child windows, so they find the new value.
    g_ProgramState.m_bCompact = rc.Width() < 900 || rc.Height() < 610 ? 1 : 0;
    CFrameWnd::OnSize(nType, cx, cy);
}

BOOL CMainFrame::OnEraseBkgnd(CDC* pDC) { return CFrameWnd::OnEraseBkgnd(pDC); }

// Constructing and destroying the paint context marks the area as painted; without it the paint
// message would keep coming back.
void CMainFrame::OnPaint() { CPaintDC dc(this); }

// Passes on the current message with its original parameters, which is why none are named here.
void CMainFrame::OnKeyDown(UINT, UINT, UINT) { Default(); }

void CMainFrame::OnViewHorizontal() { SwitchMode(3); }
void CMainFrame::OnViewGeocentric() { SwitchMode(2); }
void CMainFrame::OnViewHeliocentric() { SwitchMode(1); }
void CMainFrame::OnViewIntro() { SwitchMode(7); }
// As in the handlers below, the item is disabled while its view is shown and also when the view's
// class is not available.
void CMainFrame::OnUpdateViewHorizontal(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bHoriActive == 0 && ModeViewClass(3) != nullptr);
}
void CMainFrame::OnUpdateViewGeocentric(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bGeoActive == 0 && ModeViewClass(2) != nullptr);
}
void CMainFrame::OnUpdateViewHeliocentric(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bHelioActive == 0 && ModeViewClass(1) != nullptr);
}
// Without a registered intro class the start timer's switch to mode 7 does nothing, m_nMode stays
// 0, and the loader step brings up a sky view instead.
void CMainFrame::OnUpdateViewIntro(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bIntroActive == 0 && ModeViewClass(7) != nullptr);
}
