// The controls gallery: every control of the controls package in one dialog, to be looked at (it
// runs under Xvfb as well). Not installed.
//
//   controls_gallery [--seconds N]   closes itself after N seconds when given

#include "controls/CCreditsStatic.h"
#include "controls/CMemoryPicture.h"
#include "controls/COwnerDrawButton.h"
#include "controls/CShadedButton.h"
#include "controls/CTiledBkDialog.h"
#include "controls/CTrueColorToolBar.h"
#include "controls/listex/CListCtrlEx.h"
#include "controls/listex/ListExResources.h"
#include "platform/gdi/CClientDC.h"
#include "platform/gdi/CPaintDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DialogTemplate.h"
#include "res/ControlsResources.h"
#include "res/ProgramResources.h"
#include "res/ResourceIds.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Shows the controls in one modal dialog built in memory, without a resource file. InitInstance
// registers the bitmaps, resources and template, which must come before DoModal looks them up by
// number. GalleryTemplate places the controls by the ids below, DoDataExchange ties those ids to
// the dialog's members, and OnInitDialog then gives the members their styles, pictures and rows.
// An id changed in one of these places must match in the others.
constexpr UINT kGalleryTemplate = 9900;
constexpr UINT kTileBitmap = 9901;
// The shaded and pane buttons take eight ids in a row each, 2001 to 2008 and 2011 to 2018, so new
// ids must stay out of both ranges.
constexpr int kFirstShaded = 2001; // eight styles
constexpr int kFirstPane = 2011;   // the navigation pane's buttons
constexpr int kFlat = 2021, k3d = 2022, kCheck = 2023, kDisabled = 2024, kBitmap = 2025, kCopied = 2026;
constexpr int kStrips = 2030;
constexpr int kCredits = 1015;
constexpr int kPicture = 2031;
constexpr int kList = 2040;
constexpr int kListRows = 300;
constexpr UINT_PTR kCloseTimer = 77;

// The tile of the background: a 16 x 16 BMP with a faint diagonal weave.
std::vector<BYTE> TileBmp()
{
    constexpr int side = 16;
    // 54 bytes of headers (14 for the file, 40 for the picture), then the pixels. A BMP row must
    // fill a multiple of four bytes; 16 * 3 = 48 does, so no padding is written. Another side
    // length may need it.
    std::vector<BYTE> v(54 + side * side * 3);
    // Writes the number lowest byte first, as BMP requires: the file size 822 (0x336) becomes 36
    // 03 00 00.
    auto put32 = [&v](size_t at, DWORD x) {
        for (int i = 0; i < 4; ++i)
            v[at + i] = static_cast<BYTE>(x >> (8 * i));
    };
    v[0] = 'B';
    v[1] = 'M';
    put32(2, static_cast<DWORD>(v.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, side);
    put32(22, side);
    // One plane, 24 bits per pixel. The header fields not set stay zero, which also means no
    // compression.
    v[26] = 1;
    v[28] = 24;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Lines in both diagonal directions, 8 pixels apart. As 8 divides the side of 16, they
            // run on unbroken from one tile to the next. Adding 16 keeps the second sum positive:
            // 0 - 15 + 16 = 1.
            const bool weave = (x + y) % 8 == 0 || (x - y + 16) % 8 == 0;
            BYTE* p = &v[54 + (y * side + x) * 3];
            p[0] = weave ? 200 : 214; // blue
            p[1] = weave ? 196 : 208;
            p[2] = weave ? 190 : 200;
        }
    return v;
}

