/*
 * Collects a user name and a password, limits the password's length through the data exchange and
 * paints white entry boxes on a black dialog. IsStorable is a separate test that the caller runs
 * on the texts after the dialog has closed.
 */
#include "online/dialogs/CLoginDlg.h"

#include "platform/gdi/CDC.h"
#include "platform/ui/CDataExchange.h"
#include "res/ResourceIds.h"

BEGIN_MESSAGE_MAP(CLoginDlg, CDialog)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CLoginDlg::CLoginDlg(CWnd* pParent) : CDialog(IDD_LOGIN, pParent)
{
    m_brWhite.CreateSolidBrush(RGB(255, 255, 255));
    m_brBlack.CreateSolidBrush(RGB(0, 0, 0));
}

CLoginDlg::~CLoginDlg() = default;

void CLoginDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LOGIN_USER, m_strUser);
    DDX_Text(pDX, IDC_LOGIN_PASSWORD, m_strPassword);
    // The store reads back no more than this, so a longer one would be cut without a word.
    DDV_MaxChars(pDX, m_strPassword, kMaxPassword);
    DDX_Control(pDX, IDOK, m_btnOK);
}

BOOL CLoginDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_btnOK.SetShadeStyle(8, 8, 16, 15, RGB(255, 0, 0));
    return TRUE;
}

HBRUSH CLoginDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The base call's brush is dropped; each path below returns one of the two member brushes,
    // which must live as long as the window.
    CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    const int nID = pWnd != nullptr ? pWnd->GetDlgCtrlID() : 0;
    if (nID == IDC_LOGIN_USER || nID == IDC_LOGIN_PASSWORD) {
        pDC->SetBkColor(RGB(255, 255, 255));
        pDC->SetTextColor(RGB(0, 0, 0));
        return m_brWhite;
    }
    pDC->SetBkColor(RGB(0, 0, 0));
    pDC->SetTextColor(RGB(255, 255, 255));
    return m_brBlack;
}

BOOL CLoginDlg::IsStorable(const CString& strUser, const CString& strPassword)
{
    // Find returns a zero-based position: "@x" gives 0 and is refused, "a@x" gives 1 and passes.
    return strUser.Find('@') >= 1 && strPassword.GetLength() >= 1 && strPassword.GetLength() <= kMaxPassword;
}
