/*
 * Tests loading a picture from bytes and drawing it through IPicture. PictureBytes encodes a small
 * image, and Load puts it in a memory stream and returns a picture that the test must release, or
 * null on failure. The tests check the reported size, drawing at two sizes and upside down, and
 * the error codes for input the loader cannot serve.
 */
#include "GdiTestSupport.h"

#include "platform/core/GlobalMemory.h"
#include "platform/core/HGlobalStream.h"
#include "platform/core/MulDiv.h"
#include "platform/gdi/OlePicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A 101 x 50 picture: red, with a white top row and a blue left column.
QByteArray PictureBytes(const char* format)
{
    QImage img(101, 50, QImage::Format_RGB32);
    img.fill(0xFFFF0000u);
    for (int x = 0; x < 101; ++x)
        img.setPixel(x, 0, 0xFFFFFFFFu);
    // Starts at 1, so the corner (0, 0) stays white. The two coloured edges tell top from bottom
    // and left from right.
    for (int y = 1; y < 50; ++y)
        img.setPixel(0, y, 0xFF0000FFu);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return out;
}

// The way a caller loads a picture from bytes: a movable block, a stream on it, the loader.
IPicture* Load(const QByteArray& bytes)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(bytes.size()));
    void* p = GlobalLock(h);
    if (!p)
        return nullptr;
    std::memcpy(p, bytes.constData(), static_cast<size_t>(bytes.size()));
    GlobalUnlock(h);
    IStream* stream = nullptr;
    // TRUE hands the block to the stream, which frees it with its last reference, so no GlobalFree
    // follows.
    if (FAILED(CreateStreamOnHGlobal(h, TRUE, &stream)))
        return nullptr;
    IPicture* picture = nullptr;
    const HRESULT hr = OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                                      reinterpret_cast<LPVOID*>(&picture));
    stream->Release();
    return SUCCEEDED(hr) ? picture : nullptr;
}

} // namespace

TEST(OlePicture, SizeInHimetricRoundTripsToPixels)
{
    for (const char* format : {"PNG", "JPEG", "BMP"}) {
        SCOPED_TRACE(format);
        IPicture* picture = Load(PictureBytes(format));
        ASSERT_NE(picture, nullptr);
        OLE_XSIZE_HIMETRIC w = 0;
        OLE_YSIZE_HIMETRIC h = 0;
        ASSERT_EQ(picture->get_Width(&w), S_OK);
        ASSERT_EQ(picture->get_Height(&h), S_OK);
        // An inch is 2540 units or 96 pixels: 101 * 2540 / 96 = 2672.3 gives 2672, and 2672 * 96 /
        // 2540 = 100.99 gives 101 again. This holds only because MulDiv rounds; cutting off would
        // give 100.
        EXPECT_EQ(w, MulDiv(101, 2540, 96));
        EXPECT_EQ(MulDiv(w, 96, 2540), 101);
        EXPECT_EQ(MulDiv(h, 96, 2540), 50);
        // Release returns the references left, so 0 shows that Load handed out the only one.
        EXPECT_EQ(picture->Release(), 0u);
    }
}

TEST(OlePicture, RendersUprightAndScaled)
{
    IPicture* picture = Load(PictureBytes("PNG"));
    ASSERT_NE(picture, nullptr);
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC h = 0;
    picture->get_Width(&w);
    picture->get_Height(&h);
    struct Case {
        const char* name;
        int cx, cy;
    };
    // Half of 101 is 50.5, so the second case squeezes the picture slightly more across than down.
    const Case cases[] = {{"full size", 101, 50}, {"half size, truncated", 50, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoryCanvas canvas(120, 60, RGB(0, 128, 0));
        // The source's y axis points up. Starting at h with height -h therefore reads from the top
        // edge down, which draws the picture upright.
        ASSERT_EQ(picture->Render(canvas.DC().GetSafeHdc(), 5, 3, c.cx, c.cy, 0, h, w, -h, nullptr), S_OK);
        // The green ground does not occur in the picture, so the box must be the whole target: for
        // the half size, 5 to 55 by 3 to 28.
        EXPECT_EQ(canvas.ChangedBox(RGB(0, 128, 0)), CRect(5, 3, 5 + c.cx, 3 + c.cy));
        EXPECT_EQ(canvas.At(5 + c.cx - 1, 3), RGB(255, 255, 255)); // the top row stays on top
        EXPECT_EQ(canvas.At(5, 3 + c.cy - 1), RGB(0, 0, 255));
        EXPECT_EQ(canvas.At(5 + c.cx - 1, 3 + c.cy - 1), RGB(255, 0, 0));
    }
    // A source counted upwards from the bottom edge turns the picture over.
    CMemoryCanvas canvas(120, 60, RGB(0, 128, 0));
    ASSERT_EQ(picture->Render(canvas.DC().GetSafeHdc(), 0, 0, 101, 50, 0, 0, w, h, nullptr), S_OK);
    // The white top row is now the last, y = 49; x = 50 keeps clear of the blue column.
    EXPECT_EQ(canvas.At(50, 49), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(50, 0), RGB(255, 0, 0));
    EXPECT_EQ(picture->Render(nullptr, 0, 0, 1, 1, 0, h, w, -h, nullptr), E_INVALIDARG);
    picture->Release();
}

TEST(OlePicture, BytesThatAreNoPictureGiveNone)
{
    EXPECT_EQ(Load(QByteArray("definitely not a picture")), nullptr);
    QByteArray truncated = PictureBytes("PNG");
    // Leaves the 8-byte PNG signature but cuts the header chunk short, so the data begins like a
    // picture and cannot be decoded.
    truncated.truncate(20);
    EXPECT_EQ(Load(truncated), nullptr);
    IStream* stream = nullptr;
    // With a null handle the stream makes its own empty block.
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    IPicture* picture = nullptr;
    // The same empty stream gives E_FAIL below, so the interface asked for is judged before the
    // content.
    EXPECT_EQ(OleLoadPicture(stream, 0, FALSE, IID_IStream, reinterpret_cast<LPVOID*>(&picture)), E_NOINTERFACE);
    EXPECT_EQ(OleLoadPicture(stream, 0, FALSE, IID_IPicture, reinterpret_cast<LPVOID*>(&picture)), E_FAIL);
    EXPECT_EQ(picture, nullptr);
    stream->Release();
}
