/*
 * Fills a registration form from the stored profile, checks what was typed, saves it and posts it
 * to the server. OnSubmit drives the whole path: it reads the controls into the members, validates
 * them, lets BuildBody turn them into a form body and hands the request to RunDialogExchange, then
 * maps the parsed reply to a status text. The members are the shared state between the controls,
 * the profile and the request, so they must be read from the controls before any status is shown.
 */
#include "online/dialogs/CSignUpDlg.h"

#include "online/CSettingsStore.h"
#include "online/CWebRequest.h"
#include "online/FormEncoding.h"
#include "online/OnlineSettings.h"
#include "online/SignUpReply.h"
#include "online/dialogs/DialogExchange.h"
#include "platform/gdi/CDC.h"
#include "platform/sys/CProfileStore.h"
#include "platform/ui/CDataExchange.h"
#include "res/ResourceIds.h"

BEGIN_MESSAGE_MAP(CSignUpDlg, CDialog)
    ON_BN_CLICKED(IDC_SIGNUP_SUBMIT, OnSubmit)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kBack = RGB(176, 192, 255);
constexpr int kShortestEmail = 6;
constexpr int kShortestPassword = 5;

// An entry that is stored but empty counts as absent, so the default also replaces a blank value.
CString Setting(const char* pszEntry, const char* pszDefault)
{
    const CString value = AfxGetProfileStore().GetProfileString(kOnlineSection, pszEntry, "");
    return value.IsEmpty() ? CString(pszDefault) : value;
}

} // namespace

CSignUpDlg::CSignUpDlg(CWnd* pParent)
    : CDialog(IDD_SIGN_UP, pParent),
      m_strPrivacyNote("After you submit the registration form, you may receive an e-mail asking you to confirm that "
                       "you want to be added to our database. The e-mail addresses and personal information you "
                       "provide will not be disclosed or distributed in any way.")
{
    m_brBack.CreateSolidBrush(kBack);
}

CSignUpDlg::~CSignUpDlg() = default;

void CSignUpDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // A limit of 0 means none, as for the status and privacy texts. The length check directly
    // follows the exchange of its own field, because a failed check puts the focus on the control
    // exchanged last.
    const auto text = [pDX](int nID, CString& value, int nMax) {
        DDX_Text(pDX, nID, value);
        if (nMax > 0)
            DDV_MaxChars(pDX, value, nMax);
    };
    text(IDC_SIGNUP_COUNTRY, m_strCountry, 23);
    text(IDC_SIGNUP_EMAIL, m_strEmail, 39);
    DDX_Check(pDX, IDC_SIGNUP_UPDATES, m_bInformUpdates);
    DDX_Check(pDX, IDC_SIGNUP_NEWSLETTER, m_bNewsletter);
    text(IDC_SIGNUP_FIRST_NAME, m_strFirstName, 23);
    text(IDC_SIGNUP_LAST_NAME, m_strLastName, 23);
    text(IDC_SIGNUP_PASSWORD, m_strPassword, 12);
    text(IDC_SIGNUP_CONFIRM, m_strConfirmPassword, 12);
    text(IDC_SIGNUP_WHERE, m_strWhere, 50);
    text(IDC_SIGNUP_STATUS, m_strStatus, 0);
    text(IDC_SIGNUP_CITY, m_strCity, 24);
    text(IDC_SIGNUP_PRIVACY, m_strPrivacyNote, 0);
    DDX_Control(pDX, IDC_SIGNUP_SUBMIT, m_btnSubmit);
}

BOOL CSignUpDlg::OnInitDialog()
{
    // The base call runs the first data exchange, which attaches m_btnSubmit to its control; the
    // button is styled only after that.
    CDialog::OnInitDialog();
    m_btnSubmit.SetShadeStyle(8, 8, 16, 15, RGB(255, 0, 0));
    CString strPassword;
    CSettingsStore().LoadProfile(m_strFirstName, m_strLastName, m_strEmail, m_strCountry, m_strCity, strPassword);
    // Both password boxes get the stored password, so a returning user can submit without typing
    // it again.
    m_strPassword = strPassword;
    m_strConfirmPassword = strPassword;
    m_strStatus = "Please fill out form then click 'Submit Registration' !";
    UpdateData(FALSE);
    return TRUE;
}

// UpdateData(FALSE) rewrites every field, not just the status. Callers must have read the controls
// into the members before, or typed text would be replaced by older values.
void CSignUpDlg::ShowStatus(const char* pszStatus)
{
    m_strStatus = pszStatus;
    UpdateData(FALSE);
}

