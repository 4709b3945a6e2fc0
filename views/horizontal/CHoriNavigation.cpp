/*
 * Turns button clicks, list choices, timer ticks and messages into changes of the date, the time
 * and the animation speed. A single step moves the date by m_dStep, an animation tick by
 * m_dTickStep, and both reread the step list first. With m_bSync at 1 the speed lies in the timer
 * period and the tick follows the list; otherwise the tick itself is doubled or halved. The
 * running flag and the period live in g_ProgramState, where the chart reads the flag too.
 */
#include "views/horizontal/CHoriNavigation.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/MessageBox.h"
#include "views/common/ViewMessages.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CHoriNavigation, CNavigationForm)

BEGIN_MESSAGE_MAP(CHoriNavigation, CNavigationForm)
    ON_BN_CLICKED(1058, OnStepForward)
    ON_BN_CLICKED(1061, OnStepBack)
    ON_BN_CLICKED(1057, OnPlayForward)
    ON_BN_CLICKED(1062, OnPlayBackward)
    ON_BN_CLICKED(1064, OnStop)
    ON_BN_CLICKED(1063, OnNowAnimation)
    ON_BN_CLICKED(1059, OnFaster)
    ON_BN_CLICKED(1060, OnSlower)
    ON_CBN_SELCHANGE(1006, OnSelchangeStep)
    ON_BN_CLICKED(1007, OnSyncClicked)
    ON_CBN_SELCHANGE(1002, OnSelchangeLocation)
    ON_BN_CLICKED(1011, OnEditLocations)
    ON_BN_CLICKED(1013, OnPrintButton)
    ON_WM_TIMER()
    ON_MESSAGE(WM_KP_HORI_DEMO, OnDemo)
    ON_MESSAGE(WM_KP_HORI_REFRESH, OnRefresh)
    ON_MESSAGE(WM_KP_HORI_STOP, OnStopMessage)
END_MESSAGE_MAP()

namespace {

// The order matters: a position in this table is the list index that the selection handlers and
// OnDemo's lParam use.
constexpr NavigationStep kSteps[] = {
    {"1 Second", 1},      {"15 Seconds", 15}, {"1 Minute", 60}, {"5 Minutes", 300},       {"15 Minutes", 900},
    {"30 Minutes", 1800}, {"1 Hour", 3600},   {"1 Day", 86400}, {"1 Sideral Day", 86164}, {"30 Days", 2592000},
};
// Index into kSteps: 3 is "5 Minutes", so a fresh pane steps and ticks by 300 seconds.
constexpr int kDefaultStep = 3;

// Stop, "<", ">", "Now Animation", "<<", ">>", "Faster", "Slower", "..." and "Print".
constexpr UINT kButtonIds[] = {1064, 1061, 1058, 1063, 1062, 1057, 1059, 1060, 1011, 1013};

constexpr int kTileHeight = 240;
constexpr int kNormalColumnWidth = 313;

} // namespace

// The dialog identifier is read from g_ProgramState during construction, so it has to be set
// before the pane is created.
CHoriNavigation::CHoriNavigation()
    : CNavigationForm(static_cast<UINT>(g_ProgramState.m_nHoriNavDialogId), kAnimationTimer, kTileHeight, kButtonIds)
{
    g_ProgramState.m_bHoriAnimating = 0;
    g_ProgramState.m_nHoriTimerMs = 5;
}

void CHoriNavigation::DoDataExchange(CDataExchange* pDX)
{
    CNavigationForm::DoDataExchange(pDX);
    DDX_Control(pDX, 1002, m_cbLocation);
    DDX_Control(pDX, 1006, m_cbStep);
}

