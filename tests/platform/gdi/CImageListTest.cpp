/*
 * Exercises image lists and the bridge to Qt by drawing onto memory canvases and reading single
 * pixels back. A strip is cut into masked images, which are drawn normally, blended and then
 * converted to a QImage. The other tests check the Qt font made from a font object and the drawing
 * of a QImage with alpha in its normal and disabled looks.
 */
#include "GdiTestSupport.h"

#include "platform/gdi/CImageList.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiQtBridge.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);

} // namespace

TEST(CImageListTest, MaskedAddCutsTheStripAndDrawsTransparently)
{
    // A 217 x 30 strip on magenta gives nine 24 x 24 images; image 1 has a red pixel at (2, 3).
    CMemoryCanvas strip(217, 30, kMagenta);
    // Image 1 starts at x = 24 in the strip, so its pixel (2, 3) is strip pixel (26, 3).
    strip.DC().SetPixel(24 + 2, 3, RGB(255, 0, 0));
    CImageList list;
    ASSERT_TRUE(list.Create(24, 24, ILC_COLOR24 | ILC_MASK, 1, 1));
    CClientDC screen(nullptr);
    CBitmap spare;
    spare.CreateCompatibleBitmap(&screen, 1, 1);
    strip.DC().SelectObject(&spare); // the strip's bitmap leaves its context before it is added
    EXPECT_EQ(list.Add(&strip.Bitmap(), kMagenta), 0);
    EXPECT_EQ(list.GetImageCount(), 9);
    // Add returns the index of the first new image. The second strip therefore starts at 9, and
    // with 18 images the last valid index is 17, which is why 18 is refused below.
    EXPECT_EQ(list.Add(&strip.Bitmap(), kMagenta), 9);

    IMAGEINFO info{};
    ASSERT_TRUE(list.GetImageInfo(1, &info));
    EXPECT_EQ(CRect(info.rcImage), CRect(24, 0, 48, 24));
    EXPECT_NE(info.hbmMask, nullptr);
    EXPECT_FALSE(list.GetImageInfo(18, &info));

    CMemoryCanvas target(40, 40, RGB(0, 0, 128));
    EXPECT_TRUE(list.Draw(&target.DC(), 1, CPoint(5, 6), ILD_NORMAL));
    // The image is drawn at (5, 6), so its pixel (2, 3) lands on (7, 9).
    EXPECT_EQ(target.At(7, 9), RGB(255, 0, 0));
    EXPECT_EQ(target.Changed(RGB(0, 0, 128)).size(), 1u); // magenta stayed transparent

    target.DC().FillSolidRect(0, 0, 40, 40, RGB(255, 255, 255));
    list.Draw(&target.DC(), 1, CPoint(5, 6), ILD_BLEND50);
    // Red falls from 255 to 127 and blue rises from 0 to 64. The white background plays no part in
    // the mix.
    EXPECT_EQ(target.At(7, 9), RGB(127, 0, 64)); // half way to the highlight colour (0, 0, 128)

    const QImage shown = KpGdiQtImageListImage(list, 1);
    ASSERT_EQ(shown.size(), QSize(24, 24));
    EXPECT_EQ(shown.pixel(2, 3), 0xFFFF0000u);
    // A masked pixel becomes fully transparent, with its colour cleared as well.
    EXPECT_EQ(shown.pixel(0, 0), 0u);
}

TEST(CImageListTest, QtFontFollowsTheCellRules)
{
    LOGFONT lf{};
    lf.lfHeight = -13;
    CFont font;
    font.CreateFontIndirect(&lf);
    // A negative height is the character height and becomes the pixel size directly. The zeroed
    // description names no face, so the family checked next is the default one.
    EXPECT_EQ(KpGdiQtFont(font).pixelSize(), 13);
    EXPECT_EQ(KpGdiQtFont(font).family(), QStringLiteral("Liberation Sans"));
}

TEST(CImageListTest, ImagesWithAlphaDrawBlendedOrEmbossed)
{
    QImage icon(2, 1, QImage::Format_ARGB32);
    icon.setPixel(0, 0, 0xFFFF0000u);
    icon.setPixel(1, 0, 0x00000000u);
    CMemoryCanvas canvas(6, 4, RGB(0, 0, 255));
    EXPECT_TRUE(KpGdiQtDrawImage(canvas.DC(), 1, 1, icon, DSS_NORMAL));
    EXPECT_EQ(canvas.At(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(2, 1), RGB(0, 0, 255));
    EXPECT_TRUE(KpGdiQtDrawImage(canvas.DC(), 3, 1, icon, DSS_DISABLED));
    EXPECT_EQ(canvas.At(3, 1), RGB(128, 128, 128));
    // The disabled look paints the opaque pixel twice: in grey at its own place (3, 1) and in
    // white one pixel to the right and down.
    EXPECT_EQ(canvas.At(4, 2), RGB(255, 255, 255));
}