// Builds the body from the members alone, without reading the controls. The password travels
// between the two configured codes in the single field "Code", while "Code1" and "Code2" carry the
// two check boxes as 1 or 0.
CString CSignUpDlg::BuildBody() const
{
    // Every value is encoded, so nothing typed can add a field or end the form.
    const CString code = Setting(kCodePrefixEntry, kDefaultCodePrefix) + m_strPassword +
                         Setting(kCodeSuffixEntry, kDefaultCodeSuffix);
    // Lower-cases a copy, since the method is const and must leave the member alone.
    CString email = m_strEmail;
    email.MakeLower();
    return "Email=" + EncodeFormValue(email) + "&FirstName=" + EncodeFormValue(m_strFirstName) +
           "&LastName=" + EncodeFormValue(m_strLastName) + "&Code=" + EncodeFormValue(code) +
           "&City=" + EncodeFormValue(m_strCity) + "&Country=" + EncodeFormValue(m_strCountry) +
           "&Where=" + EncodeFormValue(m_strWhere) + "&Code1=" + (m_bInformUpdates ? "1" : "0") +
           "&Code2=" + (m_bNewsletter ? "1" : "0");
}

void CSignUpDlg::OnSubmit()
{
    if (m_bSubmitting)
        return;
    // A field over its limit has shown its message; nothing goes out with half-read fields.
    if (!UpdateData(TRUE))
        return;
    if (m_strEmail.Find('@') < 0 || m_strEmail.GetLength() < kShortestEmail) {
        ShowStatus("E-mail probably wrong.");
        return;
    }
    // Length is tested before equality, so a short password that also differs from its
    // confirmation is reported as too short. Either fault empties both boxes, and the user types
    // the pair again.
    const char* pszPasswordFault = nullptr;
    if (m_strPassword.GetLength() < kShortestPassword)
        pszPasswordFault = "Password must be a minimum of 5 letters.";
    else if (m_strPassword != m_strConfirmPassword)
        pszPasswordFault = "Passwords do not match.";
    if (pszPasswordFault != nullptr) {
        m_strPassword.Empty();
        m_strConfirmPassword.Empty();
        ShowStatus(pszPasswordFault);
        return;
    }

    // Saved before anything is sent, so the entries survive a failed exchange. The e-mail is
    // stored as typed, because it is lower-cased only afterwards.
    CSettingsStore().SaveProfile(m_strFirstName, m_strLastName, m_strEmail, m_strCountry, m_strCity, m_strPassword);
    ShowStatus("Please wait ...");
    m_strEmail.MakeLower();

    // The exchange runs on a worker while the dialog keeps painting; the dialog takes no input
    // meanwhile, a second Submit that still reaches it is refused, and closing it stops the exchange.
    m_bSubmitting = true;
    // Host, port and request text are fixed here, before the exchange starts; the worker then uses
    // only these locals and no dialog member.
    const CString host = GetServerHost();
    const unsigned short nPort = GetServerPort();
    const CString requestText = FormatFormPost("/PHP/registration.php", "Registration", host, BuildBody());
    CString reply;
    // Capturing by reference relies on RunDialogExchange returning only after the exchange has
    // ended: request text and reply live on this stack frame.
    RunDialogExchange(this, [&] {
        CWebRequest request;
        request.SetRequest(requestText);
        request.Execute(host, nPort);
        reply = request.GetBody();
    });
    m_bSubmitting = false;
    // Closing the dialog ends the wait too, and then no controls are left to show a status.
    if (!::IsWindow(m_hWnd))
        return;

    // Every reply ends in a status: one the server does not explain counts as no answer.
    switch (ParseSignUpReply(reply)) {
    case ESignUpReply::NoAnswer:
    case ESignUpReply::Unknown: m_strStatus = "Can't connect to server."; break;
    case ESignUpReply::Confirm: m_strStatus = "Please check your e-mail to confirm and finish registration."; break;
    case ESignUpReply::AlreadyRegistered: m_strStatus = m_strEmail + " is already registered !"; break;
    }
    UpdateData(FALSE);
}

HBRUSH CSignUpDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    const HBRUSH hBase = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    static constexpr int kTextBoxes[] = {IDC_SIGNUP_FIRST_NAME, IDC_SIGNUP_LAST_NAME, IDC_SIGNUP_EMAIL,
                                         IDC_SIGNUP_CITY,       IDC_SIGNUP_COUNTRY,   IDC_SIGNUP_PASSWORD,
                                         IDC_SIGNUP_CONFIRM,    IDC_SIGNUP_WHERE,     IDC_SIGNUP_PRIVACY};
    // The dialog asking for its own background gets id 0, which is not among the text boxes, so it
    // takes the coloured brush. The listed boxes keep the base class's colours.
    const int nID = pWnd != nullptr && pWnd != this ? pWnd->GetDlgCtrlID() : 0;
    for (const int id : kTextBoxes)
        if (id == nID)
            return hBase;
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkColor(kBack);
    return m_brBack;
}
