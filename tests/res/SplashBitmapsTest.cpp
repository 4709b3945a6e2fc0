#include "res/SplashBitmaps.h"

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The intro shows each picture on black: whatever the picture holds, its haze and its stars, fades
// out before the border, so that no border cuts a glow or a star and shows as a hard line. The
// outermost pixels are black, and the few inside them hold no more than the last trace of the haze.
TEST(SplashBitmaps, NothingTouchesTheBorder)
{
    KpRegisterSplashBitmaps();
    constexpr int kBlackDepth = 4;  // pixels from the border that are all black
    constexpr int kFaintDepth = 8;  // pixels from the border that are at most faint
    constexpr int kFaintLevel = 24; // sum of the three channels: the haze's last trace, no star
    for (UINT id : {174u, 175u}) {
        SCOPED_TRACE(id);
        CBitmap picture;
        ASSERT_TRUE(picture.LoadBitmap(id));
        BITMAP bm{};
        ASSERT_TRUE(picture.GetBitmap(&bm));
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* pOld = dc.SelectObject(&picture);
        int lit = 0, bright = 0;
        for (int y = 0; y < bm.bmHeight; ++y) {
            for (int x = 0; x < bm.bmWidth; ++x) {
                const int depth = std::min(std::min(x, bm.bmWidth - 1 - x), std::min(y, bm.bmHeight - 1 - y));
                if (depth >= kFaintDepth)
                    continue;
                const COLORREF c = dc.GetPixel(x, y);
                const int level = GetRValue(c) + GetGValue(c) + GetBValue(c);
                lit += depth < kBlackDepth && level > 0 ? 1 : 0;
                bright += level > kFaintLevel ? 1 : 0;
            }
        }
        dc.SelectObject(pOld);
        EXPECT_EQ(lit, 0) << "pixels lit at the border";
        EXPECT_EQ(bright, 0) << "pixels brighter than the haze's trace next to the border";
    }
}

} // namespace
