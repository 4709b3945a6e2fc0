#include "views/horizontal/CHoriNavigation.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "controls/CTiledBitmap.h"
#include "platform/core/COleDateTimeSpan.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/MessageBox.h"
#include "views/common/ViewMessages.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CHoriNavigation, CFormView)

BEGIN_MESSAGE_MAP(CHoriNavigation, CFormView)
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
    ON_NOTIFY(DTN_DATETIMECHANGE, 1003, OnDateChange)
    ON_NOTIFY(DTN_DATETIMECHANGE, 1004, OnTimeChange)
    ON_NOTIFY(NM_SETFOCUS, 1003, OnPickerSetFocus)
    ON_NOTIFY(NM_SETFOCUS, 1004, OnPickerSetFocus)
    ON_CBN_SELCHANGE(1002, OnSelchangeLocation)
    ON_BN_CLICKED(1011, OnEditLocations)
    ON_BN_CLICKED(1013, OnPrintButton)
    ON_WM_TIMER()
    ON_MESSAGE(WM_KP_HORI_DEMO, OnDemo)
    ON_MESSAGE(WM_KP_HORI_REFRESH, OnRefresh)
    ON_MESSAGE(WM_KP_HORI_STOP, OnStopMessage)
    ON_MESSAGE(WM_KP_OLD_KEY_NAV, OnForwardedKey)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

struct StepEntry {
    const char* name;
    int seconds;
};
constexpr StepEntry kSteps[] = {
    {"1 Second", 1},      {"15 Seconds", 15}, {"1 Minute", 60}, {"5 Minutes", 300},       {"15 Minutes", 900},
    {"30 Minutes", 1800}, {"1 Hour", 3600},   {"1 Day", 86400}, {"1 Sideral Day", 86164}, {"30 Days", 2592000},
};
constexpr int kDefaultStep = 3;

constexpr UINT kButtonIds[10] = {1064, 1061, 1058, 1063, 1062, 1057, 1059, 1060, 1011, 1013};

constexpr UINT kBackgroundBitmap = 150;
constexpr int kTileWidth = 320;
constexpr int kTileHeight = 240;
constexpr int kNormalColumnWidth = 313;

COleDateTime NewYear(int year) { return COleDateTime(year, 1, 1, 0, 0, 0); }

COleDateTimeSpan Seconds(double seconds) { return COleDateTimeSpan(0, 0, 0, static_cast<int>(seconds)); }

} // namespace

CHoriNavigation::CHoriNavigation() : CFormView(static_cast<UINT>(g_ProgramState.m_nHoriNavDialogId))
{
    m_dtDate = g_ProgramState.m_dtCurrent;
    m_dtTime = g_ProgramState.m_dtCurrent;
    m_pBackground = new CBitmap;
    m_pBackground->LoadBitmap(kBackgroundBitmap);
    m_pBackground->SetBitmapDimension(kTileWidth, kTileHeight);
    g_ProgramState.m_bHoriAnimating = 0;
    g_ProgramState.m_nHoriTimerMs = 5;
    m_brWhite.CreateSolidBrush(RGB(255, 255, 255));
}

CHoriNavigation::~CHoriNavigation() { delete m_pBackground; }

void CHoriNavigation::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, 1002, m_cbLocation);
    DDX_Control(pDX, 1006, m_cbStep);
    DDX_DateTimeCtrl(pDX, 1003, m_dtDate);
    DDX_DateTimeCtrl(pDX, 1004, m_dtTime);
    DDX_Check(pDX, 1007, m_bSync);
    for (int i = 0; i < 10; ++i)
        DDX_Control(pDX, static_cast<int>(kButtonIds[i]), m_Buttons[i]);
}

void CHoriNavigation::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    CRect client;
    GetClientRect(&client);
    CProgramState& ps = g_ProgramState;
    if (ps.m_bCompact == 0 && std::abs(client.Width() - kNormalColumnWidth) > 5 && ps.m_nSmallDialog == 0) {
        AfxMessageBox(LaGetStr("Please CLOSE and START the the program again to adjust the navigation screen size"),
                      MB_OK);
        if (CWinApp* pApp = AfxGetApp(); pApp != nullptr)
            pApp->WriteProfileInt("Preferences", "SMALLDIALOG", 1);
        ps.m_nSmallDialog = 1;
    }
    m_nStepCount = static_cast<int>(std::size(kSteps));
    for (int i = 0; i < m_nStepCount; ++i) {
        m_strStepName[i] = LaGetStr(kSteps[i].name);
        m_nStepSeconds[i] = kSteps[i].seconds;
        m_cbStep.InsertString(-1, m_strStepName[i]);
    }
    m_cbStep.SetCurSel(kDefaultStep);
    // Step and tick start from the entry the list shows.
    m_dStep = m_nStepSeconds[kDefaultStep];
    m_dTickStep = m_nStepSeconds[kDefaultStep];
    ps.m_bSouthern = g_SkyState.m_dLatitude < 0.0 ? 1 : 0;
    ScheduleLocationList();
    for (CShadedButton& button : m_Buttons)
        button.SetShadeStyle(8, 8, 16, 32, RGB(255, 255, 0));
}

