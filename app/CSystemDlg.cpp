/*
 * Ties the dialog to its template id and leaves all behaviour to CDialog.
 */
#include "app/CSystemDlg.h"

#include "platform/ui/CDataExchange.h"

BEGIN_MESSAGE_MAP(CSystemDlg, CDialog)
END_MESSAGE_MAP()

CSystemDlg::CSystemDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CSystemDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }
