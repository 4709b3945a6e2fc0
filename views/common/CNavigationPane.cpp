#include "views/common/CNavigationPane.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "controls/CTiledBitmap.h"
#include "platform/core/COleDateTimeSpan.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CDataExchange.h"
#include "views/common/ViewMessages.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CNavigationPane, CFormView)

BEGIN_MESSAGE_MAP(CNavigationPane, CFormView)
    ON_BN_CLICKED(IDC_NAV_STEP_FORWARD, OnStepForward)
    ON_BN_CLICKED(IDC_NAV_STEP_BACK, OnStepBack)
    ON_BN_CLICKED(IDC_NAV_PLAY_FORWARD, OnPlayForward)
    ON_BN_CLICKED(IDC_NAV_PLAY_BACKWARD, OnPlayBackward)
    ON_BN_CLICKED(IDC_NAV_STOP, OnStop)
    ON_BN_CLICKED(IDC_NAV_NOW_ANIMATION, OnNowAnimation)
    ON_BN_CLICKED(IDC_NAV_FASTER, OnFaster)
    ON_BN_CLICKED(IDC_NAV_SLOWER, OnSlower)
    ON_BN_CLICKED(IDC_NAV_SYNC, OnSync)
    ON_CBN_SELCHANGE(IDC_NAV_STEP, OnSelchangeStep)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_NAV_DATE, OnDateChange)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_NAV_TIME, OnTimeChange)
    ON_NOTIFY(NM_SETFOCUS, IDC_NAV_DATE, OnPickerSetFocus)
    ON_NOTIFY(NM_SETFOCUS, IDC_NAV_TIME, OnPickerSetFocus)
    ON_BN_CLICKED(IDC_NAV_NOW, OnNow)
    ON_BN_CLICKED(IDC_NAV_PRINT, OnPrintButton)
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// The step list: English keys of the texts and seconds.
struct StepEntry {
    const char* name;
    int seconds;
};
constexpr StepEntry kSteps[] = {
    {"15 Second", 15}, {"1 Minute", 60},   {"30 Minutes", 1800}, {"1 Hour", 3600},       {"6 Hours", 21600},
    {"1 Day", 86400},  {"7 Days", 604800}, {"28 Days", 2419200}, {"180 Days", 15552000},
};

constexpr UINT kBackgroundBitmap = 150;
constexpr int kTileWidth = 320;

// Old navigation keys: arrows and Return, and the letters of the play buttons.
constexpr UINT kKeyB = 'B';
constexpr UINT kKeyF = 'F';
constexpr UINT kKeyN = 'N';

} // namespace

CNavigationPane::CNavigationPane(UINT nIDTemplate, const NavigationTraits& traits, std::span<const UINT> buttonIds)
    : CFormView(nIDTemplate), m_Traits(traits), m_ButtonIds(buttonIds)
{
    m_dtDate = g_ProgramState.m_dtCurrent;
    m_dtTime = g_ProgramState.m_dtCurrent;
    m_pBackground = new CBitmap;
    m_pBackground->LoadBitmap(kBackgroundBitmap);
    m_pBackground->SetBitmapDimension(kTileWidth, traits.tileHeight);
    m_brWhite.CreateSolidBrush(RGB(255, 255, 255));
}

CNavigationPane::~CNavigationPane() { delete m_pBackground; }

void CNavigationPane::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAV_STEP, m_comboStep);
    DDX_DateTimeCtrl(pDX, IDC_NAV_DATE, m_dtDate);
    DDX_DateTimeCtrl(pDX, IDC_NAV_TIME, m_dtTime);
    DDX_Check(pDX, IDC_NAV_SYNC, m_bSync);
    for (size_t i = 0; i < m_ButtonIds.size() && i < m_Buttons.size(); ++i)
        DDX_Control(pDX, static_cast<int>(m_ButtonIds[i]), m_Buttons[i]);
}