void CHoriNavigation::OnInitialUpdate()
{
    CNavigationForm::OnInitialUpdate();
    CRect client;
    GetClientRect(&client);
    CProgramState& ps = g_ProgramState;
    // Widths from 308 to 318 pass; 319 brings the message. Setting m_nSmallDialog afterwards keeps
    // it from coming again in this run.
    if (ps.m_bCompact == 0 && std::abs(client.Width() - kNormalColumnWidth) > 5 && ps.m_nSmallDialog == 0) {
        AfxMessageBox(LaGetStr("Please CLOSE and START the the program again to adjust the navigation screen size"),
                      MB_OK);
        if (CWinApp* pApp = AfxGetApp(); pApp != nullptr)
            pApp->WriteProfileInt("Preferences", "SMALLDIALOG", 1);
        ps.m_nSmallDialog = 1;
    }
    FillStepList(m_cbStep, kSteps, kDefaultStep);
    // Step and tick start from the entry the list shows.
    m_dStep = m_nStepSeconds[kDefaultStep];
    m_dTickStep = m_nStepSeconds[kDefaultStep];
    ps.m_bSouthern = g_SkyState.m_dLatitude < 0.0 ? 1 : 0;
    ScheduleLocationList();
    ShadeButtons();
}

void CHoriNavigation::OnDraw(CDC*) { UpdateRepaintAreas(); }

void CHoriNavigation::UpdateRepaintAreas()
{
    const CProgramState& ps = g_ProgramState;
    const int W = ps.m_nHoriColumnWidth;
    const int N = ps.m_nHoriNavHeight;
    const int M = ps.m_nHoriMoonHeight;
    const int D = ps.m_nHoriDataHeight;
    if (m_pMainSplitter != nullptr) {
        m_pMainSplitter->GetClientRect(&m_rcSky);
        m_rcSky.left = W + 20;
        // The chart begins a few pixels left of that, beside the splitter bar: all of it repaints,
        // so that no strip at its left edge keeps the sky of an earlier paint.
        if (CWnd* pSky = m_pMainSplitter->GetPane(0, 1); pSky != nullptr) {
            CRect rcSky;
            pSky->GetWindowRect(&rcSky);
            m_pMainSplitter->ScreenToClient(&rcSky);
            m_rcSky.left = std::min(m_rcSky.left, rcSky.left);
        }
    }
    // With W = 313, N = 500, M = 200 and D = 300 the moon area spans 508 to 708 and the data area
    // 716 to 1016, both 315 wide. The 8 pixels between them stay out of the repaint.
    m_rcMoon = CRect(0, N + 8, W + 2, N + M + 8);
    m_rcData = CRect(0, N + M + 16, W + 2, N + M + 16 + D);
}

void CHoriNavigation::InvalidatePanes()
{
    // The areas also follow a layout the pane has not painted yet.
    UpdateRepaintAreas();
    if (m_pMainSplitter != nullptr)
        m_pMainSplitter->InvalidateRect(&m_rcSky, FALSE);
    if (m_pPaneSplitter != nullptr) {
        m_pPaneSplitter->InvalidateRect(&m_rcMoon, TRUE);
        m_pPaneSplitter->InvalidateRect(&m_rcData, TRUE);
    }
}

void CHoriNavigation::AnimationEnded() { g_ProgramState.m_bHoriAnimating = 0; }

// Also run before every step and tick, so a new choice counts during an animation. m_bSync is
// tested after UpdateData has fetched it; when it is not 1, m_dTickStep stays as OnFaster and
// OnSlower left it. Without a selection both steps keep their values.
void CHoriNavigation::OnSelchangeStep()
{
    const int sel = m_cbStep.GetCurSel();
    const bool selected = sel >= 0 && sel < m_nStepCount;
    if (selected)
        m_dStep = m_nStepSeconds[sel];
    UpdateData(TRUE);
    if (selected && m_bSync == 1)
        m_dTickStep = m_nStepSeconds[sel];
}

// Uses the step of the list, not the tick that OnFaster and OnSlower may have changed, and stops
// the timers first so that no tick adds to the step.
void CHoriNavigation::Step(double direction)
{
    OnSelchangeStep();
    KillAnimationTimers();
    MoveDate(m_dStep, direction);
}

void CHoriNavigation::OnStepForward() { Step(1.0); }

void CHoriNavigation::OnStepBack() { Step(-1.0); }

void CHoriNavigation::StartAnimation(double direction)
{
    g_ProgramState.m_bHoriAnimating = 1;
    StartAnimationTimer(direction, static_cast<UINT>(g_ProgramState.m_nHoriTimerMs));
}

