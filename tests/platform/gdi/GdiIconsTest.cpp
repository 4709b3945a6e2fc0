/*
 * Tests the icon calls of the GDI layer: loading by resource number, drawing plain, scaled, as a
 * mask and disabled, and taking an icon apart to build another. The fixture registers one small
 * PNG under a fixed number before each test. A test then loads it, draws it on a memory canvas
 * filled with a known ground colour, and judges the result by single pixels and by the box of
 * pixels that no longer show the ground. An icon from LoadIconResource belongs to the test and is
 * destroyed there, while LoadIcon hands out a shared one.
 */
#include "GdiTestSupport.h"

#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiIcons.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Must differ from the icon's red and green and from the mask's black and white, since ChangedBox
// finds drawn pixels only by their colour.
constexpr COLORREF kGround = RGB(0, 0, 128);

// A 16 x 16 icon: transparent, with an opaque red 8 x 8 square at (4, 4) and a green pixel at (5, 6).
QByteArray MakeIconPng()
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(0);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            img.setPixel(x, y, 0xFFFF0000u);
    // Breaks the symmetry of the square: an icon drawn mirrored or with x and y swapped would show
    // red at (5, 6).
    img.setPixel(5, 6, 0xFF00FF00u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

class GdiIconsTest : public ::testing::Test {
protected:
    static constexpr UINT kIconId = 9101;
    void SetUp() override
    {
        // Encoded once and kept for the rest of the run, so the pointer handed over stays valid
        // from one test to the next.
        static const QByteArray png = MakeIconPng();
        RegisterIconResource(kIconId, png.constData(), static_cast<size_t>(png.size()));
    }
};

} // namespace

TEST_F(GdiIconsTest, LoadIconGivesOneSharedRealHandle)
{
    HICON a = LoadIcon(nullptr, MAKEINTRESOURCE(kIconId));
    ASSERT_NE(a, nullptr);
    // MAKEINTRESOURCE packs the number into a pointer, so a loader that merely handed it back
    // would pass the null check above.
    EXPECT_NE(reinterpret_cast<UINT_PTR>(a), kIconId);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(kIconId)), a);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(9199)), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, "named"), nullptr);
    EXPECT_TRUE(DestroyIcon(a)); // a shared icon stays
    CMemoryCanvas canvas(40, 40, kGround);
    EXPECT_TRUE(DrawIconEx(canvas.DC().GetSafeHdc(), 0, 0, a, 0, 0, 0, nullptr, DI_NORMAL));

    // Unlike the shared icon, this handle is gone after one DestroyIcon, and the second call on it
    // returns FALSE.
    HICON own = LoadIconResource(kIconId, 0, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, a);
    EXPECT_TRUE(DestroyIcon(own));
    EXPECT_FALSE(DestroyIcon(own));
    EXPECT_FALSE(DestroyIcon(nullptr));
}

TEST_F(GdiIconsTest, DrawingBlendsByTheMaskAndScales)
{
    HICON icon = LoadIconResource(kIconId, 0, 0);
    ASSERT_NE(icon, nullptr);
    CMemoryCanvas canvas(80, 80, kGround);
    ASSERT_TRUE(DrawIconEx(canvas.DC().GetSafeHdc(), 10, 20, icon, 0, 0, 0, nullptr, DI_NORMAL));
    // Width and height 0 stand for the icon's own 16 pixels. The square from 4 to 12 moves by (10,
    // 20) to 14..22 and 24..32, right and bottom edges exclusive; the green pixel moves from (5,
    // 6) to (15, 26).
    EXPECT_EQ(canvas.ChangedBox(kGround), CRect(14, 24, 22, 32)); // transparent pixels left the ground
    EXPECT_EQ(canvas.At(15, 26), RGB(0, 255, 0));

    // DrawIcon draws at the default size of 32: the 16-pixel icon doubles.
    canvas.DC().FillSolidRect(0, 0, 80, 80, kGround);
    ASSERT_TRUE(canvas.DC().DrawIcon(0, 0, icon));
    EXPECT_EQ(canvas.ChangedBox(kGround), CRect(8, 8, 24, 24));

    // DI_MASK alone: the mask, white where transparent.
    canvas.DC().FillSolidRect(0, 0, 80, 80, kGround);
    ASSERT_TRUE(DrawIconEx(canvas.DC().GetSafeHdc(), 0, 0, icon, 0, 0, 0, nullptr, DI_MASK));
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 0, 0));
    EXPECT_FALSE(DrawIcon(canvas.DC().GetSafeHdc(), 0, 0, nullptr));
    DestroyIcon(icon);
}

