// Stand-in until the Object Detail dialog is built: the base dialog runs template 144 and returns
// -1 while that template is not registered. Replaced by the dialog's own source.
#include "views/common/CObjectDetailDlg.h"

CObjectDetailDlg::CObjectDetailDlg(CWnd* pParent) : CDialog(IDD, pParent) {}
