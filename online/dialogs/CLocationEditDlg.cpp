/*
 * Edits a table of places held in parallel arrays, one entry per slot, while the controls show
 * only the selected slot. A control's value goes into the arrays when it loses the focus and again
 * on saving; selecting another row reloads the controls from the arrays. Longitude and latitude
 * are kept as unsigned text with the hemisphere in an array of its own, and the sign comes back
 * only when the slots are written. Saving checks every slot first, then writes them all in one
 * batch. FillFromSkyState has to run before the dialog opens, since OnInitDialog builds the list
 * from the arrays.
 */
#include "online/dialogs/CLocationEditDlg.h"

#include "astro/CSkyState.h"
#include "online/dialogs/DlsCountries.h"
#include "platform/gdi/CDC.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/sys/CProfileBatch.h"
#include "platform/sys/CProfileStore.h"
#include "platform/ui/CDataExchange.h"
#include "res/ResourceIds.h"

#include <charconv>
#include <cmath>

BEGIN_MESSAGE_MAP(CLocationEditDlg, CDialog)
    ON_LBN_SELCHANGE(IDC_LOC_LIST, OnSelchangeLocationList)
    ON_EN_KILLFOCUS(IDC_LOC_NAME, OnKillfocusName)
    ON_EN_KILLFOCUS(IDC_LOC_LONGITUDE, OnKillfocusLongitude)
    ON_EN_KILLFOCUS(IDC_LOC_LATITUDE, OnKillfocusLatitude)
    ON_EN_KILLFOCUS(IDC_LOC_TIMEZONE, OnKillfocusTimeZone)
    ON_LBN_KILLFOCUS(IDC_LOC_EASTWEST, OnKillfocusEastWest)
    ON_LBN_KILLFOCUS(IDC_LOC_NORTHSOUTH, OnKillfocusNorthSouth)
    ON_LBN_KILLFOCUS(IDC_LOC_DLS_LIST, OnKillfocusDlsList)
    ON_LBN_SELCHANGE(IDC_LOC_DLS_LIST, OnSelchangeDlsList)
    ON_LBN_SELCHANGE(IDC_LOC_ONLINE_LIST, OnSelchangeOnlineList)
    ON_BN_CLICKED(IDC_LOC_SAVE_AND_EXIT, OnSaveAndExit)
    ON_BN_CLICKED(IDC_LOC_DOWNLOAD, OnDownload)
    ON_BN_CLICKED(IDC_LOC_CHANGE_LOGIN, OnChangeLogin)
    ON_BN_CLICKED(IDC_LOC_EDITOR_MANUAL, OnLocationManual)
    ON_BN_CLICKED(IDC_LOC_SIGN_UP, OnSignUp)
    ON_BN_CLICKED(IDC_LOC_EDIT_ONLINE, OnEditLocations)
    ON_BN_CLICKED(IDC_LOC_SEARCH_MANUAL, OnSearchManual)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

constexpr char kSection[] = "Locations";

struct Range {
    double dMin;
    double dMax;
};
// Longitude and latitude are magnitudes, the half being chosen in its own list, so a typed "-10"
// is refused there; only the time zone carries a sign.
constexpr Range kLongitudeRange{0.0, 180.0};
constexpr Range kLatitudeRange{0.0, 90.0};
constexpr Range kTimeZoneRange{-12.0, 14.0};

// A number typed in a field: blanks around it and one leading "+" allowed, nothing else.
bool ParseNumber(const CString& strText, Range range, double& dValue)
{
    std::string_view text = strText.View();
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus sign, so the plus is taken off here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), dValue);
    // The whole text must be used up, so "12abc" and "12,5" fail. A NaN fails as well, since
    // comparisons with it are false. When only the range check fails, dValue has already been
    // overwritten.
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && dValue >= range.dMin &&
           dValue <= range.dMax;
}

CString Format(const char* pszFormat, double dValue)
{
    CString text;
    text.Format(pszFormat, dValue);
    return text;
}

// A time zone as the field shows it and the settings keep it: one decimal where that is exact,
// else every digit it needs, so quarter-hour zones such as 5.75 keep their value.
CString TimeZoneText(double dTimeZone)
{
    // 5.5 gives 55, a whole number, and is written "5.5"; 5.75 gives 57.5 and takes the path
    // below, which writes "5.75".
    const double dTenths = dTimeZone * 10.0;
    if (dTenths == std::floor(dTenths))
        return Format("%0.1f", dTimeZone);
    // The shortest form of a double fits well within 32 characters. std::to_chars adds no
    // terminating zero, so the end is taken from result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), dTimeZone);
    return CString(std::string(buffer, result.ptr).c_str());
}

// The table's numbers as the fields show them: no sign, the half in its own list.
CString Unsigned(double dValue)
{
    // -74.006 becomes "74.00600"; the caller records the sign separately.
    CString text = Format("%0.5f", dValue);
    text.Remove('-');
    return text;
}

} // namespace

CLocationEditDlg::CLocationEditDlg(CWnd* pParent) : CDialog(IDD_LOCATION_EDIT, pParent)
{
    m_brLabel.CreateSolidBrush(RGB(0x60, 0x60, 0xFF));
    m_brWhite.CreateSolidBrush(RGB(255, 255, 255));
    m_brBlack.CreateSolidBrush(RGB(0, 0, 0));
}

CLocationEditDlg::~CLocationEditDlg() = default;

// Appends to the arrays without emptying them, so it may run only once for a dialog object; a
// second call would double the slots.
void CLocationEditDlg::FillFromSkyState(const CSkyState& sky)
{
    for (int i = 0; i < kLocationSlots; ++i) {
        m_astrLocName.Add(sky.m_strLocName[i]);
        m_astrLongitude.Add(Unsigned(sky.m_dLocLongitude[i]));
        // These numbers are rows of the two lists. A longitude of 0 or more gives row 1, "West",
        // so west counts as positive here; a latitude of 0 or more gives row 0, "North".
        m_awEastWest.Add(sky.m_dLocLongitude[i] >= 0.0 ? 1 : 0);
        m_astrLatitude.Add(Unsigned(sky.m_dLocLatitude[i]));
        m_awNorthSouth.Add(sky.m_dLocLatitude[i] >= 0.0 ? 0 : 1);
        m_astrTimeZone.Add(TimeZoneText(sky.m_dLocTimeZone[i]));
        m_awLocDlsId.Add(static_cast<WORD>(sky.m_nLocDlsId[i]));
    }
}

void CLocationEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOC_ONLINE_LIST, m_lbOnline);
    DDX_Control(pDX, IDC_LOC_DLS_LIST, m_lbDlsCountry);
    DDX_Control(pDX, IDC_LOC_EASTWEST, m_lbEastWest);
    DDX_Control(pDX, IDC_LOC_LIST, m_lbLocation);
    DDX_Control(pDX, IDC_LOC_NORTHSOUTH, m_lbNorthSouth);
    DDX_Text(pDX, IDC_LOC_LATITUDE, m_strLatitude);
    DDX_Text(pDX, IDC_LOC_NAME, m_strName);
    // A length check follows the exchange of its own field, because a failed check sends the user
    // back to the control exchanged last.
    DDV_MaxChars(pDX, m_strName, kMaxName);
    DDX_Text(pDX, IDC_LOC_LONGITUDE, m_strLongitude);
    DDX_Text(pDX, IDC_LOC_TIMEZONE, m_strTimeZone);
    DDV_MaxChars(pDX, m_strTimeZone, kMaxTimeZone);
    DDX_Text(pDX, IDC_LOC_STATUS, m_strStatus);
    DDX_Text(pDX, IDC_LOC_ONLINE_DLS, m_strOnlineDls);
    DDX_Text(pDX, IDC_LOC_ONLINE_LONGITUDE, m_strOnlineLongitude);
    DDX_Text(pDX, IDC_LOC_ONLINE_LATITUDE, m_strOnlineLatitude);
    DDX_Control(pDX, IDC_LOC_SAVE_AND_EXIT, m_btnSaveAndExit);
    DDX_Control(pDX, IDC_LOC_EDITOR_MANUAL, m_btnEditorManual);
    DDX_Control(pDX, IDC_LOC_SIGN_UP, m_btnSignUp);
    DDX_Control(pDX, IDC_LOC_EDIT_ONLINE, m_btnEditLocations);
    DDX_Control(pDX, IDC_LOC_DOWNLOAD, m_btnDownload);
    DDX_Control(pDX, IDC_LOC_CHANGE_LOGIN, m_btnChangeLogin);
    DDX_Control(pDX, IDC_LOC_SEARCH_MANUAL, m_btnSearchManual);
    DDX_Text(pDX, IDC_LOC_ONLINE_TIMEZONE, m_strOnlineTimeZone);
}

BOOL CLocationEditDlg::OnInitDialog()
{
    // Names from the downloaded list can be longer than the field takes; cut them here so that
    // no later exchange fails on a text the user never typed.
    for (INT_PTR i = 0; i < m_astrLocName.GetSize(); ++i)
        if (m_astrLocName[i].GetLength() > kMaxName)
            m_astrLocName[i] = m_astrLocName[i].Left(kMaxName);

    // The base call runs the first data exchange, which ties the list and button members to their
    // controls; they cannot be used before it.
    CDialog::OnInitDialog();
    struct Shade {
        CShadedButton* pButton;
        BYTE nColoring;
        COLORREF crTint;
    };
    const Shade shades[] = {
        {&m_btnSaveAndExit, 23, RGB(255, 0, 0)},    {&m_btnEditorManual, 15, RGB(255, 255, 0)},
        {&m_btnSignUp, 15, RGB(255, 0, 0)},         {&m_btnEditLocations, 15, RGB(255, 255, 0)},
        {&m_btnDownload, 15, RGB(255, 0, 0)},       {&m_btnChangeLogin, 15, RGB(255, 0, 0)},
        {&m_btnSearchManual, 15, RGB(255, 255, 0)},
    };
    for (const Shade& shade : shades)
        shade.pButton->SetShadeStyle(8, 8, 16, shade.nColoring, shade.crTint);

    m_lbEastWest.AddString(LaGetStr("East"));
    m_lbEastWest.AddString(LaGetStr("West"));
    m_lbNorthSouth.AddString(LaGetStr("North"));
    m_lbNorthSouth.AddString(LaGetStr("South"));
    // No row is selected yet: OnSelchangeLocationList searches the country ids, which are filled
    // in only below.
    FillLocationList(-1);
    // Both arrays and the list box grow in step, so a row of the list is also the index of its id
    // in m_awDlsId. The list has to keep this order.
    for (const DlsCountry& country : kDlsCountries) {
        m_astrDlsCountry.Add(country.pszName);
        m_awDlsId.Add(country.wId);
        m_lbDlsCountry.AddString(country.pszName);
    }
    if (m_lbLocation.GetCount() > 0) {
        m_lbLocation.SetCurSel(0);
        // Setting the selection from code sends no change notification, so the handler is called
        // directly to fill the fields.
        OnSelchangeLocationList();
    }
    FillOnlineList();
    return TRUE;
}

// Gives -1 when no row is selected or the row lies outside the arrays; any other result is a valid
// index into m_astrLocName and the arrays filled alongside it.
int CLocationEditDlg::SelectedSlot() const
{
    const int s = m_lbLocation.GetCurSel();
    return s >= 0 && s < m_astrLocName.GetSize() ? s : -1;
}

// Emptying the list also drops its selection, so a caller that wants to keep one passes the row;
// -1 leaves none selected.
void CLocationEditDlg::FillLocationList(int nSelect)
{
    m_lbLocation.ResetContent();
    for (INT_PTR i = 0; i < m_astrLocName.GetSize(); ++i)
        m_lbLocation.AddString(m_astrLocName[i]);
    if (nSelect >= 0)
        m_lbLocation.SetCurSel(nSelect);
}

void CLocationEditDlg::OnSelchangeLocationList()
{
    const int s = SelectedSlot();
    if (s < 0)
        return;
    m_strName = m_astrLocName[s];
    m_strLongitude = m_astrLongitude[s];
    m_strLatitude = m_astrLatitude[s];
    m_lbEastWest.SetCurSel(m_awEastWest[s]);
    m_lbNorthSouth.SetCurSel(m_awNorthSouth[s]);
    // A slot whose id is not in the country table shows row 0, and takes over that row's id when
    // the fields are next stored.
    int nRow = 0;
    for (INT_PTR i = 0; i < m_awDlsId.GetSize(); ++i)
        if (m_awDlsId[i] == m_awLocDlsId[s]) {
            nRow = static_cast<int>(i);
            break;
        }
    m_lbDlsCountry.SetCurSel(nRow);
    m_strTimeZone = m_astrTimeZone[s];
    // Copies the text members into the controls, replacing whatever was typed there; the list rows
    // were set directly above.
    UpdateData(FALSE);
}

// The text goes to the slot selected at this moment, so the focus must leave the field before the
// selection moves. The list shows the names, which is why it is rebuilt with the same row
// selected.
void CLocationEditDlg::OnKillfocusName()
{
    UpdateData(TRUE);
    const int s = SelectedSlot();
    if (s < 0)
        return;
    m_astrLocName[s] = m_strName;
    FillLocationList(s);
}

// Keeps the text as typed, without checking it, so an unfinished number does not stop the user
// from moving on; FindInvalidSlot judges it on saving.
void CLocationEditDlg::OnKillfocusLongitude()
{
    UpdateData(TRUE);
    if (const int s = SelectedSlot(); s >= 0)
        m_astrLongitude[s] = m_strLongitude;
}

void CLocationEditDlg::OnKillfocusLatitude()
{
    UpdateData(TRUE);
    if (const int s = SelectedSlot(); s >= 0)
        m_astrLatitude[s] = m_strLatitude;
}

void CLocationEditDlg::OnKillfocusTimeZone()
{
    UpdateData(TRUE);
    if (const int s = SelectedSlot(); s >= 0)
        m_astrTimeZone[s] = m_strTimeZone;
}

void CLocationEditDlg::OnKillfocusEastWest()
{
    UpdateData(TRUE);
    const int s = SelectedSlot();
    const int nRow = m_lbEastWest.GetCurSel();
    // The row is stored as it stands: 0 for East and 1 for West, the same numbers FillFromSkyState
    // uses. With no row selected the old value stays.
    if (s >= 0 && nRow >= 0)
        m_awEastWest[s] = static_cast<WORD>(nRow);
}

void CLocationEditDlg::OnKillfocusNorthSouth()
{
    UpdateData(TRUE);
    const int s = SelectedSlot();
    const int nRow = m_lbNorthSouth.GetCurSel();
    if (s >= 0 && nRow >= 0)
        m_awNorthSouth[s] = static_cast<WORD>(nRow);
}

void CLocationEditDlg::OnKillfocusDlsList()
{
    UpdateData(TRUE);
    const int s = SelectedSlot();
    const int nRow = m_lbDlsCountry.GetCurSel();
    // The row is translated into the country's id, because the slot and the settings keep ids, not
    // rows.
    if (s >= 0 && nRow >= 0 && nRow < m_awDlsId.GetSize())
        m_awLocDlsId[s] = m_awDlsId[nRow];
}

// Moving through the rows changes nothing in the slot; the choice is taken when the list loses the
// focus or on saving.
void CLocationEditDlg::OnSelchangeDlsList() {}

// Does the work of all the focus handlers at once, for a save that starts while a control still
// has the focus. Call UpdateData(TRUE) first: the texts come from the members, whereas the list
// rows are read from the controls.
void CLocationEditDlg::StoreFields()
{
    const int s = SelectedSlot();
    if (s < 0)
        return;
    m_astrLocName[s] = m_strName;
    m_astrLongitude[s] = m_strLongitude;
    m_astrLatitude[s] = m_strLatitude;
    m_astrTimeZone[s] = m_strTimeZone;
    if (const int n = m_lbEastWest.GetCurSel(); n >= 0)
        m_awEastWest[s] = static_cast<WORD>(n);
    if (const int n = m_lbNorthSouth.GetCurSel(); n >= 0)
        m_awNorthSouth[s] = static_cast<WORD>(n);
    if (const int n = m_lbDlsCountry.GetCurSel(); n >= 0 && n < m_awDlsId.GetSize())
        m_awLocDlsId[s] = m_awDlsId[n];
}

// Returns the first slot with an unusable number, or -1 when all are fine. An empty number field
// counts as unusable, so every slot needs all three; names are not checked. The parsed value
// itself is dropped.
int CLocationEditDlg::FindInvalidSlot() const
{
    for (INT_PTR i = 0; i < m_astrLocName.GetSize(); ++i) {
        double dValue = 0.0;
        if (!ParseNumber(m_astrLongitude[i], kLongitudeRange, dValue) ||
            !ParseNumber(m_astrLatitude[i], kLatitudeRange, dValue) ||
            !ParseNumber(m_astrTimeZone[i], kTimeZoneRange, dValue))
            return static_cast<int>(i);
    }
    return -1;
}