DIALOGTEMPLATE GalleryTemplate()
{
    // Positions and sizes are in dialog units, which scale with the template's font. Labels share
    // the id -1 because nothing looks them up.
    std::vector<DIALOGITEM> items;
    items.push_back(LText("Shaded push buttons, styles 1 to 8 (hover for the lighter face)", -1, 8, 30, 300, 9));
    for (int i = 0; i < 8; ++i) {
        static const char* names[] = {"Diagonal",  "Vertical", "Horizontal", "Bump",
                                      "Side bump", "Soft",     "Bar",        "Metal"};
        // Four buttons to a row: number 5 lands in column 1 of row 1, at x = 8 + 64 = 72 and y =
        // 42 + 20 = 62.
        items.push_back(PushButton(names[i], kFirstShaded + i, 8 + (i % 4) * 64, 42 + (i / 4) * 20, 60, 16));
    }
    items.push_back(LText("Style 8 as the panes use it", -1, 8, 86, 200, 9));
    const char* pane[] = {"<", ">", "<<", ">>", "Stop", "Faster", "Slower", "Now"};
    for (int i = 0; i < 8; ++i)
        items.push_back(PushButton(pane[i], kFirstPane + i, 8 + i * 32, 98, 30, 14));
    items.push_back(DefPushButton("OK", IDOK, 270, 98, 50, 14));
    items.push_back(LText("Owner-drawn base button", -1, 8, 120, 200, 9));
    items.push_back(PushButton("Flat", kFlat, 8, 132, 46, 16));
    items.push_back(PushButton("3-D look", k3d, 58, 132, 46, 16));
    items.push_back(AutoCheckBox("Check", kCheck, 108, 132, 46, 16));
    items.push_back(PushButton("Disabled", kDisabled, 158, 132, 46, 16));
    items.push_back(PushButton("Bitmap", kBitmap, 208, 132, 56, 16));
    items.push_back(PushButton("Copied", kCopied, 268, 132, 52, 16));
    items.push_back(LText("Toolbar images: hot, normal, disabled", -1, 8, 154, 200, 9));
    items.push_back(Control("", kStrips, "STATIC", SS_OWNERDRAW, 8, 166, 172, 60));
    items.push_back(Control("", kCredits, "STATIC", SS_BLACKFRAME, 186, 154, 136, 90));
    items.push_back(LText("Picture from memory (a JPEG)", -1, 8, 232, 170, 9));
    items.push_back(Control("", kPicture, "STATIC", SS_OWNERDRAW, 8, 244, 172, 46));
    items.push_back(
        LText("Extended list: click a header to sort, right-click it for the columns", -1, 330, 30, 240, 9));
    items.push_back(Control("", kList, "SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 330,
                            42, 240, 202));
    return DIALOGTEMPLATE{kGalleryTemplate,
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                          0,
                          0,
                          580,
                          300,
                          "Controls gallery",
                          8,
                          "MS Sans Serif",
                          items};
}

// Paints the toolbar's three image lists, one row each.
class CStripView : public CStatic {
public:
    // Not owned. OnPaint uses it without a check, so it must be set before the first paint;
    // OnInitDialog does so.
    CTrueColorToolBar* m_pBar = nullptr;
    afx_msg void OnPaint()
    {
        // Constructing the paint DC also marks the window as painted; without it WM_PAINT would
        // keep coming back.
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
        CImageList* lists[] = {&m_pBar->m_ilHot, &m_pBar->m_ilNormal, &m_pBar->m_ilDisabled};
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < lists[row]->GetImageCount(); ++i)
                lists[row]->Draw(&dc, i, CPoint(2 + i * 27, 2 + row * 28), ILD_TRANSPARENT);
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CStripView, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

// A planet-like disc as JPEG bytes, as the picture file holds its pictures.
std::vector<char> PlanetJpeg()
{
    QImage img(120, 56, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre lies up and to the left of the disc's centre (60, 28), so the disc
    // looks lit from that side.
    QRadialGradient g(QPointF(50, 20), 40);
    g.setColorAt(0, QColor(250, 220, 160));
    g.setColorAt(1, QColor(150, 90, 40));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(60, 28), 25, 25);
    p.setPen(QPen(QColor(210, 190, 150), 3));
    // Without clearing the brush, the ring's ellipse would be filled and would cover the middle of
    // the disc.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(60, 28), 50, 9);
    // The painter must let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 90);
    return {bytes.begin(), bytes.end()};
}

// Draws a picture loaded from memory at (5, 3), full size, as the Planet info dialog does.
class CPictureView : public CStatic {
public:
    // Owned here: OnInitDialog has it loaded together with m_size, and the destructor releases it.
    // While it is null, OnPaint shows just the black ground.
    IPicture* m_pPicture = nullptr;
    CRect m_size;
    ~CPictureView() override { CMemoryPicture::Release(m_pPicture); }
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(0, 0, 0));
        if (m_pPicture != nullptr)
            CMemoryPicture::Render(&dc, 5, 3, m_pPicture, m_size, 100);
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPictureView, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

class CGalleryDlg : public CTiledBkDialog {
public:
    CGalleryDlg() : CTiledBkDialog(kGalleryTemplate, nullptr) {}
    // Must be set before DoModal, because OnInitDialog reads it to start the timer. Zero or less
    // leaves the dialog open until the user closes it.
    int m_nSeconds = 0;

