/*
 * Runs a form pane with six buttons over a tiled background. Three buttons broadcast a demo
 * message with an hour and a step through the main window, so the pane needs no link to the view
 * that plays it. The other three build a web or mail address from the configured server host and
 * pass it to one common opener, which records success in the program state. The dialog template is
 * chosen by the program state and must be set before construction.
 */
#include "views/horizontal/CInfoDlg.h"

#include "astro/CProgramState.h"
#include "controls/CTiledBitmap.h"
#include "online/OnlineSettings.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/ui/OpenAddress.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CWinApp.h"
#include "views/common/ViewMessages.h"

#include <cstdio>
#include <cstring>
#include <string_view>

IMPLEMENT_DYNCREATE(CInfoDlg, CFormView)

BEGIN_MESSAGE_MAP(CInfoDlg, CFormView)
    ON_BN_CLICKED(1023, OnDemoNoon)
    ON_BN_CLICKED(1024, OnDemoMidnight)
    ON_BN_CLICKED(1025, OnDemoSiderealDay)
    ON_BN_CLICKED(1026, OnFacebookGroup)
    ON_BN_CLICKED(1017, OnSearchLocationsOnline)
    ON_BN_CLICKED(1018, OnInviteFriend)
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// The order ties each id to its place in m_Buttons: the first three are the demos, the last three
// open addresses, and OnInitialUpdate colours them by that split.
constexpr UINT kButtonIds[6] = {1023, 1024, 1025, 1026, 1017, 1018};
constexpr UINT kBackgroundBitmap = 150;
constexpr int kTileWidth = 325;
constexpr int kTileHeight = 574;

constexpr const char* kFacebookPath = "/html/facebookgroup.php";
constexpr const char* kRegistrationPath = "/html/registration.php";

constexpr std::string_view kMailPrefix = "mailto:?SUBJECT=";
constexpr std::string_view kMailBodyMark = "&BODY=";
// Serves as translation key and as fallback, so it must itself begin with kMailPrefix and end with
// kMailBodyMark: the fallback is cut without another check.
constexpr const char* kSubjectKey = "mailto:?SUBJECT=Kovra Razarevuzov astronomy software suggestion&BODY=";
constexpr const char* kBodyBeforeLink =
    "Dear <NAME>%0A%0AI found this nice astronomy program and thought you may like it too.%0A%0AHere is the "
    "download link:";
constexpr const char* kBodyAfterLink = "%0A%0APS: Please feel free to forward this email also to your best friend !";

// Percent-encodes what a mailto field must not carry as it is; "%" stays, so "%0A" remains a line break.
CString MailEncode(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        // Unsigned, so that a byte from 0x80 up prints as two hex digits and fits the
        // four-character buffer. "a b&c" becomes "a%20b%26c", and an ampersand in the text cannot
        // start a new mail field.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            std::strchr("-._~%:/,;!()'*@$<>", c) != nullptr) {
            out += c;
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", u);
            out += buf;
        }
    }
    return CString(out);
}

} // namespace

CInfoDlg::CInfoDlg() : CFormView(static_cast<UINT>(g_ProgramState.m_nHoriInfoDialogId)), m_pMainFrame(AfxGetMainWnd())
{
    // Owned by the pane and deleted in the destructor.
    m_pBackground = new CBitmap;
    m_pBackground->LoadBitmap(kBackgroundBitmap);
    m_pBackground->SetBitmapDimension(kTileWidth, kTileHeight);
}

CInfoDlg::~CInfoDlg() { delete m_pBackground; }

void CInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    for (int i = 0; i < 6; ++i)
        DDX_Control(pDX, static_cast<int>(kButtonIds[i]), m_Buttons[i]);
}

void CInfoDlg::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    for (int i = 0; i < 3; ++i)
        m_Buttons[i].SetShadeStyle(8, 8, 16, 30, RGB(0, 0, 255));
    for (int i = 3; i < 6; ++i)
        m_Buttons[i].SetShadeStyle(8, 8, 16, 20, RGB(255, 0, 0));
}

BOOL CInfoDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    if (!CTiledBitmap::TileBitmap(pDC, m_pBackground, client))
        pDC->FillSolidRect(&client, RGB(0, 0, 0));
    // Reports the background as erased in both cases, tiled or filled with black.
    return TRUE;
}

HBRUSH CInfoDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
    // Made on the first request and kept as a member, because the system goes on using the
    // returned brush after this call.
    if (m_brBackground.GetSafeHandle() == nullptr)
        m_brBackground.CreateSolidBrush(RGB(34, 34, 170));
    return m_brBackground;
}

void CInfoDlg::Demo(WPARAM hour, LPARAM step)
{
    if (m_pMainFrame != nullptr)
        m_pMainFrame->SendMessageToDescendants(WM_KP_HORI_DEMO, hour, step, TRUE, TRUE);
}

void CInfoDlg::OnDemoNoon() { Demo(12, 7); }
void CInfoDlg::OnDemoMidnight() { Demo(0, 7); }
void CInfoDlg::OnDemoSiderealDay() { Demo(3, 8); }

CString CInfoDlg::PageAddress(const char* path) { return "http://" + GetServerHost() + path; }

CString CInfoDlg::InvitationAddress()
{
    // The scheme and field names are fixed; a translation may change the subject only.
    CString subjectField = LaGetStr(kSubjectKey);
    // Only a view into subjectField, which must outlive it. The length test keeps the subtraction
    // below from wrapping around: prefix and mark take 22 characters, and exactly 22 means an
    // empty subject.
    std::string_view field = subjectField.View();
    if (!field.starts_with(kMailPrefix) || !field.ends_with(kMailBodyMark) ||
        field.size() < kMailPrefix.size() + kMailBodyMark.size())
        field = kSubjectKey;
    const std::string_view subject = field.substr(kMailPrefix.size(),
                                                  field.size() - kMailPrefix.size() - kMailBodyMark.size());
    const CString link = "http://" + GetServerHost();
    const CString body = LaGetStr(kBodyBeforeLink) + " " + link + LaGetStr(kBodyAfterLink);
    return CString(kMailPrefix) + MailEncode(subject) + CString(kMailBodyMark) + MailEncode(body.View());
}

// Mail addresses pass through here as well, so an opened invitation also sets the web-page flag.
void CInfoDlg::Open(const CString& address)
{
    if (OpenAddressOrSay(this, address))
        g_ProgramState.m_bWebPageOpened = 1;
}

void CInfoDlg::OnFacebookGroup() { Open(PageAddress(kFacebookPath)); }
void CInfoDlg::OnSearchLocationsOnline() { Open(PageAddress(kRegistrationPath)); }
void CInfoDlg::OnInviteFriend() { Open(InvitationAddress()); }
