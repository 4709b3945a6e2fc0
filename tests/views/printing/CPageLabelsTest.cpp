// Where the printed pages put the names of their bodies.

#include "PrintTestSupport.h"

#include "views/printing/CPageLabels.h"

#include <QTemporaryDir>

#include <cmath>
#include <vector>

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

// "Near" is measured from the name's box to a disc's edge.
TEST(CPageLabelsTest, DistanceRunsFromTheBoxToTheDiscsEdge)
{
    const CRect disc(90, 90, 110, 110);                                            // centre (100, 100), radius 10
    EXPECT_DOUBLE_EQ(CPageLabels::Distance(CRect(130, 95, 160, 105), disc), 20.0); // right of it
    EXPECT_DOUBLE_EQ(CPageLabels::Distance(CRect(40, 40, 70, 70), disc), std::hypot(30, 30) - 10); // corner
    EXPECT_DOUBLE_EQ(CPageLabels::Distance(CRect(95, 95, 200, 200), disc), 0.0);                   // over it
    const std::vector<CRect> discs = {disc, CRect(150, 90, 170, 110)};
    EXPECT_TRUE(CPageLabels::OwnDiscNearest(CRect(60, 95, 80, 105), disc, discs));
    EXPECT_FALSE(CPageLabels::OwnDiscNearest(CRect(125, 95, 135, 105), disc, discs)); // half way
    EXPECT_FALSE(CPageLabels::OwnDiscNearest(CRect(140, 95, 145, 105), disc, discs));
}

// A name whose place is free but nearer another body's disc than its own moves to a place
// where its own disc is the nearest; where no place is, it keeps its place.
TEST(CPageLabelsTest, ANameMovesWhereAnotherDiscIsNearerThanItsOwn)
{
    QTemporaryDir dir;
    CPdfPage page(dir.filePath("nearest.pdf"), 100, DMORIENT_PORTRAIT);
    ASSERT_TRUE(page.ok);
    const CSize size(60, 16);
    constexpr int kRadius = 4;
    const CPoint body(300, 300);
    const CPoint preferred(body.x + 9, body.y - 9);
    struct Case {
        const char* name;
        std::vector<CPoint> others;
        bool moves;
    };
    const Case cases[] = {
        {"another disc just past the name's end", {CPoint(body.x + 9 + 60 + 6, body.y)}, true},
        {"another disc just above the name", {CPoint(body.x + 40, body.y - 9 - 7)}, true},
        {"another disc far off", {CPoint(body.x + 200, body.y)}, false},
        {"another disc on the body itself", {body}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPageLabels labels(&page.dc, 2);
        labels.AddDisc(body, kRadius);
        for (const CPoint& other : c.others)
            labels.AddDisc(other, kRadius);
        const CRect box(labels.Place(size, preferred, body, kRadius), size);
        EXPECT_EQ(box.TopLeft() != preferred, c.moves);
        const CRect own(body.x - kRadius, body.y - kRadius, body.x + kRadius, body.y + kRadius);
        if (c.moves) {
            EXPECT_TRUE(CPageLabels::OwnDiscNearest(box, own, labels.m_Discs));
            for (const CRect& disc : labels.m_Discs)
                EXPECT_GE(CPageLabels::Distance(box, disc), 2);
            // ... and still beside its body: within a line of its disc.
            EXPECT_LE(CPageLabels::Distance(box, own), size.cy);
        }
    }
}