    CShadedButton m_shaded[8];
    CShadedButton m_pane[8];
    CShadedButton m_ok;
    COwnerDrawButton m_flat, m_3d, m_check, m_disabled, m_bitmap, m_copied;
    CStripView m_strips;
    CPictureView m_picture;
    CCreditsStatic m_credits;
    CTrueColorToolBar m_toolbar;
    CListCtrlEx m_list;
    std::vector<std::vector<std::string>> m_rows; // the list's texts by item data, for sorting

protected:
    // A few hundred stars: name, magnitude and type; the item data is the row's number.
    void FillList()
    {
        static const char* kTypes[] = {"Main sequence", "Giant", "Supergiant", "White dwarf", "Variable"};
        m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
        m_list.InsertColumn(0, "Star", LVCFMT_LEFT, 110);
        m_list.InsertColumn(1, "Mag", LVCFMT_RIGHT, 50);
        m_list.InsertColumn(2, "Type", LVCFMT_LEFT, 110);
        m_list.InsertColumn(3, "HR", LVCFMT_RIGHT, 50);
        for (int i = 0; i < kListRows; ++i) {
            char name[32], mag[16], hr[16];
            // 37 and 300 have no common factor, so the 300 names are all different but out of
            // order: row 1 is Star 037, row 9 is Star 033.
            std::snprintf(name, sizeof(name), "Star %03d", (i * 37) % kListRows);
            // Runs from -1.00 to 5.99; row 14 gives 742 % 700 = 42, so -0.58. The negative values
            // show that the sort is by number.
            std::snprintf(mag, sizeof(mag), "%.2f", ((i * 53) % 700) / 100.0 - 1.0);
            std::snprintf(hr, sizeof(hr), "%d", 1000 + (i * 97) % 8000);
            m_rows.push_back({name, mag, kTypes[i % 5], hr});
            m_list.InsertItem(i, name);
            m_list.SetItemText(i, 1, mag);
            m_list.SetItemText(i, 2, kTypes[i % 5]);
            m_list.SetItemText(i, 3, hr);
            // The same number indexes m_rows. Sorting moves the list's items but not m_rows, so
            // the item data still finds the right texts afterwards.
            m_list.SetItemData(i, static_cast<DWORD_PTR>(i));
        }
        m_list.SetColumnHideable(2, true);
        m_list.SetColumnHideable(3, true);
        m_list.SetSortArrows(TRUE, 1);
        m_list.ShadeSortColumn(TRUE, 0);
        m_list.SortItems(&CGalleryDlg::CompareRows, reinterpret_cast<DWORD_PTR>(this));
    }

