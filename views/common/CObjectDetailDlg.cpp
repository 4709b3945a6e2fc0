/*
 * Fills a two-column list with the facts of the selected star, the selected Messier object, or
 * both if both indices are valid. OnInitDialog builds the columns and then lets each block append
 * its rows at the end, so the order of the calls is the order on screen. Catalogue facts are read
 * by index, while altitude and azimuth come from the selection fields of g_ProgramState.
 */
#include "views/common/CObjectDetailDlg.h"

#include "astro/CProgramState.h"
#include "controls/CTiledBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CommCtrl.h"

namespace {

constexpr UINT kListId = 1021;
constexpr UINT kBackgroundBitmap = 150;
constexpr int kTileWidth = 340;
constexpr int kTileHeight = 400;

} // namespace

BEGIN_MESSAGE_MAP(CObjectDetailDlg, CDialog)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CObjectDetailDlg::CObjectDetailDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    m_pBackground = new CBitmap;
    m_pBackground->LoadBitmap(kBackgroundBitmap);
    m_pBackground->SetBitmapDimension(kTileWidth, kTileHeight);
}

// Covers every way of closing the dialog; after OnOK the pointer is already null and nothing is
// left to free.
CObjectDetailDlg::~CObjectDetailDlg() { ReleaseBackground(); }

BOOL CObjectDetailDlg::DestroyWindow() { return CDialog::DestroyWindow(); }

void CObjectDetailDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kListId, m_List);
    DDX_Control(pDX, IDOK, m_btnOK);
}

BOOL CObjectDetailDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_List and m_btnOK to their controls.
    // Styling the button or adding columns before it would have no window to work on.
    CDialog::OnInitDialog();
    m_btnOK.SetShadeStyle(8, 8, 16, 30, RGB(255, 64, 64));
    m_List.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_ONECLICKACTIVATE | LVS_EX_GRIDLINES);
    m_List.InsertColumn(0, LaGetStr("Description"), LVCFMT_CENTER, 100);
    m_List.InsertColumn(1, LaGetStr("Data"), LVCFMT_LEFT, 182);
    const CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    const int star = g_ProgramState.m_nSelStar;
    const int messier = g_ProgramState.m_nSelMessier;
    // An index below zero or past the end adds no rows, which keeps the catalogue arrays from
    // being read out of bounds.
    if (star >= 0 && star < cat.m_nStars)
        AddStarRows(star);
    if (messier >= 0 && messier < cat.m_nMessier)
        AddMessierRows(messier);
    return TRUE;
}

void CObjectDetailDlg::OnOK()
{
    ReleaseBackground();
    CDialog::OnOK();
}

BOOL CObjectDetailDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    if (!CTiledBitmap::TileBitmap(pDC, m_pBackground, client))
        return CDialog::OnEraseBkgnd(pDC);
    return TRUE;
}

// The label is a key that is translated here, so callers pass the English text; the value is shown
// as given and must already be translated. InsertItem returns the new row's index, which the
// second column needs.
void CObjectDetailDlg::AddRow(LPCTSTR label, const CString& value)
{
    const int row = m_List.InsertItem(m_List.GetItemCount(), LaGetStr(label));
    m_List.SetItemText(row, 1, value);
}

void CObjectDetailDlg::AddSeparator()
{
    const int row = m_List.InsertItem(m_List.GetItemCount(), "");
    m_List.SetItemText(row, 1, "");
}

// The index must be that of the selected star: the constellation, altitude and azimuth rows come
// from the selection, not from i, and would otherwise describe another star.
void CObjectDetailDlg::AddStarRows(int i)
{
    const CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    AddSeparator();
    // At most two leading spaces are removed: two spaces before a name vanish, while a third would
    // stay. An empty designation is left alone.
    CString designation = cat.m_strDesignation[i];
    for (int k = 0; k < 2; ++k)
        if (!designation.IsEmpty() && designation[0] == ' ')
            designation = designation.Mid(1);
    AddRow("Star Name", designation);
    CString proper = cat.m_strProperName[i];
    proper.Trim();
    // A blank proper name gets no row; otherwise the star shows two "Star Name" rows, designation
    // first.
    if (!proper.IsEmpty())
        AddRow("Star Name", proper);
    const CString constellation = cat.GetConstellationName(g_ProgramState.m_strSelectedName);
    if (!constellation.IsEmpty())
        AddRow("Constellation", constellation);
    AddRow("Spectrum", cat.m_strSpectrum[i]);
    CString text;
    // The catalogue's numbers are Henry Draper numbers.
    text.Format("%d", cat.m_nCatalogueNo[i]);
    AddRow("HD", text);
    text.Format("%0.2f", cat.m_dMag[i]);
    AddRow("Mag", text);
    AddSeparator();
    AddRow("Right Ascension", m_Engine.FormatAngle(cat.m_dRA[i], 2));
    AddRow("Declination", m_Engine.FormatAngle(cat.m_dDec[i], 1));
    AddSeparator();
    AddRow("Altitude", m_Engine.FormatAngle(g_ProgramState.m_dSelStarAlt, 1));
    AddRow("Azimuth", m_Engine.FormatAngle(g_ProgramState.m_dSelStarAz, 0));
    AddSeparator();
    // The download thread may be replacing the dedications: read them under the catalogue's lock.
    CString name, message;
    cat.GetDedication(i, name, message);
    AddRow("Kovra Razarevuzov", name);
    AddRow("Star dedication", message);
}

// The index counts from zero, so 30 is shown as M31. The stored distance is multiplied by 1000 to
// give light-years: 2.5 becomes 2500. As with stars, altitude and azimuth belong to the selected
// object only.
void CObjectDetailDlg::AddMessierRows(int m)
{
    const CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    AddSeparator();
    CString text;
    text.Format("M%d", m + 1);
    AddRow("Messier Object", text);
    AddRow("Object type", cat.m_strMessierType[m]);
    AddRow("NGC", cat.m_strMessierNgc[m]);
    AddRow("Dimension", cat.m_strMessierSize[m] + " " + LaGetStr("Arc minutes"));
    // The unit is appended after formatting: a translation may hold a percent sign.
    text.Format("%0.0f", cat.m_dMessierDistance[m] * 1000.0);
    AddRow("Distance", text + " " + LaGetStr("light-years"));
    // The format pads to four characters, so 8.4 comes out with a leading space, which Remove
    // takes away; 10.1 fills the width and stays unchanged.
    text.Format("%4.1f", cat.m_dMessierMag[m]);
    text.Remove(' ');
    AddRow("Mag", text);
    AddSeparator();
    AddRow("Right Ascension", m_Engine.FormatAngle(cat.m_dMessierRA[m], 2));
    AddRow("Declination", m_Engine.FormatAngle(cat.m_dMessierDec[m], 1));
    AddSeparator();
    AddRow("Altitude", m_Engine.FormatAngle(g_ProgramState.m_dSelMessierAlt, 1));
    AddRow("Azimuth", m_Engine.FormatAngle(g_ProgramState.m_dSelMessierAz, 0));
}

// Clearing the pointer lets this run twice, from OnOK and again from the destructor, because
// deleting null does nothing.
void CObjectDetailDlg::ReleaseBackground()
{
    delete m_pBackground;
    m_pBackground = nullptr;
}
