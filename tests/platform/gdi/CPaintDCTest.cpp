// The window-bound contexts over a surface the window layer provides.

#include "platform/gdi/CClientDC.h"
#include "platform/gdi/CDrawSurface.h"
#include "platform/gdi/CPaintDC.h"
#include "platform/gdi/CWindowDC.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiApi.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Stands in for a window's pixels with an opaque black 50 x 40 image. It keeps only the last
// rectangle reported as drawn, and the tests read both members directly.
class CTestSurface : public CDrawSurface {
public:
    CTestSurface() : m_image(50, 40, QImage::Format_RGB32) { m_image.fill(0xFF000000u); }
    QImage* GetSurfaceImage() override { return &m_image; }
    void OnSurfaceDrawn(const RECT& rc) override { m_rcDrawn = rc; }

    QImage m_image;
    CRect m_rcDrawn;
};

// Ignores the window it is given, so the tests can pass a null one, and hands out the same surface
// for client drawing and for painting. The counters show whether each paint that begins also ends.
class CTestProvider : public CWindowSurfaceProvider {
public:
    CDrawSurface* GetClientSurface(CWnd*) override { return &m_surface; }
    CDrawSurface* BeginPaint(CWnd*, PAINTSTRUCT* pPaint) override
    {
        // Right and bottom are exclusive: the area is 20 x 20 pixels and its last pixel is (29,
        // 24).
        pPaint->rcPaint = RECT{10, 5, 30, 25};
        pPaint->fErase = FALSE;
        ++m_nBegun;
        return &m_surface;
    }
    void EndPaint(CWnd*, const PAINTSTRUCT* pPaint) override
    {
        ++m_nEnded;
        m_rcEnded = pPaint->rcPaint;
    }

    CTestSurface m_surface;
    int m_nBegun = 0;
    int m_nEnded = 0;
    CRect m_rcEnded;
};

// The provider is registered globally but lives in the fixture, so TearDown must unregister it
// before the fixture goes away. Each test gets a new fixture and thus starts with zero counts and
// a black image.
class CPaintDCTest : public ::testing::Test {
protected:
    void SetUp() override { SetWindowSurfaceProvider(&m_provider); }
    void TearDown() override { SetWindowSurfaceProvider(nullptr); }
    CTestProvider m_provider;
};

} // namespace

TEST_F(CPaintDCTest, PaintContextClipsToTheAreaToRepaint)
{
    {
        // The inner scope matters: destroying the context is what ends the paint, and the checks
        // after the scope rely on that.
        CPaintDC dc(nullptr);
        EXPECT_EQ(m_provider.m_nBegun, 1);
        CRect clip;
        EXPECT_EQ(dc.GetClipBox(&clip), SIMPLEREGION);
        EXPECT_EQ(clip, CRect(10, 5, 30, 25));
        // Asks for the whole surface on purpose, so that only the clipping can keep the pixels
        // outside the area black.
        dc.FillSolidRect(0, 0, 50, 40, RGB(255, 0, 0));
        EXPECT_FALSE(dc.IsPrinting());
    }
    EXPECT_EQ(m_provider.m_nEnded, 1);
    EXPECT_EQ(m_provider.m_rcEnded, CRect(10, 5, 30, 25));
    // The reported rectangle is the clipped area, although the fill asked for more.
    EXPECT_EQ(m_provider.m_surface.m_rcDrawn, CRect(10, 5, 30, 25));
    const QImage& img = m_provider.m_surface.m_image;
    EXPECT_EQ(img.pixel(10, 5), 0xFFFF0000u);
    EXPECT_EQ(img.pixel(29, 24), 0xFFFF0000u);
    EXPECT_EQ(img.pixel(30, 24), 0xFF000000u);
    EXPECT_EQ(img.pixel(9, 5), 0xFF000000u);
}

TEST_F(CPaintDCTest, ClientContextDrawsOnTheWholeSurface)
{
    {
        CClientDC dc(nullptr);
        CRect clip;
        dc.GetClipBox(&clip);
        EXPECT_EQ(clip, CRect(0, 0, 50, 40));
        dc.SetPixel(49, 39, RGB(0, 0, 255));
    }
    EXPECT_EQ(m_provider.m_surface.m_image.pixel(49, 39), 0xFF0000FFu);
    // One pixel was set, yet the whole client area is reported: the report follows the clip box,
    // not the pixels touched.
    EXPECT_EQ(m_provider.m_surface.m_rcDrawn, CRect(0, 0, 50, 40));
}

