// Text at the screen's device ratio: every window kind shows a text r times as high and as wide as
// the drawing layer draws it at a ratio of 1, within a pixel or two, and drawn at the screen's
// resolution rather than in enlarged pixels. Run at ratio 1 with the other tests, and at 1.5 and 2
// (offscreen, and on an X server through scaled-paint-test.sh, at 1.25 too).

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPaintDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CStatusBar.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/QtBridge.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kWord = "Preferences";

// The box of the dark pixels of black text (drawn smoothed by some faces), inset from the image's
// edge by the frames some kinds draw around their text (a tooltip's is in the text colour).
QRect InkBox(const QImage& image, int inset = 0)
{
    QRect box;
    for (int y = inset; y < image.height() - inset; ++y)
        for (int x = inset; x < image.width() - inset; ++x)
            if (qMax(qRed(image.pixel(x, y)), qMax(qGreen(image.pixel(x, y)), qBlue(image.pixel(x, y)))) < 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The word as the drawing layer draws it with the font given on a bitmap, at a ratio of 1.
QRect LayerInk(HFONT hFont)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(300, 60, 1, 32, nullptr);
    CBitmap* pOld = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 300, 60, RGB(255, 255, 255));
    HGDIOBJ hOldFont = ::SelectObject(dc.GetSafeHdc(), hFont);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(10, 10, kWord, static_cast<int>(std::strlen(kWord)));
    ::SelectObject(dc.GetSafeHdc(), hOldFont);
    QImage image(300, 60, QImage::Format_RGB32);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 300; ++x)
            image.setPixel(x, y, dc.GetPixel(x, y) == 0 ? 0xFF000000u : 0xFFFFFFFFu);
    dc.SelectObject(pOld);
    return InkBox(image);
}

// The word as the toolkit draws it with the font given, at a ratio of 1.
QRect ToolkitInk(const QFont& font)
{
    QImage image(300, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(10, 40, QString::fromLatin1(kWord));
    }
    return InkBox(image);
}

// A window that paints the word itself, as the charts and the credits do.
class CWordWnd : public CWnd {
public:
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(255, 255, 255));
        CFont* pOld = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(10, 10, kWord, static_cast<int>(std::strlen(kWord)));
        dc.SelectObject(pOld);
    }
    // An owner-drawn button's face and caption, as the shaded buttons draw theirs.
    afx_msg void OnDrawItem(int, LPDRAWITEMSTRUCT pItem)
    {
        CDC* pDC = CDC::FromHandle(pItem->hDC);
        CRect rc(pItem->rcItem);
        pDC->FillSolidRect(&rc, RGB(255, 255, 255));
        CFont* pOld = pDC->SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->SetBkMode(TRANSPARENT);
        pDC->DrawText(kWord, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        pDC->SelectObject(pOld);
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CWordWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

// A window that marks every other pixel of its top row and left column, for CPixelGrid.
class CGridWnd : public CWnd {
public:
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(255, 255, 255));
        for (int x = 0; x < rc.Width(); x += 2)
            dc.SetPixelV(x, 0, RGB(0, 0, 0));
        for (int y = 0; y < rc.Height(); y += 2)
            dc.SetPixelV(0, y, RGB(0, 0, 0));
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGridWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

// Where a window's pixels show enlarged, the window pixel that each device column and row shows,
// read from a CGridWnd as shown (lines keep their enlarged pixels): at a ratio of 1.5 one pixel
// takes one or two device pixels each way, as the toolkit rounds.
struct CPixelGrid {
    std::vector<int> column, row;

    explicit CPixelGrid(const QImage& shown)
    {
        const auto ink = [&](int x, int y) { return qRed(shown.pixel(x, y)) < 100; };
        for (int x = 0, n = 0; x < shown.width(); ++x)
            column.push_back(n += x > 0 && ink(x, 0) != ink(x - 1, 0) ? 1 : 0);
        for (int y = 0, n = 0; y < shown.height(); ++y)
            row.push_back(n += y > 0 && ink(0, y) != ink(0, y - 1) ? 1 : 0);
    }
};

// Whether text shows at the screen's resolution: some window pixel's device pixels in the letters
// are part ink, part not (an enlarged pixel fills them all alike).
bool FinerThanEnlarged(const QImage& image, const CPixelGrid& grid)
{
    const int w = std::min<int>(image.width(), grid.column.size());
    const int h = std::min<int>(image.height(), grid.row.size());
    if (w == 0 || h == 0)
        return false;
    // Per window pixel: 1 ink seen, 2 blank seen.
    std::vector<int> seen(static_cast<size_t>(grid.row[h - 1] + 1) * (grid.column[w - 1] + 1), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = image.pixel(x, y);
            int& cell = seen[static_cast<size_t>(grid.row[y]) * (grid.column[w - 1] + 1) + grid.column[x]];
            cell |= qMax(qRed(c), qMax(qGreen(c), qBlue(c))) < 100 ? 1 : 2;
            if (cell == 3)
                return true;
        }
    return false;
}

class ScaledTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 420, 300), nullptr, 0));
        ratio = AfxGetWidget(&host)->devicePixelRatio();
        guiFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        expected = LayerInk(guiFont);
        ASSERT_FALSE(expected.isEmpty());
    }
    void TearDown() override
    {
        host.DestroyWindow();
        menu.DestroyMenu();
    }

    // A child of the host of the class given, showing the word in the program's font.
    QWidget* Child(CWnd& child, const char* cls, DWORD dwStyle, int nID)
    {
        EXPECT_TRUE(child.CreateEx(0, cls, kWord, WS_CHILD | WS_VISIBLE | dwStyle, CRect(10, 60, 210, 90), &host,
                                   static_cast<UINT>(nID)));
        child.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(guiFont), TRUE);
        return AfxGetWidget(&child);
    }

    // The word shown by a widget, in device pixels, against the layer's at a ratio of 1.
    void ExpectScaled(const char* kind, QWidget* widget, const QRect& atOne, int inset = 0)
    {
        SCOPED_TRACE(kind);
        ASSERT_NE(widget, nullptr);
        const QImage shown = widget->grab().toImage();
        const QRect ink = InkBox(shown, inset);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR(ink.height(), ratio * atOne.height(), 2.0) << "letters of the wrong size";
        EXPECT_NEAR(ink.width(), ratio * atOne.width(), std::max(2.0, 0.05 * ratio * atOne.width()))
            << "letters not spaced as at a ratio of 1";
        if (ratio != 1.0) {
            EXPECT_TRUE(FinerThanEnlarged(shown, Grid())) << "letters of enlarged pixels";
        }
    }

    // The pixel grid of windows as big as the host, once the host shows.
    const CPixelGrid& Grid()
    {
        if (!grid) {
            CGridWnd gridWnd;
            EXPECT_TRUE(gridWnd.CreateEx(0, nullptr, "grid", WS_POPUP, CRect(0, 0, 440, 320), nullptr, 0));
            gridWnd.ShowWindow(SW_SHOW);
            grid.emplace(AfxGetWidget(&gridWnd)->grab().toImage());
            gridWnd.DestroyWindow();
            // One cell for each of its pixels, or every letter would look fine.
            EXPECT_EQ(grid->column.empty() ? 0 : grid->column.back() + 1, 440);
            EXPECT_EQ(grid->row.empty() ? 0 : grid->row.back() + 1, 320);
        }
        return *grid;
    }

    CWordWnd host;
    CMenu menu;
    HFONT guiFont = nullptr;
    double ratio = 1.0;
    QRect expected;
    std::optional<CPixelGrid> grid;
};

} // namespace