    // The list passes the two items' data, not their positions. As a static function has no
    // object, the dialog comes in through the sort parameter.
    static int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM self)
    {
        auto* dlg = reinterpret_cast<CGalleryDlg*>(self);
        const int sort = dlg->m_list.m_nSortColumn;
        // The sort column counts from 1 and its sign gives the direction: 3 and -3 both mean
        // column 2, the latter descending. It must not be 0, which would give the index -1.
        const int column = sort > 0 ? sort - 1 : -sort - 1;
        const char* ta = dlg->m_rows[static_cast<size_t>(a)][static_cast<size_t>(column)].c_str();
        const char* tb = dlg->m_rows[static_cast<size_t>(b)][static_cast<size_t>(column)].c_str();
        const bool numeric = column == 1 || column == 3;
        // Compared rather than subtracted, since a difference such as 0.42 would become 0 as an
        // int. As text, "-0.58" would sort before "-1.00".
        const int r = numeric ? (std::atof(ta) < std::atof(tb)   ? -1
                                 : std::atof(ta) > std::atof(tb) ? 1
                                                                 : 0)
                              : std::strcmp(ta, tb);
        return sort < 0 ? -r : r;
    }

    afx_msg void OnColumnClick(NMHDR*, LRESULT* pResult)
    {
        // Does not choose the column itself: CompareRows reads the list's m_nSortColumn, which
        // must already hold the new one.
        m_list.SortItems(&CGalleryDlg::CompareRows, reinterpret_cast<DWORD_PTR>(this));
        *pResult = 0;
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        CTiledBkDialog::DoDataExchange(pDX);
        for (int i = 0; i < 8; ++i) {
            DDX_Control(pDX, kFirstShaded + i, m_shaded[i]);
            DDX_Control(pDX, kFirstPane + i, m_pane[i]);
        }
        DDX_Control(pDX, IDOK, m_ok);
        DDX_Control(pDX, kFlat, m_flat);
        DDX_Control(pDX, k3d, m_3d);
        DDX_Control(pDX, kCheck, m_check);
        DDX_Control(pDX, kDisabled, m_disabled);
        DDX_Control(pDX, kBitmap, m_bitmap);
        DDX_Control(pDX, kCopied, m_copied);
        DDX_Control(pDX, kStrips, m_strips);
        DDX_Control(pDX, kCredits, m_credits);
        DDX_Control(pDX, kPicture, m_picture);
        DDX_Control(pDX, kList, m_list);
    }