void CLocationEditDlg::OnOK()
{
    // The field being edited counts too, and nothing is written while any slot is unusable.
    if (!UpdateData(TRUE))
        return;
    StoreFields();
    // Selecting the bad slot reloads the fields from the arrays. StoreFields therefore has to come
    // first, so that the user sees the refused text again and not an older one.
    if (const int nBad = FindInvalidSlot(); nBad >= 0) {
        m_lbLocation.SetCurSel(nBad);
        OnSelchangeLocationList();
        MessageBox(LaGetStr("Please enter a longitude from 0 to 180, a latitude from 0 to 90 and a time zone "
                            "from -12 to +14."));
        return;
    }
    CProfileStore& store = AfxGetProfileStore();
    {
        // One change of the settings file for every slot, never a wait for each value.
        const CProfileBatch batch(store);
        for (INT_PTR i = 0; i < m_astrLocName.GetSize(); ++i) {
            CString strEntry;
            const auto write = [&](const char* pszFormat, const CString& strValue) {
                strEntry.Format(pszFormat, static_cast<int>(i));
                store.WriteProfileString(kSection, strEntry, strValue);
            };
            double dLongitude = 0.0;
            double dLatitude = 0.0;
            double dTimeZone = 0.0;
            // FindInvalidSlot has already accepted these texts with the same ranges, so the
            // results need no test here.
            ParseNumber(m_astrLongitude[i], kLongitudeRange, dLongitude);
            ParseNumber(m_astrLatitude[i], kLatitudeRange, dLatitude);
            ParseNumber(m_astrTimeZone[i], kTimeZoneRange, dTimeZone);
            write("location%d", m_astrLocName[i]);
            // East is the negative half, so "13.4" with East selected is written as "-13.4000". A
            // plain zero gets no minus sign. Four decimals are kept: "13.40456" is written as
            // 13.4046.
            write("longitude%d", (m_awEastWest[i] == 0 && dLongitude != 0.0 ? "-" : "") + Format("%0.4f", dLongitude));
            // Here the second row, South, is the negative half: "33.9" South becomes "-33.9000".
            write("latitude%d", (m_awNorthSouth[i] == 1 && dLatitude != 0.0 ? "-" : "") + Format("%0.4f", dLatitude));
            // Written from the parsed number and not from the typed text, so "+5.50" is stored as
            // "5.5".
            write("timezone%d", TimeZoneText(dTimeZone));
            strEntry.Format("DLSID%d", static_cast<int>(i));
            store.WriteProfileInt(kSection, strEntry, m_awLocDlsId[i]);
        }
        store.WriteProfileInt(kSection, "datasaved", 1);
    }
    EndDialog(IDOK);
}

// Shares the path of OnOK, so the dialog stays open here too when a slot is refused.
void CLocationEditDlg::OnSaveAndExit() { OnOK(); }

// Finds the control's id in one of three colour groups; whatever is in none of them gets white
// text on black. The returned brush paints the control's background while SetBkColor covers only
// the area behind the text, so the two must have the same colour. The brushes are members because
// their handles are still used after this call returns.
HBRUSH CLocationEditDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT /*nCtlColor*/)
{
    struct Group {
        std::initializer_list<int> ids;
        COLORREF crText;
        COLORREF crBack;
        CBrush* pBrush;
    };
    const Group groups[] = {
        {{IDC_LOC_LABEL_NUMBER, IDC_LOC_LABEL_NAME, IDC_LOC_LABEL_LONGITUDE, IDC_LOC_LABEL_LATITUDE,
          IDC_LOC_LABEL_TIMEZONE, IDC_LOC_LABEL_HOURS, IDC_LOC_LABEL_DLS},
         RGB(255, 255, 255),
         RGB(0x60, 0x60, 0xFF),
         &m_brLabel},
        {{IDC_LOC_LIST, IDC_LOC_LONGITUDE, IDC_LOC_EASTWEST, IDC_LOC_LATITUDE, IDC_LOC_NORTHSOUTH, IDC_LOC_TIMEZONE,
          IDC_LOC_NAME, IDC_LOC_DLS_LIST, IDC_LOC_ONLINE_LIST},
         RGB(0, 0, 255),
         RGB(255, 255, 255),
         &m_brWhite},
        {{IDC_LOC_ONLINE_LONGITUDE, IDC_LOC_ONLINE_TIMEZONE, IDC_LOC_ONLINE_LATITUDE, IDC_LOC_ONLINE_DLS},
         RGB(255, 0, 0),
         RGB(0, 0, 0),
         &m_brBlack},
    };
    // The dialog itself and a missing window get id 0, which is meant to match no group and so
    // leads to the default colours.
    const int nID = pWnd != nullptr && pWnd != this ? pWnd->GetDlgCtrlID() : 0;
    for (const Group& group : groups)
        for (const int id : group.ids)
            if (id == nID) {
                pDC->SetTextColor(group.crText);
                pDC->SetBkColor(group.crBack);
                return *group.pBrush;
            }
    pDC->SetTextColor(RGB(255, 255, 255));
    pDC->SetBkColor(RGB(0, 0, 0));
    return m_brBlack;
}