void CNavigationPane::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    m_nStepCount = static_cast<int>(std::size(kSteps));
    for (int i = 0; i < m_nStepCount; ++i) {
        m_strStepName[i] = LaGetStr(kSteps[i].name);
        m_nStepSeconds[i] = kSteps[i].seconds;
        m_comboStep.InsertString(i, m_strStepName[i]);
    }
    m_comboStep.SetCurSel(m_Traits.defaultStep);
    // Step and tick start from the entry the list shows.
    m_dStepSeconds = m_nStepSeconds[m_Traits.defaultStep];
    m_dTickSeconds = m_nStepSeconds[m_Traits.defaultStep];
    for (size_t i = 0; i < m_ButtonIds.size() && i < m_Buttons.size(); ++i)
        m_Buttons[i].SetShadeStyle(8, 8, 16, 32, RGB(255, 255, 0));
}

COleDateTime CNavigationPane::Now() const { return COleDateTime::GetCurrentTime(); }

COleDateTime CNavigationPane::NewYear(int year) { return COleDateTime(year, 1, 1, 0, 0, 0); }

void CNavigationPane::ApplyTime()
{
    UpdateData(TRUE);
    if (m_dtDate.GetYear() > 9998) {
        m_dtDate = NewYear(9999);
        UpdateData(FALSE);
        m_dtTime = m_dtDate;
        OnStop();
    }
    // Only dates before the first day of 1760 are raised to it, so stepping on from there works.
    if (m_dtDate < NewYear(1760)) {
        m_dtDate = NewYear(1760);
        UpdateData(FALSE);
        m_dtTime = m_dtDate;
        OnStop();
    }
    CSkyState& sky = g_SkyState;
    sky.m_nYear = m_dtDate.GetYear();
    sky.m_nMonth = m_dtDate.GetMonth();
    sky.m_nDay = m_dtDate.GetDay();
    sky.m_nHour = m_dtTime.GetHour();
    sky.m_nMinute = m_dtTime.GetMinute();
    sky.m_dSecond = m_dtTime.GetSecond();
    m_Engine.ComputeAll(sky);
    sky.m_nYear = sky.m_nNormYear;
    sky.m_nMonth = sky.m_nNormMonth;
    sky.m_nDay = sky.m_nNormDay;
    sky.m_nHour = sky.m_nNormHour;
    sky.m_nMinute = sky.m_nNormMinute;
    sky.m_dSecond = sky.m_dNormSecond;
    g_ProgramState.m_dtCurrent = m_dtDate;
    InvalidatePanes();
}

void CNavigationPane::OnSelchangeStep()
{
    const int sel = m_comboStep.GetCurSel();
    // Typed text leaves no selection: the previous step and tick stay.
    if (sel < 0 || sel >= m_nStepCount)
        return;
    m_dStepSeconds = m_nStepSeconds[sel];
    UpdateData(TRUE);
    if (m_bSync == 1)
        m_dTickSeconds = m_nStepSeconds[sel];
}

void CNavigationPane::Step(double direction)
{
    OnSelchangeStep();
    KillTimer(m_Traits.animationTimer);
    KillTimer(kClockTimer);
    const COleDateTimeSpan span(0, 0, 0, static_cast<int>(m_dStepSeconds));
    m_dtDate = direction > 0 ? m_dtDate + span : m_dtDate - span;
    m_dtTime = m_dtDate;
    UpdateData(FALSE);
    ApplyTime();
}

void CNavigationPane::OnStepForward() { Step(1.0); }

void CNavigationPane::OnStepBack() { Step(-1.0); }

void CNavigationPane::OnPlayForward()
{
    m_dDirection = 1.0;
    KillTimer(kClockTimer);
    g_SkyState.m_bNowMode = 0;
    SetTimer(m_Traits.animationTimer, 5, nullptr);
}

void CNavigationPane::OnPlayBackward()
{
    m_dDirection = -1.0;
    KillTimer(kClockTimer);
    g_SkyState.m_bNowMode = 0;
    SetTimer(m_Traits.animationTimer, 5, nullptr);
}

void CNavigationPane::AnimationTick()
{
    OnSelchangeStep();
    const COleDateTimeSpan span(0, 0, 0, static_cast<int>(m_dTickSeconds));
    m_dtDate = m_dDirection < 0 ? m_dtDate - span : m_dtDate + span;
    m_dtTime = m_dtDate;
    UpdateData(FALSE);
    ApplyTime();
}

void CNavigationPane::OnNowAnimation()
{
    SetTimer(kClockTimer, 1000, nullptr);
    KillTimer(m_Traits.animationTimer);
    m_dtDate = Now();
    m_dtTime = m_dtDate;
    UpdateData(FALSE);
    g_SkyState.m_bNowMode = 1;
}

