/*
 * Makes JPEG data in memory and checks how CMemoryPicture decodes it, draws it and turns down bad
 * input. Load hands out a picture and its size, Render draws it at an offset and a percentage onto
 * a green canvas, and Release gives the picture back at the end. Pixels just inside and just
 * outside the expected area show its place, scale and orientation.
 */
#include "controls/CMemoryPicture.h"

#include "platform/gdi/CDC.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <vector>

namespace {

// A real JPEG of the given size: red on the left half, blue on the right.
std::vector<char> MakeJpeg(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, x < w / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 95);
    return {bytes.begin(), bytes.end()};
}

struct Canvas {
    CDC dc;
    CBitmap bmp;
    CBitmap* pOld = nullptr;
    Canvas(int w, int h)
    {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(w, h, 1, 32, nullptr);
        pOld = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, w, h, RGB(0, 255, 0));
    }
    // Members are destroyed in reverse order, so bmp goes before dc and must no longer be selected
    // by then.
    ~Canvas() { dc.SelectObject(pOld); }
};

// JPEG is lossy, so each channel may be off by up to 39.
bool Near(COLORREF c, COLORREF want)
{
    return std::abs(GetRValue(c) - GetRValue(want)) < 40 && std::abs(GetGValue(c) - GetGValue(want)) < 40 &&
           std::abs(GetBValue(c) - GetBValue(want)) < 40;
}

} // namespace

TEST(CMemoryPictureTest, LoadsAJpegAndReportsItsPixelSize)
{
    const std::vector<char> jpeg = MakeJpeg(101, 50);
    IPicture* pic = reinterpret_cast<IPicture*>(1);
    CRect size(7, 7, 0, 0);
    ASSERT_EQ(CMemoryPicture::Load(jpeg.data(), static_cast<int>(jpeg.size()), &pic, &size), 1);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(size.right, 101);
    EXPECT_EQ(size.bottom, 50);
    EXPECT_EQ(size.left, 7); // left and top are not written

    struct Row {
        const char* name;
        double percent;
        int w, h;
    };
    // Half of 101 is 50.5, which is cut to 50.
    const Row rows[] = {{"full size", 100, 101, 50}, {"half, truncated", 50, 50, 25}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Canvas c(140, 80);
        EXPECT_EQ(CMemoryPicture::Render(&c.dc, 5, 3, pic, size, r.percent), 1);
        EXPECT_EQ(c.dc.GetPixel(4, 3), RGB(0, 255, 0));         // top-left corner at (5, 3)
        EXPECT_TRUE(Near(c.dc.GetPixel(6, 4), RGB(255, 0, 0))); // upright: red on the left
        // The probes sit two pixels inside the far corner and one beyond it: at full size (104,
        // 51) is blue and (107, 54) is still green.
        EXPECT_TRUE(Near(c.dc.GetPixel(5 + r.w - 2, 3 + r.h - 2), RGB(0, 0, 255)));
        EXPECT_EQ(c.dc.GetPixel(5 + r.w + 1, 3 + r.h + 1), RGB(0, 255, 0));
    }
    CMemoryPicture::Release(pic);
}

TEST(CMemoryPictureTest, BadInputGivesZeroAndANullPicture)
{
    const char junk[] = "this is not a picture at all";
    struct Row {
        const char* name;
        const void* data;
        int count;
    };
    const Row rows[] = {{"not a picture", junk, static_cast<int>(sizeof(junk))},
                        {"null bytes", nullptr, 10},
                        {"zero count", junk, 0},
                        {"negative count", junk, -5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The pointer starts out non-null, so the check below proves that a failed Load clears it;
        // the size must keep its 9.
        IPicture* pic = reinterpret_cast<IPicture*>(1);
        CRect size(0, 0, 9, 9);
        EXPECT_EQ(CMemoryPicture::Load(r.data, r.count, &pic, &size), 0);
        EXPECT_EQ(pic, nullptr);
        EXPECT_EQ(size.right, 9);
    }
    Canvas c(10, 10);
    EXPECT_EQ(CMemoryPicture::Render(&c.dc, 0, 0, nullptr, CRect(0, 0, 5, 5), 100), 0);
}
