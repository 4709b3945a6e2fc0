#include "app/CStarSearchDlg.h"

#include "astro/CProgramState.h"
#include "controls/CTiledBitmap.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CDataExchange.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string_view>
#include <vector>

namespace {

// The tiled background, shared with the panes.
constexpr UINT kBackgroundBitmap = 150;
constexpr int kTileWidth = 352;
constexpr int kTileHeight = 575;
constexpr COLORREF kLabelFace = RGB(120, 120, 255);
constexpr UINT kWhiteLabels[] = {IDC_SEARCH_BY_NAME, IDC_SEARCH_BY_HD, IDC_SEARCH_BY_DEDICATION, IDC_SEARCH_LABEL};

// A number as the C library's atoi reads it (leading white space, optional sign, digits up to the
// first other character, none giving 0), held within int instead of overflowing.
int ReadNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    value = negative ? -value : std::min<long long>(value, INT_MAX);
    return static_cast<int>(value);
}

// The key matches a text (both upper case): as its beginning when it has one or two characters,
// anywhere in it from three on.
bool Matches(const CString& strUpper, const CString& strKey)
{
    if (strKey.GetLength() < 3)
        return strUpper.Str().starts_with(strKey.Str());
    return strUpper.Find(strKey) >= 0;
}

// The placeholder records (the first one and an all-zero one) hold no star and are never listed.
bool IsEmptyRecord(const CStarCatalogue& cat, int i)
{
    return i == 0 || (cat.m_dRA[i] == 0.0 && cat.m_dDec[i] == 0.0 && cat.m_dMag[i] == 0.0 &&
                      cat.m_nCatalogueNo[i] == 0 && cat.m_strSpectrum[i].IsEmpty() && cat.m_strProperName[i].IsEmpty());
}

// "first ( second )" when the proper name has more than two characters, else the designation.
CString Joined(const CString& strFirst, const CString& strSecond, const CString& strProper,
               const CString& strDesignation)
{
    return strProper.GetLength() > 2 ? strFirst + " ( " + strSecond + " )" : strDesignation;
}

// The line of a star found by number or index: designation first, else its Henry Draper number.
CString NumberLine(const CStarCatalogue& cat, int i)
{
    const CString& des = cat.m_strDesignation[i];
    const CString& proper = cat.m_strProperName[i];
    CString line = Joined(des, proper, proper, des);
    if (line.IsEmpty())
        line.Format("HD %d", cat.m_nCatalogueNo[i]);
    return line;
}

struct Line {
    CString strText;
    DWORD dwId;
};

void SearchByName(const CStarCatalogue& cat, const CString& strKey, std::vector<Line>& lines)
{
    if (!strKey.IsEmpty()) {
        for (int i = 0; i < cat.m_nStars; ++i) {
            if (IsEmptyRecord(cat, i))
                continue;
            const CString& proper = cat.m_strProperName[i];
            const CString& des = cat.m_strDesignation[i];
            CString upper = proper;
            if (Matches(upper.MakeUpper(), strKey)) {
                lines.push_back({Joined(proper, des, proper, des), static_cast<DWORD>(i)});
                continue;
            }
            upper = des;
            if (Matches(upper.MakeUpper(), strKey))
                lines.push_back({Joined(des, proper, proper, des), static_cast<DWORD>(i)});
        }
    }
    // "M" and up to three digits: a Messier object.
    if (!strKey.IsEmpty() && strKey[0] == 'M') {
        const int n = ReadNumber(std::string_view(strKey.Str()).substr(1, 3));
        if (n >= 1 && n <= cat.m_nMessier) {
            CString text;
            text.Format("M%d", n);
            lines.push_back({text, static_cast<DWORD>(CStarSearchDlg::kMessierIdBase + n - 1)});
        }
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CStarSearchDlg, CDialog)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_SEARCH_GO, OnGo)
    ON_LBN_SELCHANGE(IDC_SEARCH_RESULTS, OnSelchangeResults)
    ON_BN_CLICKED(IDC_SEARCH_FIND, OnFind)
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CStarSearchDlg::CStarSearchDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    m_pBackground = new CBitmap;
    m_pBackground->LoadBitmap(kBackgroundBitmap);
    m_pBackground->SetBitmapDimension(kTileWidth, kTileHeight);
    m_brLabel.CreateSolidBrush(kLabelFace);
}

