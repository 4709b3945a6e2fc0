/*
 * Lets the user pick a constellation and hands its list position back in m_nSelection.
 * OnInitDialog fills the list, and OnShowConstellation records the selection before it closes the
 * dialog.
 */
#include "app/CConstellationDlg.h"

#include "astro/CProgramState.h"
#include "platform/ui/CDataExchange.h"
#include "res/ResourceIds.h"

namespace {

// Every catalogue entry reads "<abbreviation> <name>"; the list shows the name.
constexpr int kNameStart = 4;
constexpr int kConstellations = 88;

} // namespace

BEGIN_MESSAGE_MAP(CConstellationDlg, CDialog)
    ON_BN_CLICKED(IDC_CONST_SHOW, OnShowConstellation)
END_MESSAGE_MAP()

CConstellationDlg::CConstellationDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CConstellationDlg::~CConstellationDlg() = default;

void CConstellationDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CONST_LIST, m_listConstellations);
    DDX_Control(pDX, IDC_CONST_SHOW, m_btnShow);
}

BOOL CConstellationDlg::OnInitDialog()
{
    // Comes first because it attaches the controls through DoDataExchange; the button and the list
    // are used right after.
    CDialog::OnInitDialog();
    m_btnShow.SetShadeStyle(8, 8, 16, 30, RGB(128, 128, 128));
    const CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    // Inserting by position keeps the catalogue order whatever the list's sort style.
    for (int i = 0; i < kConstellations; ++i)
        m_listConstellations.InsertString(i, cat.m_strConstellation[i].Mid(kNameStart));
    m_listConstellations.SetCurSel(0);
    return TRUE;
}

void CConstellationDlg::OnOK() {}

void CConstellationDlg::OnShowConstellation()
{
    m_nSelection = m_listConstellations.GetCurSel();
    // The base version is named outright: this class's own OnOK is empty and would leave the
    // dialog open.
    CDialog::OnOK();
}