    BOOL OnInitDialog() override
    {
        LoadTile(kTileBitmap);
        // The credits control has no window yet, so only settings that need none belong before the
        // base call.
        m_credits.SetStarSpeed(25);
        m_credits.SetScrollStep(4);
        for (const char* line :
             {"Kovra Planetarium 1.0", "", "Sky and stars", "Astronomy", "Pictures", "Music", "Thank you"})
            m_credits.AddLine(line);
        // Runs DoDataExchange, which attaches the members to their windows. Calls that need a
        // window, such as EnableWindow, must come after it.
        CTiledBkDialog::OnInitDialog();

        struct Tint {
            BYTE coloring;
            COLORREF tint;
        };
        // A COLORREF holds blue, green, red from the high byte down: 0x00FFFF is yellow, 0xFF0000
        // blue and 0x0000FF red.
        const Tint tints[] = {{30, 0x404040}, {30, 0x808080}, {32, 0x00FFFF}, {30, 0xFF0000},
                              {20, 0x0000FF}, {23, 0x0000FF}, {15, 0x0000FF}, {30, 0x4040FF}};
        for (int i = 0; i < 8; ++i) {
            // Styles count from 1, so button i shows style i + 1.
            m_shaded[i].SetShadeStyle(i + 1, 8, 16, tints[i].coloring, tints[i].tint);
            m_pane[i].SetShadeStyle(8, 8, 16, 32, 0x00FFFF);
        }
        m_ok.SetShadeStyle(8, 8, 16, 30, 0x404040);
        m_3d.SetFlatLook(FALSE);
        m_disabled.EnableWindow(FALSE);
        m_check.SetCheckState(1);
        m_copied.SetTransparent();

        // A 16 x 16 picture on magenta for the bitmap button.
        CClientDC screen(nullptr);
        CBitmap pic;
        // Made to match the screen, not the memory DC: a new memory DC holds a monochrome bitmap,
        // and a match for that would have no colours.
        pic.CreateCompatibleBitmap(&screen, 16, 16);
        CDC mem;
        mem.CreateCompatibleDC(&screen);
        CBitmap* old = mem.SelectObject(&pic);
        mem.FillSolidRect(0, 0, 16, 16, RGB(255, 0, 255));
        CBrush sun;
        sun.CreateSolidBrush(RGB(255, 200, 0));
        CBrush* oldBrush = mem.SelectObject(&sun);
        mem.Ellipse(2, 2, 14, 14);
        // The old brush and bitmap go back first, so that neither new object is still selected
        // when it is destroyed or handed on.
        mem.SelectObject(oldBrush);
        mem.SelectObject(old);
        // Detach gives up the handle; otherwise pic would delete the bitmap at the end of this
        // method while the button still needs it.
        m_bitmap.SetStateBitmaps(static_cast<HBITMAP>(pic.Detach()), RGB(255, 0, 255));

        if (m_toolbar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS) &&
            m_toolbar.LoadToolBar(IDR_MAINFRAME)) {
            m_toolbar.LoadTrueColorImages(IDB_TOOLBAR_TRUECOLOR, RGB(255, 0, 255));
            m_toolbar.GetToolBarCtrl().EnableButton(32771, FALSE);
            CRect rc;
            GetClientRect(&rc);
            m_toolbar.MoveWindow(0, 0, rc.Width(), 34);
        }
        // Set even if the toolbar could not be created, because the view's OnPaint needs the
        // pointer.
        m_strips.m_pBar = &m_toolbar;
        const std::vector<char> jpeg = PlanetJpeg();
        CMemoryPicture::Load(jpeg.data(), static_cast<int>(jpeg.size()), &m_picture.m_pPicture, &m_picture.m_size);
        FillList();
        // With no callback given, the timer arrives as WM_TIMER in OnTimer; 5 seconds are passed
        // as 5000 ms.
        if (m_nSeconds > 0)
            SetTimer(kCloseTimer, static_cast<UINT>(m_nSeconds) * 1000, nullptr);
        return TRUE;
    }

    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        // Timers with another id are passed on, so that the base class can run its own.
        if (nIDEvent == kCloseTimer)
            EndDialog(IDOK);
        else
            CTiledBkDialog::OnTimer(nIDEvent);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGalleryDlg, CTiledBkDialog)
    ON_WM_TIMER()
    ON_NOTIFY(LVN_COLUMNCLICK, kList, OnColumnClick)
END_MESSAGE_MAP()

class CGalleryApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        // Static, so the bytes stay valid after this method for whoever holds the registered
        // pointer.
        static const std::vector<BYTE> tile = TileBmp();
        RegisterBitmapResource(kTileBitmap, tile.data(), tile.size());
        KpRegisterProgramResources();
        KpRegisterControlsResources();
        KpRegisterListExResources();
        AfxRegisterDialogTemplate(GalleryTemplate());
        CGalleryDlg dlg;
        // Stops one short of the end, so a last "--seconds" without a number is ignored. Text that
        // is not a number counts as 0, which sets no timer.
        for (size_t i = 0; i + 1 < m_arguments.size(); ++i)
            if (std::string(m_arguments[i]) == "--seconds")
                dlg.m_nSeconds = std::atoi(m_arguments[i + 1]);
        dlg.DoModal();
        // The dialog has already closed, so FALSE ends the program without entering the message
        // loop.
        return FALSE;
    }
};

// Must be a global: its constructor runs before main and makes it the application object that
// AfxWinMain starts.
CGalleryApp theApp;

} // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
