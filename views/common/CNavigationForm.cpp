/*
 * Turns picker edits, keys and timer ticks into a new moment and has the sky computed for it.
 * Handlers that set the date themselves change m_dtDate and m_dtTime, write them to the pickers
 * with UpdateData(FALSE) and then call ApplyTime, which first reads the pickers back; without that
 * write the old picker values would win. Two timers drive the form: the pane's animation timer,
 * whose tick the derived class supplies, and the clock timer, which copies the current time.
 * g_SkyState and g_ProgramState are shared with the rest of the program, so each ApplyTime
 * overwrites the moment held there.
 */
#include "views/common/CNavigationForm.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "controls/CTiledBitmap.h"
#include "platform/core/COleDateTimeSpan.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CDataExchange.h"
#include "views/common/ViewMessages.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CNavigationForm, CFormView)

BEGIN_MESSAGE_MAP(CNavigationForm, CFormView)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_NAV_DATE, OnDateChange)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_NAV_TIME, OnTimeChange)
    ON_NOTIFY(NM_SETFOCUS, IDC_NAV_DATE, OnPickerSetFocus)
    ON_NOTIFY(NM_SETFOCUS, IDC_NAV_TIME, OnPickerSetFocus)
    ON_WM_TIMER()
    ON_MESSAGE(WM_KP_OLD_KEY_NAV, OnForwardedKey)
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

constexpr UINT kBackgroundBitmap = 150;
constexpr int kTileWidth = 320;

// Old navigation keys: arrows and Return, and the letters of the play buttons.
constexpr UINT kKeyB = 'B';
constexpr UINT kKeyF = 'F';
constexpr UINT kKeyN = 'N';

COleDateTime NewYear(int year) { return COleDateTime(year, 1, 1, 0, 0, 0); }

} // namespace

// The form keeps only a span over buttonIds, so the array behind it must outlive the form. Both
// pickers start from the program's current date, which lets a new pane take up the moment last
// applied.
CNavigationForm::CNavigationForm(UINT nIDTemplate, UINT_PTR animationTimer, int tileHeight,
                                 std::span<const UINT> buttonIds)
    : CFormView(nIDTemplate), m_nAnimationTimer(animationTimer), m_ButtonIds(buttonIds)
{
    m_dtDate = g_ProgramState.m_dtCurrent;
    m_dtTime = g_ProgramState.m_dtCurrent;
    m_pBackground = new CBitmap;
    m_pBackground->LoadBitmap(kBackgroundBitmap);
    // This only records a size with the bitmap; its pixels are not scaled.
    m_pBackground->SetBitmapDimension(kTileWidth, tileHeight);
    m_brWhite.CreateSolidBrush(RGB(255, 255, 255));
}

CNavigationForm::~CNavigationForm() { delete m_pBackground; }

void CNavigationForm::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    DDX_DateTimeCtrl(pDX, IDC_NAV_DATE, m_dtDate);
    DDX_DateTimeCtrl(pDX, IDC_NAV_TIME, m_dtTime);
    DDX_Check(pDX, IDC_NAV_SYNC, m_bSync);
    // The loop stops at the shorter of the two lists: with 14 ids, the last two would get no
    // button object, because m_Buttons holds 12.
    for (size_t i = 0; i < m_ButtonIds.size() && i < m_Buttons.size(); ++i)
        DDX_Control(pDX, static_cast<int>(m_ButtonIds[i]), m_Buttons[i]);
}

void CNavigationForm::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // The copy replaces that of an earlier print job and stays after printing, until the next job
    // begins.
    m_PrintSky.emplace(g_SkyState);
    CFormView::OnBeginPrinting(pDC, pInfo);
}

void CNavigationForm::FillStepList(CComboBox& list, std::span<const NavigationStep> steps, int nDefault)
{
    // The text and seconds arrays hold kMaxSteps entries, so a longer list is cut: 15 steps would
    // leave the first 12. List index and array index stay equal, which lets a selection be used
    // directly as an index into m_nStepSeconds.
    m_nStepCount = static_cast<int>(std::min(steps.size(), static_cast<size_t>(kMaxSteps)));
    for (int i = 0; i < m_nStepCount; ++i) {
        m_strStepName[i] = LaGetStr(steps[i].name);
        m_nStepSeconds[i] = steps[i].seconds;
        list.InsertString(-1, m_strStepName[i]);
    }
    list.SetCurSel(nDefault);
}

void CNavigationForm::ShadeButtons()
{
    for (size_t i = 0; i < m_ButtonIds.size() && i < m_Buttons.size(); ++i)
        m_Buttons[i].SetShadeStyle(8, 8, 16, 32, RGB(255, 255, 0));
}

COleDateTime CNavigationForm::Now() const { return COleDateTime::GetCurrentTime(); }

