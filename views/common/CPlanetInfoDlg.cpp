/*
 * Gathers everything about the selected body once, when the dialog opens, and afterwards only
 * paints what was gathered. OnInitDialog loads the picture, reads the position from g_SkyState,
 * looks up the fixed facts by body index and fills a two-column list. m_pPicture and
 * m_bPictureLoaded belong together: LoadPlanetImage sets them, OnPaint and ReleaseResources act on
 * the pointer only while the flag is 1. Both DestroyWindow and the destructor end in
 * ReleaseResources, whichever comes first.
 */
#include "views/common/CPlanetInfoDlg.h"

#include "astro/CProgramState.h"
#include "controls/CTiledBitmap.h"
#include "platform/core/CFile.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPaintDC.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/sys/DataPaths.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CommCtrl.h"

#include <vector>

namespace {

constexpr UINT kListId = 1080;
constexpr UINT kBackgroundBitmap = 139;

// The pictures lie without gaps, so each offset is the previous offset plus its size: 23846 +
// 21135 = 44981. The last one ends at 177793 + 21012 = 198805, which is kImageFileSize; a changed
// picture shifts every later offset and that constant.
struct BodyFacts {
    int body;
    int offset, size; // of the picture in "image.dat"
    const char* radius;
    const char* orbit;
    const char* rotation;
    const char* temperature;
    const char* gravity; // followed by the translated "Earth"
    // True where the radius text ends in a multiple and needs the translated "Earth" after it.
    bool radiusTimesEarth;
};

// Equatorial radii (not diameters) and the gravity of Uranus are the bodies' true values.
constexpr BodyFacts kFacts[] = {
    {0, 0, 23846, "695 700km = 109 x ", "-", "25d 9h 7min 13s", "5750K / 6000\u00b0C", "27.94 x ", true},
    {1, 23846, 21135, "1516 miles / 2440 km", "87d 23h 15m", "58d 15h 36m", "100K .. 700K / -173\u00b0C .. +427\u00b0C",
     "3.7 m/s\u00b2 / 0.38 x ", false},
    {2, 44981, 38738, "3760 miles / 6052 km", "224d 16h 49m", "243d 00h 26m", "735K / 462\u00b0C",
     "8.87 m/s\u00b2 / 0.904 x ", false},
    {4, 83719, 27236, "2106 miles / 3390 km", "686d 23h 31m", "  24h 37m 22s",
     "140K .. 300K / -133\u00b0C .. +27\u00b0C", "3.69 m/s\u00b2 / 0.376 x ", false},
    {5, 110955, 25965, "44 423 miles / 71 492 km", "11y 314d", "\t 9h 55m 30s", "165K / -108\u00b0C",
     "24,79 m/s\u00b2 / 2.527 x ", false},
    {6, 136920, 19901, "37 449 miles / 60 268 km", "29y 167d", "10h 47m", "134K / -139\u00b0C",
     "10.44 m/s\u00b2 / 1.064 x ", false},
    {7, 156821, 20972, "15 882 miles / 25 559 km", "84y 4d", "17h 14m", "76K / -197\u00b0C",
     "8.69 m/s\u00b2 / 0.886 x ", false},
    {8, 177793, 21012, "15 388 miles / 24 764 km", "164y 288d", "  16h 6m", "72K / -201\u00b0C",
     "11.15 m/s\u00b2 / 1.136 x ", false},
};

// Compares the stored body number, because the table skips 3 and positions therefore differ from
// indices: body 4 is the fourth entry. Null means the body has neither facts nor picture.
const BodyFacts* FindFacts(int body)
{
    for (const BodyFacts& f : kFacts)
        if (f.body == body)
            return &f;
    return nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CPlanetInfoDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPlanetInfoDlg::CPlanetInfoDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    m_pBkBitmap = new CBitmap;
    m_pBkBitmap->LoadBitmap(kBackgroundBitmap);
    m_pBkBitmap->SetBitmapDimension(10, 10);
}

CPlanetInfoDlg::~CPlanetInfoDlg() { ReleaseResources(); }

BOOL CPlanetInfoDlg::DestroyWindow()
{
    // Clears the picture flag before the window goes, so a paint arriving during destruction does
    // not use a released picture.
    ReleaseResources();
    return CWnd::DestroyWindow();
}

void CPlanetInfoDlg::ReleaseResources()
{
    // Cleared as they go, so a second call (destroy, then the destructor) frees nothing twice.
    delete m_pBkBitmap;
    m_pBkBitmap = nullptr;
    // Only a picture that Load reported as decoded is released.
    if (m_bPictureLoaded == 1)
        CMemoryPicture::Release(m_pPicture);
    m_pPicture = nullptr;
    m_bPictureLoaded = 0;
}

void CPlanetInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, kListId, m_list);
    DDX_Control(pDX, IDOK, m_btnOK);
}