TEST_F(ScaledTextTest, MenuBarAndMenusShowTheirTextAtTheScreensRatio)
{
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 100, kWord);
    ASSERT_TRUE(menu.CreateMenu());
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), kWord);
    ASSERT_TRUE(host.SetMenu(&menu));
    host.ShowWindow(SW_SHOW);
    auto* bar = AfxGetWidget(&host)->window()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ExpectScaled("menu bar", bar, expected);

    QMenu* sub = bar->actions().value(0)->menu();
    ASSERT_NE(sub, nullptr);
    sub->popup(AfxGetWidget(&host)->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sub->isVisible() && !sub->actions().isEmpty(); }));
    ExpectScaled("menu", sub, expected);
    sub->hide();
}

TEST_F(ScaledTextTest, StatusBarStaticsAndPushButtonsShowTheirTextAtTheScreensRatio)
{
    CStatusBar status;
    ASSERT_TRUE(status.Create(&host));
    const UINT panes[] = {ID_SEPARATOR};
    ASSERT_TRUE(status.SetIndicators(panes, 1));
    status.SetPaneText(0, kWord);
    status.MoveWindow(0, 200, 420, 24);
    CWnd label, button;
    QWidget* labelWidget = Child(label, "STATIC", SS_LEFT, 1);
    QWidget* buttonWidget = Child(button, "BUTTON", BS_PUSHBUTTON, 2);
    buttonWidget->move(10, 100);
    host.ShowWindow(SW_SHOW);
    ExpectScaled("status bar", AfxGetWidget(&status), expected);
    ExpectScaled("static", labelWidget, expected);
    ExpectScaled("push button", buttonWidget, expected);
}

TEST_F(ScaledTextTest, TooltipsShowTheirTextAtTheScreensRatio)
{
    host.ShowWindow(SW_SHOW);
    QToolTip::showText(AfxGetWidget(&host)->mapToGlobal(QPoint(20, 20)), QString::fromLatin1(kWord),
                       AfxGetWidget(&host));
    QWidget* tip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                tip = w;
        return tip != nullptr;
    }));
    // The tooltip's frame is drawn in its text colour: a few pixels in are its letters only.
    ExpectScaled("tooltip", tip, ToolkitInk(tip->font()), static_cast<int>(3 * ratio));
    QToolTip::hideText();
}

TEST_F(ScaledTextTest, TextTheProgramDrawsShowsAtTheScreensResolution)
{
    CWordWnd painted;
    ASSERT_TRUE(painted.CreateEx(0, nullptr, "painted", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 50), &host, 1));
    CWnd owner;
    ASSERT_TRUE(
        owner.CreateEx(0, "BUTTON", kWord, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 60, 210, 90), &host, 2));
    CWnd header;
    ASSERT_TRUE(header.CreateEx(0, "SysHeader32", nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 100, 210, 124), &host, 3));
    char text[32];
    std::strcpy(text, kWord);
    HDITEM item{HDI_TEXT | HDI_WIDTH, 200, text, nullptr, 0, HDF_LEFT, 0, 0, 0};
    header.SendMessage(HDM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    header.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(guiFont), TRUE);
    host.ShowWindow(SW_SHOW);
    ExpectScaled("painted window", AfxGetWidget(&painted), expected);
    ExpectScaled("owner-drawn button", AfxGetWidget(&owner), expected);
    ExpectScaled("header", AfxGetWidget(&header), expected, static_cast<int>(2 * ratio));
}
