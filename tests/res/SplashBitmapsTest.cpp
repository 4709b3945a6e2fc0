#include "res/SplashBitmaps.h"

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The intro shows each picture on black: along every border only single stars may be lit, never
// a stretch of glow that the border would cut off.
TEST(SplashBitmaps, NothingButStarsTouchesTheBorder)
{
    KpRegisterSplashBitmaps();
    for (UINT id : {174u, 175u}) {
        SCOPED_TRACE(id);
        CBitmap picture;
        ASSERT_TRUE(picture.LoadBitmap(id));
        BITMAP bm{};
        ASSERT_TRUE(picture.GetBitmap(&bm));
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* pOld = dc.SelectObject(&picture);
        const auto lit = [&](int x, int y) {
            const COLORREF c = dc.GetPixel(x, y);
            return GetRValue(c) + GetGValue(c) + GetBValue(c) > 120;
        };
        int longest = 0;
        const auto walk = [&](int x0, int y0, int dx, int dy, int n) {
            for (int i = 0, run = 0; i < n; ++i) {
                run = lit(x0 + i * dx, y0 + i * dy) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        };
        walk(0, 0, 0, 1, bm.bmHeight);
        walk(bm.bmWidth - 1, 0, 0, 1, bm.bmHeight);
        walk(0, 0, 1, 0, bm.bmWidth);
        walk(0, bm.bmHeight - 1, 1, 0, bm.bmWidth);
        dc.SelectObject(pOld);
        EXPECT_LE(longest, 10);
    }
}

} // namespace