BOOL CPlanetInfoDlg::OnInitDialog()
{
    // Must come first: the base call runs DoDataExchange, which attaches m_list and m_btnOK to
    // their controls, and the calls below need those windows.
    CDialog::OnInitDialog();
    m_bPictureLoaded = 0;
    const int i = g_ProgramState.m_nSelPlanet;
    LoadPlanetImage(i);
    m_btnOK.SetShadeStyle(8, 8, 16, 30, RGB(255, 64, 64));
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES);
    m_list.InsertColumn(0, LaGetStr("Description"), LVCFMT_CENTER, 110);
    m_list.InsertColumn(1, LaGetStr("Data"), LVCFMT_LEFT, 172);

    // Guards the g_SkyState arrays against a bad index. It is wider than the facts table: the
    // Earth passes here and gets its position rows, while its facts stay empty.
    const bool known = i >= 0 && i < kBodyCount;
    const CSkyState& sky = g_SkyState;
    CString name, alt, az, ra, dec, dist, radius;
    if (known) {
        double a = sky.m_dAzimuth[i];
        // Turns the azimuth by half a circle when north counts as zero: 200 becomes 380 and then
        // 20. Exactly 180 gives 360 and stays so, as the test is strict.
        if (g_ProgramState.m_nNorthZero == 1) {
            a += 180;
            if (a > 360)
                a -= 360;
        }
        name = sky.m_strBodyName[i];
        alt = m_engine.FormatAngle(sky.m_dAltitude[i], 1);
        az = m_engine.FormatAngle(a, 0);
        ra = m_engine.FormatAngle(sky.m_dRA[i], 2);
        dec = m_engine.FormatAngle(sky.m_dDec[i], 1);
        // The unit follows the number: a translation must never become part of a format.
        dist.Format("%0.5f", sky.m_dDistance[i]);
        dist += " " + LaGetStr("AU");
        radius.Format("%0.5f", sky.m_dRadius[i]);
        radius += " " + LaGetStr("AU");
    }
    CString facts[5];
    if (const BodyFacts* f = FindFacts(i)) {
        facts[0] = f->orbit;
        facts[1] = f->rotation;
        facts[2] = CString(f->radius) + (f->radiusTimesEarth ? LaGetStr("Earth") : CString());
        facts[3] = f->temperature;
        facts[4] = CString(f->gravity) + LaGetStr("Earth");
    }
    // Rows with two empty texts are spacers. The indices into facts must match the order in which
    // they were filled above.
    const CString rows[17][2] = {
        {"", ""},
        {LaGetStr(i == 0 ? "Star" : "Planet"), name},
        {"", ""},
        {LaGetStr("Altitude"), alt},
        {LaGetStr("Azimuth"), az},
        {"", ""},
        {LaGetStr("Right Ascension"), ra},
        {LaGetStr("Declination"), dec},
        {"", ""},
        {LaGetStr("Distance") + " " + LaGetStr("Earth"), dist},
        {LaGetStr("Distance") + " " + LaGetStr("Sun"), radius},
        {"", ""},
        {LaGetStr("Orbital period"), facts[0]},
        {LaGetStr("Rotation period"), facts[1]},
        {LaGetStr("Equatorial radius"), facts[2]},
        {LaGetStr("Temparature"), facts[3]},
        {LaGetStr("Gravity"), facts[4]},
    };
    for (const auto& row : rows) {
        // Inserting at the current count appends, which keeps the order of the array; the returned
        // index then addresses the second column of the same row.
        const int n = m_list.InsertItem(m_list.GetItemCount(), row[0]);
        m_list.SetItemText(n, 1, row[1]);
    }
    return TRUE;
}

void CPlanetInfoDlg::OnOK() { CDialog::OnOK(); }

void CPlanetInfoDlg::LoadPlanetImage(int i)
{
    // Each early return below leaves the flag at the 0 set by OnInitDialog, so a failure just
    // means no picture.
    const BodyFacts* f = FindFacts(i);
    if (f == nullptr)
        return;
    CFile file;
    CFileException error;
    if (!file.Open(GetProgramDataPath("image.dat"), CFile::modeRead | CFile::typeBinary, &error))
        return;
    // The size is checked before anything is allocated for the file.
    if (static_cast<long long>(file.GetLength()) != kImageFileSize)
        return;
    // The whole file is read although one slice is decoded. The exact size check above guarantees
    // that offset plus size of every table entry lies inside this buffer.
    std::vector<unsigned char> data(static_cast<size_t>(kImageFileSize));
    try {
        // A short read counts as a failure too, since the slice could be incomplete.
        if (file.Read(data.data(), static_cast<UINT>(data.size())) != data.size())
            return;
    } catch (CException* e) {
        e->Delete(); // a read error leaves the dialog without its picture
        return;
    }
    // Closes the file without throwing, which matters here because the try block has already
    // ended.
    file.Abort();
    if (CMemoryPicture::Load(data.data() + f->offset, f->size, &m_pPicture, &m_rcPicture) == 1)
        m_bPictureLoaded = 1;
}

BOOL CPlanetInfoDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    // If tiling fails, the base class erases instead, so the background does not stay unpainted.
    if (!CTiledBitmap::TileBitmap(pDC, m_pBkBitmap, client))
        return CDialog::OnEraseBkgnd(pDC);
    return TRUE;
}

void CPlanetInfoDlg::OnPaint()
{
    // Constructed even when there is no picture: it validates the update region, and without that
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (m_bPictureLoaded == 1)
        CMemoryPicture::Render(&dc, 5, 3, m_pPicture, m_rcPicture, 100.0);
}