COleDateTime CHoriNavigation::Now() const { return COleDateTime::GetCurrentTime(); }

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
    }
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

void CHoriNavigation::StopWithoutApplying()
{
    g_SkyState.m_bNowMode = 0;
    g_ProgramState.m_bHoriAnimating = 0;
    KillTimer(kAnimationTimer);
    KillTimer(kClockTimer);
}

void CHoriNavigation::ApplyTime()
{
    UpdateData(TRUE);
    if (m_dtDate.GetYear() >= 9999) {
        m_dtDate = NewYear(9999);
        UpdateData(FALSE);
        m_dtTime = m_dtDate;
        StopWithoutApplying();
    }
    // Only dates before the first day of 1760 are raised to it, so a step onwards from there works.
    if (m_dtDate < NewYear(1760)) {
        m_dtDate = NewYear(1760);
        UpdateData(FALSE);
        m_dtTime = m_dtDate;
        StopWithoutApplying();
    }
    CSkyState& sky = g_SkyState;
    sky.m_nYear = m_dtDate.GetYear();
    sky.m_nMonth = m_dtDate.GetMonth();
    sky.m_nDay = m_dtDate.GetDay();
    sky.m_nHour = m_dtTime.GetHour();
    sky.m_nMinute = m_dtTime.GetMinute();
    sky.m_dSecond = m_dtTime.GetSecond();
    m_engine.ComputeAll(&sky);
    sky.m_nYear = sky.m_nNormYear;
    sky.m_nMonth = sky.m_nNormMonth;
    sky.m_nDay = sky.m_nNormDay;
    sky.m_nHour = sky.m_nNormHour;
    sky.m_nMinute = sky.m_nNormMinute;
    sky.m_dSecond = sky.m_dNormSecond;
    g_ProgramState.m_dtCurrent = m_dtDate;
    InvalidatePanes();
}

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

void CHoriNavigation::Step(double direction)
{
    OnSelchangeStep();
    g_ProgramState.m_bHoriAnimating = 0;
    KillTimer(kAnimationTimer);
    KillTimer(kClockTimer);
    m_dtDate = direction > 0 ? m_dtDate + Seconds(m_dStep) : m_dtDate - Seconds(m_dStep);
    m_dtTime = m_dtDate;
    UpdateData(FALSE);
    ApplyTime();
}

void CHoriNavigation::OnStepForward() { Step(1.0); }

void CHoriNavigation::OnStepBack() { Step(-1.0); }

void CHoriNavigation::StartAnimation(double direction)
{
    m_dDirection = direction;
    g_ProgramState.m_bHoriAnimating = 1;
    KillTimer(kClockTimer);
    g_SkyState.m_bNowMode = 0;
    SetTimer(kAnimationTimer, static_cast<UINT>(g_ProgramState.m_nHoriTimerMs), nullptr);
}

void CHoriNavigation::OnPlayForward() { StartAnimation(1.0); }

void CHoriNavigation::OnPlayBackward() { StartAnimation(-1.0); }

void CHoriNavigation::AnimationTick()
{
    OnSelchangeStep();
    m_dtDate = m_dDirection < 0 ? m_dtDate - Seconds(m_dTickStep) : m_dtDate + Seconds(m_dTickStep);
    m_dtTime = m_dtDate;
    UpdateData(FALSE);
    ApplyTime();
}

void CHoriNavigation::OnNowAnimation()
{
    g_ProgramState.m_bHoriAnimating = 0;
    SetTimer(kClockTimer, 1000, nullptr);
    KillTimer(kAnimationTimer);
    m_dtDate = Now();
    m_dtTime = m_dtDate;
    UpdateData(FALSE);
    ApplyTime();
    g_SkyState.m_bNowMode = 1;
}