void CNavigationPane::ClockTick()
{
    m_dtTime = Now();
    m_dtDate = m_dtTime;
    UpdateData(FALSE);
    ApplyTime();
}

void CNavigationPane::OnStop()
{
    g_SkyState.m_bNowMode = 0;
    KillTimer(kClockTimer);
    KillTimer(m_Traits.animationTimer);
}

LRESULT CNavigationPane::OnStopAnimation(WPARAM, LPARAM)
{
    OnStop();
    return 0;
}

void CNavigationPane::OnFaster()
{
    if (m_dTickSeconds >= m_Traits.fasterLimit)
        return;
    m_dTickSeconds *= m_Traits.speedFactor;
    m_bSync = 0;
    UpdateData(FALSE);
}

void CNavigationPane::OnSlower()
{
    // A tick below one second would leave the date standing while the timer runs.
    m_dTickSeconds = std::max(m_dTickSeconds / m_Traits.speedFactor, 1.0);
    m_bSync = 0;
    UpdateData(FALSE);
}

void CNavigationPane::OnSync()
{
    UpdateData(TRUE);
    const int sel = m_comboStep.GetCurSel();
    if (m_bSync == 1 && sel >= 0 && sel < m_nStepCount)
        m_dTickSeconds = m_nStepSeconds[sel];
}

void CNavigationPane::SelectStep(int nIndex)
{
    m_comboStep.SetCurSel(nIndex);
    UpdateData(FALSE);
}

void CNavigationPane::OnDateChange(NMHDR*, LRESULT* pResult)
{
    KillTimer(kClockTimer);
    ApplyTime();
    *pResult = 0;
}

void CNavigationPane::OnTimeChange(NMHDR*, LRESULT* pResult)
{
    KillTimer(kClockTimer);
    UpdateData(TRUE);
    m_dtDate.SetDateTime(m_dtDate.GetYear(), m_dtDate.GetMonth(), m_dtDate.GetDay(), m_dtTime.GetHour(),
                         m_dtTime.GetMinute(), m_dtTime.GetSecond());
    UpdateData(FALSE);
    ApplyTime();
    *pResult = 0;
}

void CNavigationPane::OnPickerSetFocus(NMHDR*, LRESULT* pResult)
{
    OnStop();
    *pResult = 0;
}

void CNavigationPane::OnNow()
{
    OnStop();
    KillTimer(kClockTimer);
    m_dtTime = Now();
    m_dtDate = m_dtTime;
    UpdateData(FALSE);
    ApplyTime();
}

void CNavigationPane::OnPrintButton()
{
    OnStop();
    PrintPage();
}

void CNavigationPane::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == m_Traits.animationTimer)
        AnimationTick();
    else if (nIDEvent == kClockTimer)
        ClockTick();
    Default();
}

bool CNavigationPane::OnNavigationKey(UINT nKey)
{
    switch (nKey) {
    case VK_RETURN: OnStop(); return true;
    case VK_LEFT: OnStepBack(); return true;
    case VK_UP: OnFaster(); return true;
    case VK_RIGHT: OnStepForward(); return true;
    case VK_DOWN: OnSlower(); return true;
    case kKeyB: OnPlayBackward(); return true;
    case kKeyF: OnPlayForward(); return true;
    case kKeyN: OnNowAnimation(); return true;
    default: return false;
    }
}

BOOL CNavigationPane::PreTranslateMessage(MSG* pMsg)
{
    if (g_ProgramState.m_nOldKeyNav == 1 && pMsg->message == WM_KEYDOWN) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        if (key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) {
            // The key is used up here: neither the focused control nor the frame acts on it again.
            pMsg->wParam = 0;
            OnNavigationKey(key);
        }
    }
    return CFormView::PreTranslateMessage(pMsg);
}

HBRUSH CNavigationPane::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pWnd != nullptr && pWnd->GetDlgCtrlID() == IDC_NAV_SYNC) {
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->SetBkColor(RGB(255, 255, 255));
        return m_brWhite;
    }
    return hbr;
}

BOOL CNavigationPane::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    if (!CTiledBitmap::TileBitmap(pDC, m_pBackground, client))
        pDC->FillSolidRect(&client, RGB(0, 0, 0));
    return TRUE;
}
