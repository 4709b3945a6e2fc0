/*
 * Checks the integer geometry of CRect, CPoint and CSize, and the packing of colours and
 * coordinates into words. A rectangle includes its left and top edges but not its right and bottom
 * ones, and sizes, hit tests and intersections all follow from that.
 */
#include "platform/core/CRect.h"

#include <gtest/gtest.h>

TEST(CRect, SizeAndContainmentExcludeRightAndBottom)
{
    const CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_TRUE(r.PtInRect(CPoint(109, 69)));
    EXPECT_FALSE(r.PtInRect(CPoint(110, 40)));
    EXPECT_FALSE(r.PtInRect(CPoint(50, 70)));
    EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
    EXPECT_EQ(r.TopLeft(), CPoint(10, 20));
    EXPECT_EQ(r.BottomRight(), CPoint(110, 70));
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    EXPECT_TRUE(CRect(5, 5, 4, 9).IsRectEmpty());
    EXPECT_TRUE(CRect().IsRectNull());
}

TEST(CRect, InflateDeflateOffsetNormalize)
{
    CRect r(10, 10, 20, 20);
    // Each side moves outwards: 10 - 2 = 8 and 10 - 3 = 7, then 20 + 2 = 22 and 20 + 3 = 23.
    r.InflateRect(2, 3);
    EXPECT_EQ(r, CRect(8, 7, 22, 23));
    r.DeflateRect(1, 1, 2, 2);
    EXPECT_EQ(r, CRect(9, 8, 20, 21));
    r.OffsetRect(-9, 2);
    EXPECT_EQ(r, CRect(0, 10, 11, 23));
    r += CPoint(1, 1);
    EXPECT_EQ(r, CRect(1, 11, 12, 24));
    CRect n(30, 40, 10, 5);
    n.NormalizeRect();
    EXPECT_EQ(n, CRect(10, 5, 30, 40));
}

TEST(CRect, IntersectionAndUnion)
{
    CRect out;
    const CRect a(0, 0, 10, 10);
    const CRect b(5, 5, 20, 20);
    EXPECT_TRUE(out.IntersectRect(a, b));
    EXPECT_EQ(out, CRect(5, 5, 10, 10));
    EXPECT_FALSE(out.IntersectRect(a, CRect(10, 0, 20, 10))); // touching edges do not overlap
    // A failed intersection also clears the target, which still held the earlier overlap.
    EXPECT_TRUE(out.IsRectNull());
    EXPECT_TRUE(out.UnionRect(a, b));
    EXPECT_EQ(out, CRect(0, 0, 20, 20));
    // An empty operand adds nothing; otherwise its corner at the origin could stretch the union.
    EXPECT_TRUE(out.UnionRect(a, CRect()));
    EXPECT_EQ(out, a);
    EXPECT_EQ(a & b, CRect(5, 5, 10, 10));
    EXPECT_EQ(a | b, CRect(0, 0, 20, 20));
}

TEST(CPoint, ArithmeticWithSizes)
{
    CPoint p(3, 4);
    p += CSize(1, 1);
    EXPECT_EQ(p, CPoint(4, 5));
    EXPECT_EQ(p - CPoint(1, 2), CSize(3, 3));
    EXPECT_EQ(p + CSize(-4, -5), CPoint(0, 0));
    EXPECT_EQ(-p, CPoint(-4, -5));
    // x sits in the low word and y in the high one, and each must be sign-extended or -3 would
    // come back as 65533.
    EXPECT_EQ(CPoint(static_cast<LPARAM>(MAKELONG(-3, 7))), CPoint(-3, 7));
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
    EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
}