TEST_F(CPaintDCTest, BorrowedHandlesPassDrawingThrough)
{
    // A context that borrows another's output and attribute handles, as the off-screen surface
    // does on a printer, draws on the owner's pixels and releases nothing.
    CClientDC target(nullptr);
    target.SetBkColor(RGB(0, 0, 0));
    {
        CDC borrower;
        // The handles are copied straight into the members, so colours set through the borrower
        // change the state of the owner's context, as the text colour read after the scope shows.
        borrower.m_hDC = target.m_hDC;
        borrower.m_hAttribDC = target.m_hAttribDC;
        borrower.m_bPrinting = target.m_bPrinting;
        EXPECT_EQ(borrower.GetBkColor(), RGB(0, 0, 0));
        borrower.SetTextColor(RGB(1, 2, 3));
        borrower.SetPixel(3, 3, RGB(0, 255, 0));
        // Both handles must be cleared before the borrower is destroyed, or its destructor would
        // find handles that belong to the target.
        borrower.m_hDC = nullptr;
        borrower.m_hAttribDC = nullptr;
    }
    EXPECT_EQ(target.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(target.GetPixel(3, 3), RGB(0, 255, 0));
    EXPECT_NE(target.GetSafeHdc(), nullptr);
}

TEST_F(CPaintDCTest, OffscreenCopyOfAPartialRepaint)
{
    // What a flicker-free view does: buffer the clip box, draw, copy back with one blit.
    CPaintDC dc(nullptr);
    CRect area;
    dc.GetClipBox(&area);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, area.Width(), area.Height());
    CBitmap* pOld = mem.SelectObject(&bmp);
    // Moves the origin so that the buffer takes the same coordinates as the window: (12, 7) lands
    // on buffer pixel (2, 2), and (40, 30) would be (30, 25), beyond the 20 x 20 bitmap.
    mem.SetWindowOrg(area.left, area.top);
    mem.FillSolidRect(&area, RGB(0, 0, 0));
    mem.SetPixel(12, 7, RGB(255, 255, 0));
    mem.SetPixel(40, 30, RGB(255, 255, 0)); // outside the area: discarded
    // The source position is in the buffer's shifted coordinates too, so area.left and area.top
    // mean its first pixel.
    dc.BitBlt(area.left, area.top, area.Width(), area.Height(), &mem, area.left, area.top, SRCCOPY);
    mem.SelectObject(pOld);
    const QImage& img = m_provider.m_surface.m_image;
    // The paint context is still open here; the blit has already reached the surface's image.
    EXPECT_EQ(img.pixel(12, 7), 0xFFFFFF00u);
    EXPECT_EQ(img.pixel(40, 30), 0xFF000000u);
}

namespace {

// A surface that keeps the pixels of one part of the client area only.
class CPartSurface : public CDrawSurface {
public:
    CPartSurface(const QRect& part) : m_part(part), m_image(part.size(), QImage::Format_RGB32)
    {
        m_image.fill(0xFF000000u);
    }
    QImage* GetSurfaceImage() override { return &m_image; }
    // Says which client position the image's first pixel has. With a part that starts at (20, 10),
    // client pixel (24, 20) is image pixel (4, 10).
    QPoint GetSurfaceOrigin() override { return m_part.topLeft(); }

    QRect m_part;
    QImage m_image;
};

// Fills, lines, text, a copy from a memory bitmap, a copy within the surface and a pixel read back.
COLORREF DrawScene(CDC& dc)
{
    // The scene uses whole-client coordinates and runs past the edges of a part, so drawing on one
    // depends on both its offset and its clipping.
    dc.FillSolidRect(0, 0, 50, 40, RGB(0, 0, 128));
    CPen pen(PS_SOLID, 1, RGB(255, 255, 0));
    CPen* pOldPen = dc.SelectObject(&pen);
    dc.MoveTo(0, 0);
    dc.LineTo(49, 39);
    dc.SelectObject(pOldPen);
    dc.Ellipse(12, 4, 44, 30);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(14, 12, CString("Kp"));
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 6, 6);
    CBitmap* pOldBitmap = mem.SelectObject(&bitmap);
    mem.FillSolidRect(0, 0, 6, 6, RGB(0, 255, 0));
    mem.SetPixel(2, 2, RGB(255, 0, 0));
    // The red pixel at (2, 2) of the bitmap arrives at (24, 20), the position read back at the
    // end.
    dc.BitBlt(22, 18, 6, 6, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOldBitmap);
    // Source and target are the same context here, so a part has to apply its offset to both
    // positions.
    dc.BitBlt(30, 20, 5, 5, &dc, 22, 18, SRCCOPY);
    dc.SetPixel(26, 26, RGB(1, 2, 3));
    return dc.GetPixel(24, 20);
}

} // namespace