CStarSearchDlg::~CStarSearchDlg() { ReleaseBackground(); }

void CStarSearchDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SEARCH_RESULTS, m_listResults);
    DDX_Radio(pDX, IDC_SEARCH_BY_NAME, m_nSearchMode);
    DDX_Text(pDX, IDC_SEARCH_TEXT, m_strSearch);
    DDX_Control(pDX, IDC_SEARCH_GO, m_btnGo);
    DDX_Control(pDX, IDC_SEARCH_FIND, m_btnFind);
}

BOOL CStarSearchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDlgItem(IDC_SEARCH_FIND)->EnableWindow(FALSE);
    m_btnGo.SetShadeStyle(8, 8, 16, 32, RGB(255, 255, 0));
    m_btnFind.SetShadeStyle(8, 8, 16, 32, RGB(255, 255, 0));
    return TRUE;
}

void CStarSearchDlg::OnOK() { CDialog::OnOK(); }

void CStarSearchDlg::Search(const CStarCatalogue& cat, int nMode, const CString& strKey, CStringArray& astrResults,
                            CDWordArray& adwIds)
{
    astrResults.RemoveAll();
    adwIds.RemoveAll();
    CString key = strKey;
    key.MakeUpper();
    std::vector<Line> lines;
    if (nMode == kByName) {
        SearchByName(cat, key, lines);
    } else if (nMode == kByIndex) {
        const int i = ReadNumber(key.Str());
        if (i >= 0 && i < cat.m_nStars && !IsEmptyRecord(cat, i))
            lines.push_back({NumberLine(cat, i), static_cast<DWORD>(i)});
    } else if (nMode == kByCatalogueNo) {
        const int n = ReadNumber(key.Str());
        for (int i = 0; i < cat.m_nStars; ++i)
            if (cat.m_nCatalogueNo[i] == n && !IsEmptyRecord(cat, i))
                lines.push_back({NumberLine(cat, i), static_cast<DWORD>(i)});
    }
    // Byte order (char_traits compares as unsigned char): blanks before digits before upper case
    // before lower case; equal texts keep their order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.strText.Str() < b.strText.Str(); });
    for (const Line& line : lines) {
        astrResults.Add(line.strText);
        adwIds.Add(line.dwId);
    }
}

void CStarSearchDlg::OnGo()
{
    UpdateData(TRUE);
    Search(g_ProgramState.m_Catalogue, m_nSearchMode, m_strSearch, m_astrResults, m_adwResultIds);
    m_listResults.ResetContent();
    // Inserted at the end, not added: the list's sort style must not reorder the lines.
    for (INT_PTR i = 0; i < m_astrResults.GetSize(); ++i)
        m_listResults.InsertString(-1, m_astrResults[i]);
    GetDlgItem(IDC_SEARCH_FIND)->EnableWindow(FALSE);
}

void CStarSearchDlg::OnSelchangeResults()
{
    const int nSel = m_listResults.GetCurSel();
    if (nSel < 0 || nSel >= m_adwResultIds.GetSize())
        return;
    m_nResultId = static_cast<int>(m_adwResultIds[nSel]);
    GetDlgItem(IDC_SEARCH_FIND)->EnableWindow(TRUE);
}

void CStarSearchDlg::OnFind() { OnOK(); }

void CStarSearchDlg::OnDestroy()
{
    CDialog::OnDestroy();
    ReleaseBackground();
}

BOOL CStarSearchDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    if (!CTiledBitmap::TileBitmap(pDC, m_pBackground, client))
        return CDialog::OnEraseBkgnd(pDC);
    return TRUE;
}

HBRUSH CStarSearchDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    const HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    const UINT nID = pWnd != nullptr ? static_cast<UINT>(pWnd->GetDlgCtrlID()) : 0;
    if (std::find(std::begin(kWhiteLabels), std::end(kWhiteLabels), nID) == std::end(kWhiteLabels))
        return hbr;
    pDC->SetTextColor(RGB(255, 255, 255));
    pDC->SetBkColor(kLabelFace);
    return m_brLabel;
}

void CStarSearchDlg::ReleaseBackground()
{
    delete m_pBackground;
    m_pBackground = nullptr;
}
