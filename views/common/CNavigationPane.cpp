/*
 * Handles the buttons and step list of a navigation pane by turning them into date moves and timer
 * changes in the base form. Two lengths are kept apart: m_dStepSeconds for a single step and
 * m_dTickSeconds for each animation tick. While "Sync." is on, the tick follows the list; "Faster"
 * and "Slower" change the tick alone and switch "Sync." off.
 */
#include "views/common/CNavigationPane.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/ui/CDataExchange.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CNavigationPane, CNavigationForm)

BEGIN_MESSAGE_MAP(CNavigationPane, CNavigationForm)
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
    ON_BN_CLICKED(IDC_NAV_NOW, OnNow)
    ON_BN_CLICKED(IDC_NAV_PRINT, OnPrintButton)
END_MESSAGE_MAP()

namespace {

// The step list of both panes.
constexpr NavigationStep kSteps[] = {
    {"15 Second", 15}, {"1 Minute", 60},   {"30 Minutes", 1800}, {"1 Hour", 3600},       {"6 Hours", 21600},
    {"1 Day", 86400},  {"7 Days", 604800}, {"28 Days", 2419200}, {"180 Days", 15552000},
};

} // namespace

CNavigationPane::CNavigationPane(UINT nIDTemplate, const NavigationTraits& traits, std::span<const UINT> buttonIds)
    : CNavigationForm(nIDTemplate, traits.animationTimer, traits.tileHeight, buttonIds), m_Traits(traits)
{}

void CNavigationPane::DoDataExchange(CDataExchange* pDX)
{
    CNavigationForm::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAV_STEP, m_comboStep);
}

// The base call comes first because it sets up the controls that FillStepList and ShadeButtons
// use. The default step must be a valid index into kSteps, as it is used unchecked.
void CNavigationPane::OnInitialUpdate()
{
    CNavigationForm::OnInitialUpdate();
    FillStepList(m_comboStep, kSteps, m_Traits.defaultStep);
    // Step and tick start from the entry the list shows.
    m_dStepSeconds = m_nStepSeconds[m_Traits.defaultStep];
    m_dTickSeconds = m_nStepSeconds[m_Traits.defaultStep];
    ShadeButtons();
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
    // The list is read again at each step, so a selection made by code, without a notification,
    // counts too.
    OnSelchangeStep();
    KillAnimationTimers();
    MoveDate(m_dStepSeconds, direction);
}

void CNavigationPane::OnStepForward() { Step(1.0); }

void CNavigationPane::OnStepBack() { Step(-1.0); }

void CNavigationPane::OnPlayForward() { StartAnimationTimer(1.0, 5); }

void CNavigationPane::OnPlayBackward() { StartAnimationTimer(-1.0, 5); }

// With "Sync." on, reading the list here resets the tick to the selected entry every time. That is
// why OnFaster and OnSlower must clear m_bSync: otherwise their new speed would be lost at the
// next tick.
void CNavigationPane::AnimationTick()
{
    OnSelchangeStep();
    MoveDate(m_dTickSeconds, m_dDirection);
}

void CNavigationPane::OnNowAnimation()
{
    // The sky is computed at the first tick of the clock, not at the press.
    FollowClock();
    g_SkyState.m_bNowMode = 1;
}

void CNavigationPane::OnStop() { StopTimers(); }

LRESULT CNavigationPane::OnStopAnimation(WPARAM, LPARAM)
{
    OnStop();
    return 0;
}

void CNavigationPane::OnFaster()
{
    // The limit is tested before multiplying, so the last press may pass it: with limit 1000 and
    // factor 2, a tick of 900 becomes 1800, and further presses do nothing.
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

// Switching "Sync." on takes over the selected step at once; switching it off leaves the tick as
// it is.
void CNavigationPane::OnSync()
{
    UpdateData(TRUE);
    const int sel = m_comboStep.GetCurSel();
    if (m_bSync == 1 && sel >= 0 && sel < m_nStepCount)
        m_dTickSeconds = m_nStepSeconds[sel];
}

// Setting the selection by code sends no change notification, so step and tick keep their old
// values until OnSelchangeStep next runs.
void CNavigationPane::SelectStep(int nIndex)
{
    m_comboStep.SetCurSel(nIndex);
    UpdateData(FALSE);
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
    // Stopping first keeps timer ticks from moving the date while the page is printed.
    OnStop();
    PrintPage();
}