TEST_F(GdiIconsTest, DrawStateNormalAndDisabled)
{
    HICON icon = LoadIconResource(kIconId, 0, 0);
    CMemoryCanvas canvas(40, 40, kGround);
    ASSERT_TRUE(canvas.DC().DrawState(CPoint(2, 2), CSize(16, 16), icon, DST_ICON | DSS_NORMAL, nullptr));
    EXPECT_EQ(canvas.At(2 + 4, 2 + 4), RGB(255, 0, 0));
    // The square from 4 to 12, moved by the corner (2, 2).
    EXPECT_EQ(canvas.ChangedBox(kGround), CRect(6, 6, 14, 14));

    // Disabled: the opaque shape embossed, highlight one pixel right and down, shadow in place.
    canvas.DC().FillSolidRect(0, 0, 40, 40, kGround);
    ASSERT_TRUE(canvas.DC().DrawState(CPoint(2, 2), CSize(16, 16), icon, DST_ICON | DSS_DISABLED, nullptr));
    EXPECT_EQ(canvas.At(6, 6), GetSysColor(COLOR_BTNSHADOW));
    // The shadow covers 6 to 14 and the highlight 7 to 15, so (14, 14) is reached by the highlight
    // alone; where the two overlap, the shadow is on top.
    EXPECT_EQ(canvas.At(14, 14), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(canvas.At(7, 8), GetSysColor(COLOR_BTNSHADOW)); // the green pixel is no longer seen
    EXPECT_EQ(canvas.ChangedBox(kGround), CRect(6, 6, 15, 15));

    // Cut to the size given.
    canvas.DC().FillSolidRect(0, 0, 40, 40, kGround);
    canvas.DC().DrawState(CPoint(0, 0), CSize(6, 6), icon, DST_ICON, nullptr);
    // Only columns and rows 4 and 5 of the square lie within 6 x 6. An icon scaled to that size
    // would have begun nearer the corner, at 4 * 6 / 16 = 1.5.
    EXPECT_EQ(canvas.ChangedBox(kGround), CRect(4, 4, 6, 6));
    EXPECT_FALSE(canvas.DC().DrawState(CPoint(0, 0), CSize(6, 6), icon, DST_BITMAP, nullptr));
    DestroyIcon(icon);
}

TEST_F(GdiIconsTest, IconInfoRoundTripsThroughCreateIconIndirect)
{
    HICON icon = LoadIconResource(kIconId, 0, 0);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 8u); // an icon's hot spot is its centre: callers take twice it as the size
    EXPECT_EQ(info.yHotspot, 8u);
    BITMAP bm{};
    ASSERT_NE(GetObject(info.hbmColor, sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmWidth, 16);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc.GetSafeHdc(), info.hbmMask);
        EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
        EXPECT_EQ(dc.GetPixel(4, 4), RGB(0, 0, 0));
        SelectObject(dc.GetSafeHdc(), info.hbmColor);
        EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 0));
        EXPECT_EQ(dc.GetPixel(5, 6), RGB(0, 255, 0));
        // Grey the colour bitmap as a disabled button does, then make an icon of it.
        dc.SetPixel(5, 6, RGB(150, 150, 150));
        // Takes the colour bitmap out of the context, so that it is free for CreateIconIndirect
        // and can be deleted at the end.
        SelectObject(dc.GetSafeHdc(), old);
    }
    HICON grey = CreateIconIndirect(&info);
    ASSERT_NE(grey, nullptr);
    CMemoryCanvas canvas(20, 20, kGround);
    DrawIconEx(canvas.DC().GetSafeHdc(), 0, 0, grey, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(canvas.At(5, 6), RGB(150, 150, 150));
    EXPECT_EQ(canvas.At(4, 4), RGB(255, 0, 0));
    // Black in the colour bitmap but white in the mask, so the ground must show through: the new
    // icon took its mask along with its colours.
    EXPECT_EQ(canvas.At(0, 0), kGround);
    // GetIconInfo gives the caller two bitmaps of its own, to be deleted apart from both icons.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyIcon(grey);
    DestroyIcon(icon);

    ICONINFO none{};
    EXPECT_FALSE(GetIconInfo(nullptr, &none));
    EXPECT_EQ(CreateIconIndirect(&none), nullptr);
}