TEST(CPartSurfaceTest, APartDrawsAsTheWholeDoesWithinIt)
{
    CTestSurface whole;
    CPartSurface part(QRect(20, 10, 20, 20));
    COLORREF wholeRead = 0, partRead = 0;
    {
        // The context is made directly on the surface, so this test needs no provider. It is
        // deleted by handle, which also ends the use of its wrapper.
        HDC h = CreateSurfaceDC(&whole, nullptr);
        wholeRead = DrawScene(*CDC::FromHandle(h));
        ::DeleteDC(h);
    }
    {
        HDC h = CreateSurfaceDC(&part, nullptr);
        CRect clip;
        CDC::FromHandle(h)->GetClipBox(&clip);
        // The clip box is in client coordinates: the part's corner (20, 10) plus its size of 20 x
        // 20.
        EXPECT_EQ(clip, CRect(20, 10, 40, 30));
        partRead = DrawScene(*CDC::FromHandle(h));
        ::DeleteDC(h);
    }
    EXPECT_EQ(partRead, wholeRead);
    // Compares each pixel of the part with the same cutout of the whole, so shapes and text cut by
    // the part's edge must match as well.
    EXPECT_EQ(part.m_image, whole.m_image.copy(part.m_part));
    // The scene reaches every kind of pixel in the part: the copies and the text are there.
    EXPECT_NE(part.m_image.pixel(4, 10), part.m_image.pixel(0, 19));
}

namespace {

// Every kind of call a paint handler makes, each on the context given.
void DrawEverything(CDC& dc)
{
    DrawScene(dc);
    CRect rc(2, 2, 40, 30);
    CBrush brush(RGB(10, 20, 30));
    dc.FillRect(&rc, &brush);
    dc.FrameRect(&rc, &brush);
    dc.InvertRect(&rc);
    dc.Draw3dRect(&rc, RGB(255, 255, 255), RGB(0, 0, 0));
    dc.DrawFocusRect(&rc);
    dc.PatBlt(0, 0, 20, 20, PATCOPY);
    dc.StretchBlt(0, 0, 40, 30, &dc, 0, 0, 10, 10, SRCCOPY);
    const POINT pts[] = {{1, 1}, {30, 5}, {10, 25}};
    dc.Polygon(pts, 3);
    dc.Polyline(pts, 3);
    dc.Arc(&rc, CPoint(0, 0), CPoint(40, 30));
    dc.Rectangle(&rc);
    dc.DrawText(CString("two\nlines"), &rc, DT_WORDBREAK);
    // Measuring text must work even where nothing can be drawn.
    EXPECT_GT(dc.GetTextExtent(CString("Kp")).cx, 0);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // Mapping mode and clip are changed only between save and restore, so the checks below see the
    // context's own clip box and coordinates.
    const int nSaved = dc.SaveDC();
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(50, 50);
    dc.IntersectClipRect(0, 0, 10, 10);
    dc.RestoreDC(nSaved);
    CRect clip;
    // Without usable pixels the clip region is empty, and so each pixel lies outside it and reads
    // as CLR_INVALID.
    EXPECT_EQ(dc.GetClipBox(&clip), NULLREGION);
    EXPECT_EQ(dc.GetPixel(1, 1), CLR_INVALID);
}

} // namespace

TEST_F(CPaintDCTest, ASurfaceWithoutUsablePixelsTakesEveryCallAndDrawsNothing)
{
    struct Case {
        const char* name;
        QImage image;
    };
    // One side a pixel beyond the bound (a thin strip keeps the test's own image small), and none.
    const Case cases[] = {{"beyond the bound", QImage(kMaxBitmapSide + 1, 2, QImage::Format_RGB32)},
                          {"not made", QImage()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_provider.m_surface.m_image = c.image;
        // QImage shares its pixels until one is written to, so this fill gives the surface a copy
        // of its own and leaves the table's image alone. On a null image it does nothing.
        m_provider.m_surface.m_image.fill(0xFF000000u);
        // For the same reason this copy keeps the old pixels if any call should write to the
        // surface.
        const QImage before = m_provider.m_surface.m_image;
        // The provider lives through both cases, so the count is compared with its value before
        // the round.
        const int nEnded = m_provider.m_nEnded;
        {
            CPaintDC paint(nullptr);
            ASSERT_NE(paint.GetSafeHdc(), nullptr);
            EXPECT_EQ(paint.m_ps.hdc, paint.GetSafeHdc());
            DrawEverything(paint);
            CClientDC client(nullptr);
            ASSERT_NE(client.GetSafeHdc(), nullptr);
            DrawEverything(client);
            CWindowDC window(nullptr);
            ASSERT_NE(window.GetSafeHdc(), nullptr);
            DrawEverything(window);
        }
        EXPECT_EQ(m_provider.m_nEnded, nEnded + 1); // the paint still ends, as the window layer expects
        // Still the initial empty rectangle: none of the contexts reported an area as drawn.
        EXPECT_EQ(m_provider.m_surface.m_rcDrawn, CRect(0, 0, 0, 0));
        EXPECT_TRUE(m_provider.m_surface.m_image == before);
    }
}
