/*
 * Checks the per-pixel passes that turn pictures grey, lighter or disabled, first one at a time
 * and then chained over a bitmap. Single passes run on one pixel in memory; whole bitmaps go in
 * through Fill and come back through Read, so both helpers must agree on the row order. Two small
 * passes defined here, one that fails and one that counts its runs, show the order and the stop of
 * a chain. The last test follows a toolbar strip from its resource into three image lists.
 */
#include "controls/CProcessedBitmap.h"
#include "controls/CTrueColorToolBar.h"

#include "platform/gdi/CClientDC.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "res/ControlsResources.h"
#include "res/ResourceIds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Puts the colours (top row first) into the bitmap, made compatible with the screen.
void Fill(CProcessedBitmap& bmp, const std::vector<COLORREF>& colours, int w, int h)
{
    CClientDC screen(nullptr);
    // Fill may run twice on one object, so the old bitmap has to go before a new one is attached.
    bmp.DeleteObject();
    // A failed ASSERT leaves only this helper, so the test that called it runs on.
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, w, h));
    std::vector<CBgrxPixel> px;
    for (COLORREF c : colours)
        px.emplace_back(c);
    BITMAPINFOHEADER header{};
    // FillBitmapInfo describes the attached bitmap and returns its height, so it has to come after
    // the bitmap is created.
    ASSERT_EQ(bmp.FillBitmapInfo(&header), h);
    ASSERT_EQ(::SetDIBits(screen.GetSafeHdc(), static_cast<HBITMAP>(bmp.GetSafeHandle()), 0, static_cast<UINT>(h),
                          px.data(), reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS),
              h);
}

std::vector<COLORREF> Read(CProcessedBitmap& bmp)
{
    BITMAP bm{};
    bmp.GetBitmap(&bm);
    auto px = bmp.GetPixels();
    std::vector<COLORREF> out;
    // The pixels follow each other without row padding, since one pixel is already 4 bytes wide.
    for (int i = 0; i < bm.bmWidth * bm.bmHeight; ++i)
        out.push_back(RGB(px[i].m_byRed, px[i].m_byGreen, px[i].m_byBlue));
    return out;
}

// A pass that fails, to check that the chain stops and the bitmap stays.
class CFailingProcessor : public CPixelProcessor {
public:
    BOOL ProcessPixels(const CBgrxPixel*, int, int, CBgrxPixel*, int, int) override { return FALSE; }
};

// A pass that adds one to red, to count how often it ran.
class CCountingProcessor : public CPixelProcessor {
public:
    BOOL ProcessPixels(const CBgrxPixel* s, int w, int h, CBgrxPixel* d, int, int) override
    {
        for (int i = 0; i < w * h; ++i) {
            d[i] = s[i];
            // The cast makes a red of 255 wrap to 0.
            d[i].m_byRed = static_cast<BYTE>(s[i].m_byRed + 1);
        }
        return TRUE;
    }
};

} // namespace

