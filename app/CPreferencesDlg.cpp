/*
 * Loads the stored display settings into members, shows them as radio buttons and check boxes, and
 * writes them back when the save button is clicked. Two tables pair each settings key with a
 * member pointer, so loading and saving are plain loops over rows. The click handlers first pull
 * the controls into the members through ReadControls, so choices not yet saved survive when the
 * members are pushed back to the screen. Only OnSave changes the store.
 */
#include "app/CPreferencesDlg.h"

#include "platform/gdi/CDC.h"
#include "platform/sys/CProfileBatch.h"
#include "platform/sys/CProfileStore.h"
#include "platform/ui/CDataExchange.h"
#include "res/ResourceIds.h"

namespace {

constexpr char kSection[] = "Preferences";
constexpr COLORREF kFace = RGB(170, 170, 255);

// A stored value and the member that shows it; a null member stands for "CHECK", always 1.
struct ValueRow {
    const char* pszName;
    int CPreferencesDlg::*pMember;
};

using D = CPreferencesDlg;
// Every row here needs a member, because the load loop dereferences the pointer without a null
// check.
constexpr ValueRow kReadOrder[] = {
    {"EW", &D::m_nEastWest},
    {"NS", &D::m_nNorthSouth},
    {"PLANETMODE", &D::m_nPlanetMode},
    {"SHOWCONST", &D::m_bShowConst},
    {"STARSVISIBLE", &D::m_nStarsVisible},
    {"NOSTARS", &D::m_bNoStars},
    {"EQUGRID", &D::m_bEquGrid},
    {"EQUGRIDA", &D::m_bEquGridAnim},
    {"AZIGRID", &D::m_bAziGrid},
    {"AZIGRIDA", &D::m_bAziGridAnim},
    {"ECLIPTIC", &D::m_bEcliptic},
    {"ECLIA", &D::m_bEclipticAnim},
    {"PLAYMUSIC", &D::m_bNoMusic},
    {"STARCOLOR", &D::m_nStarColor},
    {"OLDKEYNAV", &D::m_bOldKeyNav},
    {"GEONS", &D::m_nGeoSouth},
};
constexpr ValueRow kWriteOrder[] = {
    {"EW", &D::m_nEastWest},
    {"NS", &D::m_nNorthSouth},
    {"PLANETMODE", &D::m_nPlanetMode},
    {"SHOWCONST", &D::m_bShowConst},
    {"STARSVISIBLE", &D::m_nStarsVisible},
    {"NOSTARS", &D::m_bNoStars},
    {"STARCOLOR", &D::m_nStarColor},
    {"EQUGRID", &D::m_bEquGrid},
    {"EQUGRIDA", &D::m_bEquGridAnim},
    {"AZIGRID", &D::m_bAziGrid},
    {"AZIGRIDA", &D::m_bAziGridAnim},
    {"ECLIPTIC", &D::m_bEcliptic},
    {"ECLIA", &D::m_bEclipticAnim},
    {"CHECK", nullptr},
    {"PLAYMUSIC", &D::m_bNoMusic},
    {"OLDKEYNAV", &D::m_bOldKeyNav},
    {"GEONS", &D::m_nGeoSouth},
};
// The members of the radio groups, whose unchosen state (-1) is never written.
constexpr int CPreferencesDlg::*kRadioMembers[] = {&D::m_nEastWest,   &D::m_nPlanetMode, &D::m_nStarsVisible,
                                                   &D::m_nNorthSouth, &D::m_nStarColor,  &D::m_nGeoSouth};

} // namespace

BEGIN_MESSAGE_MAP(CPreferencesDlg, CDialog)
    ON_BN_CLICKED(IDC_PREF_SAVE, OnSave)
    ON_BN_CLICKED(IDC_PREF_EQU_GRID_ANIM, OnEquGridAnim)
    ON_BN_CLICKED(IDC_PREF_AZI_GRID_ANIM, OnAziGridAnim)
    ON_BN_CLICKED(IDC_PREF_ECLIPTIC_ANIM, OnEclipticAnim)
    ON_BN_CLICKED(IDC_PREF_ECLIPTIC, OnShowEcliptic)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CPreferencesDlg::CPreferencesDlg(CWnd* pParent) : CDialog(IDD, pParent) { m_brBackground.CreateSolidBrush(kFace); }

CPreferencesDlg::~CPreferencesDlg() = default;

void CPreferencesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnHiddenOk);
    DDX_Radio(pDX, IDC_PREF_EAST_LEFT, m_nEastWest);
    DDX_Radio(pDX, IDC_PREF_PLANETS_BIG, m_nPlanetMode);
    DDX_Check(pDX, IDC_PREF_SHOW_CONST, m_bShowConst);
    DDX_Radio(pDX, IDC_PREF_STARS_VISIBLE, m_nStarsVisible);
    DDX_Check(pDX, IDC_PREF_NO_STARS, m_bNoStars);
    DDX_Radio(pDX, IDC_PREF_NORTH_180, m_nNorthSouth);
    DDX_Radio(pDX, IDC_PREF_STARS_WHITE, m_nStarColor);
    DDX_Check(pDX, IDC_PREF_EQU_GRID, m_bEquGrid);
    DDX_Check(pDX, IDC_PREF_AZI_GRID, m_bAziGrid);
    DDX_Check(pDX, IDC_PREF_EQU_GRID_ANIM, m_bEquGridAnim);
    DDX_Check(pDX, IDC_PREF_AZI_GRID_ANIM, m_bAziGridAnim);
    DDX_Check(pDX, IDC_PREF_OLD_KEY_NAV, m_bOldKeyNav);
    DDX_Check(pDX, IDC_PREF_ECLIPTIC_ANIM, m_bEclipticAnim);
    DDX_Check(pDX, IDC_PREF_ECLIPTIC, m_bEcliptic);
    DDX_Check(pDX, IDC_PREF_NO_MUSIC, m_bNoMusic);
    DDX_Radio(pDX, IDC_PREF_GEO_NORTH, m_nGeoSouth);
    DDX_Control(pDX, IDC_PREF_SAVE, m_btnOk);
}

BOOL CPreferencesDlg::OnInitDialog()
{
    // The base call runs the first data exchange, which attaches m_btnOk to its control; the shade
    // style can only be set after that. The members still hold their defaults then, so the stored
    // values need the second exchange below.
    CDialog::OnInitDialog();
    m_btnOk.SetShadeStyle(8, 8, 16, 23, RGB(255, 0, 0));
    CProfileStore& store = AfxGetProfileStore();
    // A key missing from the store reads as 0: the first button of a radio group, or an empty
    // check box.
    for (const ValueRow& row : kReadOrder)
        this->*row.pMember = static_cast<int>(store.GetProfileInt(kSection, row.pszName, 0));
    // Slot i belongs to entry i of kRadioMembers, and ReadControls relies on the same pairing, so
    // kRadioGroups must match the length of that table.
    for (int i = 0; i < kRadioGroups; ++i)
        m_anStoredRadio[static_cast<size_t>(i)] = this->*kRadioMembers[i];
    UpdateData(FALSE);
    return TRUE;
}

void CPreferencesDlg::OnOK() {}

void CPreferencesDlg::ReadControls()
{
    UpdateData(TRUE);
    // A stored 9 in a group with fewer buttons selects none and reads back as -1; the saved 9 is
    // then put back, so saving leaves the setting unchanged.
    for (int i = 0; i < kRadioGroups; ++i)
        if (this->*kRadioMembers[i] == -1)
            this->*kRadioMembers[i] = m_anStoredRadio[static_cast<size_t>(i)];
}

void CPreferencesDlg::OnSave()
{
    ReadControls();
    CProfileStore& store = AfxGetProfileStore();
    {
        // One change of the settings file for all of them, never a wait for each.
        const CProfileBatch batch(store);
        for (const ValueRow& row : kWriteOrder)
            store.WriteProfileInt(kSection, row.pszName, row.pMember != nullptr ? this->*row.pMember : 1);
    }
    // The base version is named explicitly because this class's own OnOK is empty and would leave
    // the dialog open.
    CDialog::OnOK();
}

// bMain refers to a member that ReadControls overwrites, so it is set only afterwards. With the
// grid box empty and its animation box just ticked, m_bEquGrid is read as 0, becomes 1, and the
// final exchange ticks the grid box. Unticking the animation box leaves the main box alone.
void CPreferencesDlg::CoupleAnimationBox(UINT nAnimId, int& bMain)
{
    ReadControls();
    if (IsDlgButtonChecked(nAnimId))
        bMain = 1;
    UpdateData(FALSE);
}

void CPreferencesDlg::OnEquGridAnim() { CoupleAnimationBox(IDC_PREF_EQU_GRID_ANIM, m_bEquGrid); }
void CPreferencesDlg::OnAziGridAnim() { CoupleAnimationBox(IDC_PREF_AZI_GRID_ANIM, m_bAziGrid); }
void CPreferencesDlg::OnEclipticAnim() { CoupleAnimationBox(IDC_PREF_ECLIPTIC_ANIM, m_bEcliptic); }

void CPreferencesDlg::OnShowEcliptic() {}

// The base result is dropped in favour of the member brush, which lives as long as the dialog. The
// text background uses the same colour as that brush, so labels blend into the face.
HBRUSH CPreferencesDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetBkColor(kFace);
    pDC->SetTextColor(RGB(0, 0, 0));
    return m_brBackground;
}