void CHoriNavigation::ClockTick()
{
    m_dtTime = Now();
    m_dtDate = Now();
    UpdateData(FALSE);
    ApplyTime();
}

void CHoriNavigation::OnStop()
{
    StopWithoutApplying();
    ApplyTime();
}

void CHoriNavigation::OnFaster()
{
    UpdateData(TRUE);
    CProgramState& ps = g_ProgramState;
    if (m_bSync == 1) {
        ps.m_nHoriTimerMs = ps.m_nHoriTimerMs / 2;
        if (ps.m_nHoriTimerMs <= 5)
            ps.m_nHoriTimerMs = 5;
        if (ps.m_bHoriAnimating == 1) {
            KillTimer(kAnimationTimer);
            SetTimer(kAnimationTimer, static_cast<UINT>(ps.m_nHoriTimerMs), nullptr);
        }
    } else if (m_dTickStep < 20000.0) {
        m_dTickStep *= 2.0;
    }
}

void CHoriNavigation::OnSlower()
{
    UpdateData(TRUE);
    CProgramState& ps = g_ProgramState;
    if (m_bSync == 1) {
        ps.m_nHoriTimerMs = std::min(ps.m_nHoriTimerMs * 2, kSlowestTimerMs);
        if (ps.m_bHoriAnimating == 1) {
            KillTimer(kAnimationTimer);
            SetTimer(kAnimationTimer, static_cast<UINT>(ps.m_nHoriTimerMs), nullptr);
        }
    } else {
        // Below one second a tick would leave the date standing (whole seconds only).
        m_dTickStep = std::max(m_dTickStep / 2.0, 1.0);
    }
}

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

void CHoriNavigation::OnDateChange(NMHDR*, LRESULT* pResult)
{
    KillTimer(kClockTimer);
    ApplyTime();
    *pResult = 0;
}

void CHoriNavigation::OnTimeChange(NMHDR*, LRESULT* pResult)
{
    KillTimer(kClockTimer);
    UpdateData(TRUE);
    m_dtDate.SetDateTime(m_dtDate.GetYear(), m_dtDate.GetMonth(), m_dtDate.GetDay(), m_dtTime.GetHour(),
                         m_dtTime.GetMinute(), m_dtTime.GetSecond());
    UpdateData(FALSE);
    ApplyTime();
    *pResult = 0;
}

void CHoriNavigation::OnPickerSetFocus(NMHDR*, LRESULT* pResult)
{
    OnStop();
    *pResult = 0;
}

void CHoriNavigation::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kAnimationTimer)
        AnimationTick();
    else if (nIDEvent == kClockTimer)
        ClockTick();
    else if (nIDEvent == kLocationListTimer)
        FillLocationList();
    Default();
}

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

bool CHoriNavigation::OnNavigationKey(UINT nKey)
{
    switch (nKey) {
    case VK_RETURN: OnStop(); return true;
    case VK_LEFT: OnStepBack(); return true;
    case VK_UP: OnFaster(); return true;
    case VK_RIGHT: OnStepForward(); return true;
    case VK_DOWN: OnSlower(); return true;
    case 'B': OnPlayBackward(); return true;
    case 'F': OnPlayForward(); return true;
    case 'N': OnNowAnimation(); return true;
    default: return false;
    }
}

LRESULT CHoriNavigation::OnForwardedKey(WPARAM wParam, LPARAM)
{
    if (g_ProgramState.m_nOldKeyNav == 1)
        OnNavigationKey(static_cast<UINT>(wParam));
    return 0;
}

BOOL CHoriNavigation::PreTranslateMessage(MSG* pMsg)
{
    if (g_ProgramState.m_nOldKeyNav == 1 && pMsg->message == WM_KEYDOWN) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        if (key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) {
            // Used up here: neither the focused control nor the frame acts on the key again.
            pMsg->wParam = 0;
            OnNavigationKey(key);
        }
    }
    return CFormView::PreTranslateMessage(pMsg);
}

BOOL CHoriNavigation::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    if (!CTiledBitmap::TileBitmap(pDC, m_pBackground, client))
        pDC->FillSolidRect(&client, RGB(0, 0, 0));
    return TRUE;
}

HBRUSH CHoriNavigation::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pWnd != nullptr && pWnd->GetDlgCtrlID() == 1007) {
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->SetBkColor(RGB(255, 255, 255));
        return m_brWhite;
    }
    return hbr;
}
