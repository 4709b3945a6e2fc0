/*
 * Shows a form over a tiled picture and turns its button clicks into messages to the main window's
 * descendants or into a web page being opened. The constructor takes the dialog template from
 * g_ProgramState, so CHeliocentricView::OnCreate has to store the template's number before it
 * creates this pane. DoDataExchange ties the button members to their controls, and OnInitialUpdate
 * can style them only after that.
 */
#include "views/heliocentric/CHelioInfoDlg.h"

#include "astro/CProgramState.h"
#include "controls/CTiledBitmap.h"
#include "online/OnlineSettings.h"
#include "platform/gdi/CDC.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/ui/OpenAddress.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CWinApp.h"
#include "views/common/ViewMessages.h"

IMPLEMENT_DYNCREATE(CHelioInfoDlg, CFormView)

namespace {

enum : UINT {
    IDC_DEMO_INNER = 1023,
    IDC_DEMO_OUTER = 1024,
    IDC_DEMO_SIDEREAL_DAY = 1025,
    IDC_DEMO_ONE_MINUTE = 1026,
    IDC_ONLINE_MANUAL = 1017,
};
constexpr UINT kBackgroundBitmap = 150;
constexpr int kTileWidth = 325;
constexpr int kTileHeight = 574;
// This text is also the key handed to LaGetStr, so a change here needs the same change in the
// language files.
constexpr const char* kManualPath = "/EN/manual_control.php";

} // namespace

BEGIN_MESSAGE_MAP(CHelioInfoDlg, CFormView)
    ON_BN_CLICKED(IDC_DEMO_INNER, OnInnerPlanetsDemo)
    ON_BN_CLICKED(IDC_DEMO_OUTER, OnOuterPlanetsDemo)
    ON_BN_CLICKED(IDC_DEMO_SIDEREAL_DAY, OnSiderealDayDemo)
    ON_BN_CLICKED(IDC_DEMO_ONE_MINUTE, OnOneMinuteDemo)
    ON_BN_CLICKED(IDC_ONLINE_MANUAL, OnOnlineManual)
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CHelioInfoDlg::CHelioInfoDlg() : CFormView(static_cast<UINT>(g_ProgramState.m_nHelioInfoDialog))
{
    m_pMainWnd = AfxGetMainWnd();
    // The view owns this bitmap from here until its destructor; OnEraseBkgnd only borrows it.
    m_pBkBitmap = new CBitmap;
    m_pBkBitmap->LoadBitmap(kBackgroundBitmap);
    m_pBkBitmap->SetBitmapDimension(kTileWidth, kTileHeight);
}

CHelioInfoDlg::~CHelioInfoDlg() { delete m_pBkBitmap; }

void CHelioInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DEMO_INNER, m_btnInnerPlanets);
    DDX_Control(pDX, IDC_DEMO_OUTER, m_btnOuterPlanets);
    DDX_Control(pDX, IDC_DEMO_SIDEREAL_DAY, m_btnSiderealDay);
    DDX_Control(pDX, IDC_DEMO_ONE_MINUTE, m_btnOneMinute);
    DDX_Control(pDX, IDC_ONLINE_MANUAL, m_btnManual);
}

void CHelioInfoDlg::OnInitialUpdate()
{
    // The base call comes first because in MFC it runs the data exchange that attaches the buttons
    // styled below.
    CFormView::OnInitialUpdate();
    for (CShadedButton* pButton : {&m_btnInnerPlanets, &m_btnOuterPlanets, &m_btnSiderealDay, &m_btnOneMinute})
        pButton->SetShadeStyle(8, 8, 16, 30, RGB(0, 0, 255));
    m_btnManual.SetShadeStyle(8, 8, 16, 20, RGB(255, 0, 0));
}

void CHelioInfoDlg::OnInnerPlanetsDemo()
{
    // The message is sent, not posted, so the animation has been set up when the click handler
    // returns. TRUE makes the search go down through nested children, which it must, as the
    // navigation pane sits inside two splitters. The 1 selects kInnerPlanets in
    // CHelioNavigation::OnDemo.
    if (m_pMainWnd != nullptr)
        m_pMainWnd->SendMessageToDescendants(WM_KP_HELIO_DEMO, 1, 0, TRUE, FALSE);
}

void CHelioInfoDlg::OnOuterPlanetsDemo()
{
    // The 2 selects kOuterPlanets in CHelioNavigation::OnDemo.
    if (m_pMainWnd != nullptr)
        m_pMainWnd->SendMessageToDescendants(WM_KP_HELIO_DEMO, 2, 0, TRUE, FALSE);
}

void CHelioInfoDlg::OnSiderealDayDemo() {}

void CHelioInfoDlg::OnOneMinuteDemo() {}

// The page's path is a text of the language file, so that a language can lead to a manual of its
// own on the maker's server.
CString CHelioInfoDlg::ManualAddress() { return "http://" + GetServerHost() + LaGetStr(kManualPath); }

void CHelioInfoDlg::OnOnlineManual()
{
    // The flag records only a page that really opened.
    if (OpenAddressOrSay(this, ManualAddress()))
        g_ProgramState.m_bWebPageOpened = 1;
}

HBRUSH CHelioInfoDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    return CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CHelioInfoDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    // Black stands in when the picture cannot be tiled. TRUE is returned in both cases, which
    // tells Windows that the background is done.
    if (!CTiledBitmap::TileBitmap(pDC, m_pBkBitmap, client))
        pDC->FillSolidRect(&client, RGB(0, 0, 0));
    return TRUE;
}
