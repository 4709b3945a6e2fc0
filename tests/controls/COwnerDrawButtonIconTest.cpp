/*
 * Checks how an owner-drawn button shows an icon at rest, hot and disabled, and how icons and
 * bitmaps displace each other. The fixture registers a PNG made in memory as an icon resource and
 * binds the button to a real child window. Paint then calls DrawItem with a hand-filled item on a
 * memory canvas, whose pixels the tests read. The icon must be registered before SetStateIcons
 * asks for it by number.
 */
#include "controls/COwnerDrawButton.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiIcons.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

namespace {

constexpr UINT kIcon = 9501;

class CIconButton : public COwnerDrawButton {
public:
    void SetHover(BOOL bHover) { m_bHover = bHover; }
};

// A 16 x 16 icon: transparent border, red inside, one black pixel at (8, 8).
const QByteArray& IconPng()
{
    // Built once and static, so the bytes handed to RegisterIconResource stay in place for the
    // whole run.
    static const QByteArray png = [] {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                img.setPixel(x, y, qRgba(255, 0, 0, 255));
        img.setPixel(8, 8, qRgba(0, 0, 0, 255));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        return bytes;
    }();
    return png;
}

struct Canvas {
    CDC dc;
    CBitmap bmp;
    CBitmap* pOld = nullptr;
    Canvas()
    {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(80, 30, 1, 32, nullptr);
        pOld = dc.SelectObject(&bmp);
    }
    // The bitmap is destroyed before the DC, so it has to be deselected first.
    ~Canvas() { dc.SelectObject(pOld); }
};

class COwnerDrawButtonIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterIconResource(kIcon, IconPng().constData(), static_cast<size_t>(IconPng().size()));
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
        CWnd raw;
        ASSERT_TRUE(
            raw.CreateEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &host, 10));
        ASSERT_TRUE(b.SubclassWindow(raw.Detach()));
    }
    void TearDown() override { host.DestroyWindow(); }

    void Paint(Canvas& c, UINT state)
    {
        // The item rectangle is 80 x 30, the same size as the control and the canvas.
        DRAWITEMSTRUCT dis{ODT_BUTTON,         10, 0, ODA_DRAWENTIRE, state, b.m_hWnd, c.dc.GetSafeHdc(),
                           RECT{0, 0, 80, 30}, 0};
        b.DrawItem(&dis);
    }

    CWnd host;
    CIconButton b;
};

} // namespace

TEST_F(COwnerDrawButtonIconTest, GreyCopyShowsAtRestAndTheIconWhenHot)
{
    ASSERT_EQ(b.SetStateIcons(static_cast<int>(kIcon), ODB_GRAY_ICON), ODB_SUCCESS);
    // 16 x 16 centred in 80 x 30: at (32, 7).
    Canvas rest, hot, disabled;
    Paint(rest, 0);
    const COLORREF grey = rest.dc.GetPixel(32 + 5, 7 + 5);
    EXPECT_EQ(GetRValue(grey), GetGValue(grey));
    EXPECT_EQ(GetRValue(grey), 76);                           // 0.299 * 255
    EXPECT_EQ(rest.dc.GetPixel(32 + 8, 7 + 8), RGB(0, 0, 0)); // black stays black
    // Offset (1, 1) lies in the icon's transparent border, so the button's face must show there.
    EXPECT_EQ(rest.dc.GetPixel(32 + 1, 7 + 1), ::GetSysColor(COLOR_BTNFACE));
    b.SetHover(TRUE);
    Paint(hot, 0);
    EXPECT_EQ(hot.dc.GetPixel(32 + 5, 7 + 5), RGB(255, 0, 0));
    b.SetHover(FALSE);
    Paint(disabled, ODS_DISABLED);
    EXPECT_NE(disabled.dc.GetPixel(32 + 5, 7 + 5), RGB(255, 0, 0));
}

TEST_F(COwnerDrawButtonIconTest, IconsAndBitmapsReplaceEachOther)
{
    ASSERT_EQ(b.SetStateIcons(static_cast<int>(kIcon)), ODB_SUCCESS);
    CBitmap bmp;
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    ASSERT_TRUE(bmp.CreateBitmap(4, 4, 1, 32, nullptr));
    // Detach keeps bmp's destructor from deleting the handle that the button now draws from.
    ASSERT_EQ(b.SetStateBitmaps(static_cast<HBITMAP>(bmp.Detach()), RGB(255, 0, 255)), ODB_SUCCESS);
    Canvas c;
    Paint(c, 0);
    // The 4 x 4 bitmap is centred at (38, 13), so (37, 12) would be red only if the icon were
    // still drawn.
    EXPECT_NE(c.dc.GetPixel(32 + 5, 7 + 5), RGB(255, 0, 0)); // the icon is gone
    EXPECT_EQ(b.SetStateIcons(9599), ODB_SUCCESS);           // an unknown icon: no images
    Canvas none;
    Paint(none, 0);
    // The point (40, 15) is inside the area of both earlier images, so the plain face shows that
    // neither is left.
    EXPECT_EQ(none.dc.GetPixel(40, 15), ::GetSysColor(COLOR_BTNFACE));
}
