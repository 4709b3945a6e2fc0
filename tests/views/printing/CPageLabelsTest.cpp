// Where the printed pages put the names of their bodies.

#include "PrintTestSupport.h"

#include "views/printing/CPageLabels.h"

#include <QTemporaryDir>

#include <cmath>

namespace {

bool Overlap(const CRect& a, const CRect& b)
{
    CRect common;
    return common.IntersectRect(&a, &b) != FALSE;
}

TEST(CPageLabelsTest, ALabelMovesOnlyWhereItsPlaceIsTakenOrOffThePage)
{
    QTemporaryDir dir;
    CPdfPage page(dir.filePath("labels.pdf"), 100, DMORIENT_PORTRAIT);
    ASSERT_TRUE(page.ok);
    const CSize size(60, 16);
    constexpr int kRadius = 4;
    struct Case {
        const char* name;
        CPoint body;
        CRect earlier;    // a label already there (empty: none)
        CPoint otherDisc; // another body's disc (negative: none)
        bool moves;
    };
    const int right = page.Width();
    const Case cases[] = {
        {"free place", CPoint(300, 300), CRect(), CPoint(-1, -1), false},
        {"an earlier label there", CPoint(300, 300), CRect(310, 290, 370, 306), CPoint(-1, -1), true},
        {"another body's disc there", CPoint(300, 300), CRect(), CPoint(330, 298), true},
        {"past the page's right edge", CPoint(right - 20, 300), CRect(), CPoint(-1, -1), true},
        {"past the page's top", CPoint(300, 3), CRect(), CPoint(-1, -1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPageLabels labels(&page.dc, 2);
        labels.AddDisc(c.body, kRadius);
        if (c.otherDisc.x >= 0)
            labels.AddDisc(c.otherDisc, kRadius);
        if (!c.earlier.IsRectEmpty())
            labels.m_Labels.push_back(c.earlier);
        const CPoint preferred(c.body.x + 9, c.body.y - 9);
        const CRect box(labels.Place(size, preferred, c.body, kRadius), size);
        EXPECT_EQ(box.TopLeft() != preferred, c.moves);
        // Inside the page, clear of every disc and of the earlier label, and near its body.
        EXPECT_GE(box.left, 0);
        EXPECT_GE(box.top, 0);
        EXPECT_LE(box.right, right);
        for (const CRect& disc : labels.m_Discs)
            EXPECT_FALSE(Overlap(box, disc));
        EXPECT_FALSE(Overlap(box, c.earlier));
        const CPoint mid = box.CenterPoint();
        EXPECT_LT(std::hypot(mid.x - c.body.x, mid.y - c.body.y), size.cx + 2 * size.cy);
        EXPECT_EQ(labels.m_Labels.back(), box);
    }
}

// With no free place near its body, a label still stays whole on the page.
TEST(CPageLabelsTest, ALabelWithNoFreePlaceStaysOnThePage)
{
    QTemporaryDir dir;
    CPdfPage page(dir.filePath("full.pdf"), 100, DMORIENT_PORTRAIT);
    ASSERT_TRUE(page.ok);
    CPageLabels labels(&page.dc, 2);
    labels.m_Labels.emplace_back(0, 0, page.Width(), page.Height());
    const CPoint body(page.Width() - 10, 100);
    const CRect box(labels.Place(CSize(60, 16), CPoint(body.x + 9, body.y - 9), body, 4), CSize(60, 16));
    EXPECT_EQ(box, CRect(page.Width() - 60, 91, page.Width(), 107));
}

} // namespace
