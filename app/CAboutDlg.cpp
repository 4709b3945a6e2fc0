#include "app/CAboutDlg.h"

#include "platform/core/CString.h"
#include "platform/ui/CDataExchange.h"
#include "res/ResourceIds.h"

#include <iterator>

namespace {

constexpr char kVersionText[] = "2.60";

// Lines 2 to 16; the first, the name with its version, is built when the box is made. The credits
// are the box's own and are shown untranslated in every language.
constexpr const char* kCredits[] = {
    "",
    "Concept, Design and Implementation:",
    "Kovra Software - Marek Razarevuzov",
    "French translation: Camille Dufresne, France",
    "Spanish translation: Lucía Ortega, Spain",
    "Russian translation: Dmitri Volkov, Russia",
    "Croatian translation: Ivana Perić, Croatia",
    "Portuguese translation: João Mendes, Portugal",
    "Czech translation: Tomáš Novák, Jana Malá",
    "Italian translation: Giulia Ferraro",
    "German translation: Stefan Hartmann",
    "Music: \"Night Sky\" by Kovra Sound",
    "Pictures: Kovra Art, www.kovrasoftware.com",
    "Developed with GCC, CMake and Qt",
    "2009 - 2026 Kovra Software, Zagreb",
};

} // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()

std::vector<CString> CAboutDlg::CreditLines()
{
    std::vector<CString> lines{CString("Kovra Razarevuzov v") + kVersionText};
    lines.insert(lines.end(), std::begin(kCredits), std::end(kCredits));
    return lines;
}

CAboutDlg::CAboutDlg() : CDialog(IDD, nullptr)
{
    m_ctlCredits.SetStarSpeed(kStarSpeed);
    m_ctlCredits.SetScrollStep(kScrollStep);
    for (const CString& strLine : CreditLines())
        m_ctlCredits.AddLine(strLine);
}

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ABOUT_CREDITS, m_ctlCredits);
    DDX_Control(pDX, IDOK, m_btnOK);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The button's faces are sized from its window, which exists only once it is attached.
    m_btnOK.SetShadeStyle(8, 8, 16, 30, RGB(64, 64, 64));
    return TRUE;
}