void CHoriNavigation::OnPlayForward() { StartAnimation(1.0); }

void CHoriNavigation::OnPlayBackward() { StartAnimation(-1.0); }

void CHoriNavigation::AnimationTick()
{
    OnSelchangeStep();
    MoveDate(m_dTickStep, m_dDirection);
}

void CHoriNavigation::OnNowAnimation()
{
    // Unlike the other panes, the sky is computed at the press.
    FollowClock();
    ApplyTime();
    g_SkyState.m_bNowMode = 1;
}

void CHoriNavigation::OnStop()
{
    StopTimers();
    ApplyTime();
}

// A running timer keeps the period it was set with, so a new m_nHoriTimerMs needs a new timer. The
// direction is left alone, and nothing starts when no animation runs.
void CHoriNavigation::RestartAnimation()
{
    if (g_ProgramState.m_bHoriAnimating == 1) {
        KillTimer(kAnimationTimer);
        SetTimer(kAnimationTimer, static_cast<UINT>(g_ProgramState.m_nHoriTimerMs), nullptr);
    }
}

// With m_bSync at 1 the period halves down to 5 ms: 20, 10, 5, then 5 again, since 5 / 2 gives 2.
// Otherwise the tick doubles while below 20000: 300 grows to 19200, then once more to 38400 and
// stays there.
void CHoriNavigation::OnFaster()
{
    UpdateData(TRUE);
    CProgramState& ps = g_ProgramState;
    if (m_bSync == 1) {
        ps.m_nHoriTimerMs = ps.m_nHoriTimerMs / 2;
        if (ps.m_nHoriTimerMs <= 5)
            ps.m_nHoriTimerMs = 5;
        RestartAnimation();
    } else if (m_dTickStep < 20000.0) {
        m_dTickStep *= 2.0;
    }
}

// The period doubles up to kSlowestTimerMs: from 5 it reaches 5120, and the next press gives 10000
// instead of 10240.
void CHoriNavigation::OnSlower()
{
    UpdateData(TRUE);
    CProgramState& ps = g_ProgramState;
    if (m_bSync == 1) {
        ps.m_nHoriTimerMs = std::min(ps.m_nHoriTimerMs * 2, kSlowestTimerMs);
        RestartAnimation();
    } else {
        // Below one second a tick would leave the date standing (whole seconds only).
        m_dTickStep = std::max(m_dTickStep / 2.0, 1.0);
    }
}

// Switching it on drops a tick changed by OnFaster or OnSlower in favour of the list entry;
// switching it off puts the period back to 5 ms, as the speed then lies in the tick.
void CHoriNavigation::OnSyncClicked()
{
    UpdateData(TRUE);
    const int sel = m_cbStep.GetCurSel();
    if (m_bSync == 1) {
        if (sel >= 0 && sel < m_nStepCount)
            m_dTickStep = m_nStepSeconds[sel];
    } else {
        g_ProgramState.m_nHoriTimerMs = 5;
    }
}

// The location list's timer ends itself, because FillLocationList kills it first; other timers go
// to the base class.
void CHoriNavigation::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kLocationListTimer) {
        FillLocationList();
        Default();
    } else {
        CNavigationForm::OnTimer(nIDEvent);
    }
}

// wParam is the hour to start at, lParam an index into kSteps. The first UpdateData fetches the
// date to keep; the second must come before the animation starts, since each tick reads the
// controls back and would otherwise lose the values set here.
LRESULT CHoriNavigation::OnDemo(WPARAM wParam, LPARAM lParam)
{
    UpdateData(TRUE);
    m_dtDate.SetDateTime(m_dtDate.GetYear(), m_dtDate.GetMonth(), m_dtDate.GetDay(), static_cast<int>(wParam), 0, 0);
    m_dtTime = m_dtDate;
    m_bSync = 1;
    m_cbStep.SetCurSel(static_cast<int>(lParam));
    g_ProgramState.m_nHoriTimerMs = 20;
    UpdateData(FALSE);
    OnPlayForward();
    return 0;
}

LRESULT CHoriNavigation::OnStopMessage(WPARAM, LPARAM)
{
    OnStop();
    return 0;
}