// The calendar day comes from m_dtDate and the time of day from m_dtTime, so callers that move the
// moment must set both.
void CNavigationForm::ApplyTime()
{
    UpdateData(TRUE);
    // Any date in 9999 or later is set to midnight on 1 January 9999, and the timers stop so that
    // an animation does not run on against the limit. For example, 5 March 9999 becomes 1 January
    // 9999.
    if (m_dtDate.GetYear() > 9998) {
        m_dtDate = NewYear(9999);
        UpdateData(FALSE);
        m_dtTime = m_dtDate;
        StopTimers();
    }
    // Only dates before the first day of 1760 are raised to it, so stepping on from there works.
    if (m_dtDate < NewYear(1760)) {
        m_dtDate = NewYear(1760);
        UpdateData(FALSE);
        m_dtTime = m_dtDate;
        StopTimers();
    }
    CSkyState& sky = g_SkyState;
    sky.m_nYear = m_dtDate.GetYear();
    sky.m_nMonth = m_dtDate.GetMonth();
    sky.m_nDay = m_dtDate.GetDay();
    sky.m_nHour = m_dtTime.GetHour();
    sky.m_nMinute = m_dtTime.GetMinute();
    sky.m_dSecond = m_dtTime.GetSecond();
    Engine().ComputeAll(sky);
    sky.m_nYear = sky.m_nNormYear;
    sky.m_nMonth = sky.m_nNormMonth;
    sky.m_nDay = sky.m_nNormDay;
    sky.m_nHour = sky.m_nNormHour;
    sky.m_nMinute = sky.m_nNormMinute;
    sky.m_dSecond = sky.m_dNormSecond;
    g_ProgramState.m_dtCurrent = m_dtDate;
    InvalidatePanes();
}

void CNavigationForm::KillAnimationTimers()
{
    KillTimer(m_nAnimationTimer);
    KillTimer(kClockTimer);
    AnimationEnded();
}

void CNavigationForm::StopTimers()
{
    g_SkyState.m_bNowMode = 0;
    KillAnimationTimers();
}

// Setting a timer that already runs under this id just restarts it, so pressing play for the other
// direction needs no stop first.
void CNavigationForm::StartAnimationTimer(double direction, UINT nPeriodMs)
{
    m_dDirection = direction;
    KillTimer(kClockTimer);
    g_SkyState.m_bNowMode = 0;
    SetTimer(m_nAnimationTimer, nPeriodMs, nullptr);
}

// The now mode is not set here; a caller that wants it sets it afterwards. The first computation
// comes with the first clock tick, about a second later.
void CNavigationForm::FollowClock()
{
    SetTimer(kClockTimer, 1000, nullptr);
    KillTimer(m_nAnimationTimer);
    AnimationEnded();
    m_dtDate = Now();
    m_dtTime = m_dtDate;
    UpdateData(FALSE);
}

// The cast drops fractions: 7.5 seconds moves the date by 7, and anything below 1 would not move
// it.
void CNavigationForm::MoveDate(double seconds, double direction)
{
    const COleDateTimeSpan span(0, 0, 0, static_cast<int>(seconds));
    m_dtDate = direction < 0 ? m_dtDate - span : m_dtDate + span;
    m_dtTime = m_dtDate;
    UpdateData(FALSE);
    ApplyTime();
}

void CNavigationForm::ClockTick()
{
    m_dtTime = Now();
    m_dtDate = m_dtTime;
    UpdateData(FALSE);
    ApplyTime();
}

void CNavigationForm::OnDateChange(NMHDR*, LRESULT* pResult)
{
    KillTimer(kClockTimer);
    ApplyTime();
    *pResult = 0;
}

void CNavigationForm::OnTimeChange(NMHDR*, LRESULT* pResult)
{
    KillTimer(kClockTimer);
    UpdateData(TRUE);
    // The new time of day is merged into m_dtDate because ApplyTime records m_dtDate alone as the
    // program's current date.
    m_dtDate.SetDateTime(m_dtDate.GetYear(), m_dtDate.GetMonth(), m_dtDate.GetDay(), m_dtTime.GetHour(),
                         m_dtTime.GetMinute(), m_dtTime.GetSecond());
    UpdateData(FALSE);
    ApplyTime();
    *pResult = 0;
}

// Entering a picker stops the timers; otherwise the next tick would overwrite the value being
// edited.
void CNavigationForm::OnPickerSetFocus(NMHDR*, LRESULT* pResult)
{
    OnStop();
    *pResult = 0;
}

void CNavigationForm::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == m_nAnimationTimer)
        AnimationTick();
    else if (nIDEvent == kClockTimer)
        ClockTick();
    Default();
}

// The letter cases work because the virtual-key codes of letters equal their capital characters.
bool CNavigationForm::OnNavigationKey(UINT nKey)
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

// Return and the letters B, F and N come through this message, as PreTranslateMessage acts on the
// arrow keys only.
LRESULT CNavigationForm::OnForwardedKey(WPARAM wParam, LPARAM)
{
    if (g_ProgramState.m_nOldKeyNav == 1)
        OnNavigationKey(static_cast<UINT>(wParam));
    return 0;
}

BOOL CNavigationForm::PreTranslateMessage(MSG* pMsg)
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

HBRUSH CNavigationForm::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
    // The check box gets black text on white to match the brush. The form keeps ownership of the
    // brush, which must live as long as the control is painted with it.
    if (pWnd != nullptr && pWnd->GetDlgCtrlID() == IDC_NAV_SYNC) {
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->SetBkColor(RGB(255, 255, 255));
        return m_brWhite;
    }
    return hbr;
}

BOOL CNavigationForm::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    // If tiling fails, the area is filled black, so it is painted either way and TRUE is correct.
    if (!CTiledBitmap::TileBitmap(pDC, m_pBackground, client))
        pDC->FillSolidRect(&client, RGB(0, 0, 0));
    return TRUE;
}
