// Stand-in until the Planet info dialog is built: the base dialog runs template 171 and returns -1
// while that template is not registered. Replaced by the dialog's own source.
#include "views/common/CPlanetInfoDlg.h"

CPlanetInfoDlg::CPlanetInfoDlg(CWnd* pParent) : CDialog(IDD, pParent) {}