TEST(CProcessedBitmapTest, GreyPassWeighsTheChannelsAndKeepsTheMaskColour)
{
    CGrayPixelProcessor gray;
    gray.SetMaskColor(255, 0, 255);
    struct Row {
        const char* name;
        COLORREF in;
        COLORREF out;
    };
    // The results fit weights of 0.3, 0.6 and 0.1, summed before the fraction is cut: red gives
    // 255 * 0.3 = 76.5, cut to 76, while white adds up to the full 255. The mask comparison is
    // exact, so a red of 254 instead of 255 is enough to be turned grey: 76.2 + 25.5 gives 101.
    const Row rows[] = {
        {"red", RGB(255, 0, 0), RGB(76, 76, 76)},
        {"green", RGB(0, 255, 0), RGB(153, 153, 153)},
        {"blue", RGB(0, 0, 255), RGB(25, 25, 25)},
        {"white", RGB(255, 255, 255), RGB(255, 255, 255)},
        {"black", 0, 0},
        {"mask colour", kMagenta, kMagenta},
        {"near the mask colour", RGB(254, 0, 255), RGB(101, 101, 101)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CBgrxPixel src(r.in), dst;
        // A marker in the spare byte tells a copied pixel from a computed one: a mask pixel is
        // passed on whole and keeps 7, a grey one gets 0.
        src.m_byReserved = 7;
        gray.ProcessPixels(&src, 1, 1, &dst, 1, 1);
        EXPECT_EQ(RGB(dst.m_byRed, dst.m_byGreen, dst.m_byBlue), r.out);
        EXPECT_EQ(dst.m_byReserved, r.in == kMagenta ? 7 : 0);
    }
}

TEST(CProcessedBitmapTest, LightenPassMovesLuminanceAndKeepsHue)
{
    struct Row {
        const char* name;
        float amount;
        COLORREF in;
        COLORREF out;
    };
    // The sign of the amount gives the direction, and results beyond either end stop there: a grey
    // of 200 is about 0.78, and 0.6 more would pass 1.0, so it lands on 255.
    const Row rows[] = {
        {"white stays white", 0.3f, RGB(255, 255, 255), RGB(255, 255, 255)},
        {"past white becomes white", 0.6f, RGB(200, 200, 200), RGB(255, 255, 255)},
        {"past black becomes black", -0.9f, RGB(60, 90, 30), RGB(0, 0, 0)},
        {"black stays black", -0.1f, RGB(0, 0, 0), RGB(0, 0, 0)},
        {"amount 0 changes nothing", 0.0f, RGB(12, 34, 56), RGB(12, 34, 56)},
        {"mask colour untouched", 0.5f, kMagenta, kMagenta},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CLightenPixelProcessor lighten(r.amount);
        lighten.SetMaskColor(255, 0, 255);
        CBgrxPixel src(r.in), dst;
        lighten.ProcessPixels(&src, 1, 1, &dst, 1, 1);
        EXPECT_EQ(RGB(dst.m_byRed, dst.m_byGreen, dst.m_byBlue), r.out);
    }
    // No mask colour is set on this pass. Red and blue that stay equal and below green mean that
    // the hue is still green while the pixel grew lighter.
    CLightenPixelProcessor lighten(0.1f);
    CBgrxPixel green(RGB(0, 200, 0)), out;
    lighten.ProcessPixels(&green, 1, 1, &out, 1, 1);
    EXPECT_GT(out.m_byGreen, 200);
    EXPECT_EQ(out.m_byRed, out.m_byBlue);
    EXPECT_LT(out.m_byRed, out.m_byGreen);
}

TEST(CProcessedBitmapTest, ProcessImageRunsTheListInOrderOrLeavesTheBitmap)
{
    CProcessedBitmap bmp(0xFFFFFF);
    CPixelProcessorList empty;
    EXPECT_FALSE(bmp.ProcessImage(empty)); // no bitmap at all
    Fill(bmp, {RGB(10, 20, 30), kMagenta, RGB(200, 0, 0), RGB(1, 2, 3)}, 2, 2);
    // With a bitmap attached, an empty list counts as success and changes nothing.
    EXPECT_TRUE(bmp.ProcessImage(empty));
    EXPECT_EQ(Read(bmp)[0], RGB(10, 20, 30));

    CCountingProcessor count;
    CPixelProcessorList twice;
    // One pass may stand in the list twice and then runs twice, so red goes from 10 to 12.
    twice.Add(&count);
    twice.Add(&count);
    EXPECT_TRUE(bmp.ProcessImage(twice));
    EXPECT_EQ(Read(bmp)[0], RGB(12, 20, 30));

    CFailingProcessor fail;
    CPixelProcessorList failing;
    failing.Add(&count);
    failing.Add(&fail);
    // The first pass has already added its one when the second fails; that result is dropped, so
    // red stays 12 and does not become 13.
    EXPECT_FALSE(bmp.ProcessImage(failing));
    EXPECT_EQ(Read(bmp)[0], RGB(12, 20, 30)); // no partial result

    // 76.5 + 25.5 = 102, which shows that the channels are not cut one by one; that would give 76
    // + 25 = 101.
    Fill(bmp, {kMagenta}, 1, 1);
    EXPECT_TRUE(bmp.MakeGrayImage());
    EXPECT_EQ(Read(bmp)[0], RGB(102, 102, 102)); // magenta too, without a mask colour
}

TEST(CProcessedBitmapTest, DisabledAndNormalLooksKeepTheMaskColour)
{
    CProcessedBitmap disabled(0xFFFFFF), normal(0xFFFFFF);
    // The third colour is one step of red away from the mask, so a loose comparison would wrongly
    // keep it.
    const std::vector<COLORREF> strip = {RGB(0, 0, 200), kMagenta, RGB(254, 0, 255), RGB(100, 100, 100)};
    Fill(disabled, strip, 2, 2);
    Fill(normal, strip, 2, 2);
    ASSERT_TRUE(disabled.MakeDisabledImage(kMagenta));
    ASSERT_TRUE(normal.MakeNormalImage(kMagenta));
    const auto d = Read(disabled), n = Read(normal);
    EXPECT_EQ(d[1], kMagenta);
    EXPECT_EQ(n[1], kMagenta);
    EXPECT_NE(d[2], RGB(254, 0, 255));
    EXPECT_EQ(GetRValue(d[0]), GetBValue(d[0])); // grey
    EXPECT_GT(GetRValue(d[3]), 100);             // and lighter
    EXPECT_GT(GetBValue(n[0]), 200);             // a lighter blue
    EXPECT_EQ(GetRValue(n[0]), GetGValue(n[0]));

    // Three lightenings of 0.08, each through 8-bit channels, not one of 0.24.
    CGrayPixelProcessor gray;
    CLightenPixelProcessor step(0.08f);
    CBgrxPixel p(RGB(100, 100, 100)), q;
    gray.ProcessPixels(&p, 1, 1, &q, 1, 1);
    // Each round writes p from q and copies it back, so the rounding of one step feeds the next
    // and q ends with the final value.
    for (int i = 0; i < 3; ++i) {
        step.ProcessPixels(&q, 1, 1, &p, 1, 1);
        q = p;
    }
    EXPECT_EQ(d[3], RGB(q.m_byRed, q.m_byGreen, q.m_byBlue));
}

TEST(CProcessedBitmapTest, FillPixelsByDoubling)
{
    // 15 is not a power of two, so a run that doubles with each copy (1, 2, 4, 8) has to cut its
    // last copy to 7 pixels.
    std::vector<CBgrxPixel> px(5 * 3);
    ASSERT_TRUE(CProcessedBitmap::FillPixels(px.data(), 5, 3, RGB(1, 2, 3)));
    for (const CBgrxPixel& p : px) {
        EXPECT_EQ(RGB(p.m_byRed, p.m_byGreen, p.m_byBlue), RGB(1, 2, 3));
        EXPECT_EQ(p.m_byReserved, 0);
    }
    ASSERT_TRUE(CProcessedBitmap::FillPixels(px.data(), 5, 3, 0xFFFFFFFF));
    // The top byte of the colour goes into the spare byte, which is why an RGB value leaves 0
    // there.
    EXPECT_EQ(px[14].m_byReserved, 0xFF);
    EXPECT_FALSE(CProcessedBitmap::FillPixels(nullptr, 5, 3, 0));
}

TEST(CProcessedBitmapTest, ToolbarStripGivesNineImagesInEachList)
{
    // Registration comes first so that the bitmap id given to LoadTrueColorImages can be found.
    KpRegisterControlsResources();
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP, CRect(0, 0, 400, 100), nullptr, 0));
    CTrueColorToolBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    bar.LoadTrueColorImages(IDB_TOOLBAR_TRUECOLOR, kMagenta);
    for (CImageList* list : {&bar.m_ilHot, &bar.m_ilDisabled, &bar.m_ilNormal})
        EXPECT_EQ(list->GetImageCount(), 9);
    BITMAP bm{};
    ASSERT_NE(bar.m_bmpHot.GetBitmap(&bm), 0);
    EXPECT_EQ(bm.bmWidth, 217);
    EXPECT_EQ(bm.bmHeight, 69);

    // Magenta stays transparent in the disabled list; the pictures are grey there.
    CDC dc;
    CBitmap canvas;
    dc.CreateCompatibleDC(nullptr);
    canvas.CreateBitmap(24, 24, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&canvas);
    // The green ground tells a pixel that was skipped as transparent from one drawn in magenta.
    dc.FillSolidRect(0, 0, 24, 24, RGB(0, 255, 0));
    bar.m_ilDisabled.Draw(&dc, 0, CPoint(0, 0), ILD_TRANSPARENT);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 255, 0));
    const COLORREF sky = dc.GetPixel(12, 6);
    EXPECT_EQ(GetRValue(sky), GetBValue(sky));
    // canvas is destroyed before dc, so it has to be deselected here.
    dc.SelectObject(old);
    frame.DestroyWindow();
}
