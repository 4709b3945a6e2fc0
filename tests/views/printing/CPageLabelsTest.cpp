// Where the printed pages put the names of their bodies.

#include "NameRules.h"
#include "PrintTestSupport.h"

#include "views/printing/CPageLabels.h"

#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <iterator>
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
// where its own disc is the nearest, within a line of it; where no place near is, it stands
// farther out with a line to its disc.
TEST(CPageLabelsTest, ANameMovesWhereAnotherDiscIsNearerThanItsOwn)
{
    QTemporaryDir dir;
    CPdfPage page(dir.filePath("nearest.pdf"), 100, DMORIENT_PORTRAIT);
    ASSERT_TRUE(page.ok);
    const CSize size(60, 16);
    constexpr int kRadius = 4;
    const CPoint body(300, 300);
    const CPoint preferred(body.x + 9, body.y - 9);
    enum class Where { Stays, MovesNear, TakesALine };
    struct Case {
        const char* name;
        std::vector<CPoint> others;
        Where where;
    };
    const Case cases[] = {
        {"another disc just past the name's end", {CPoint(body.x + 9 + 60 + 6, body.y)}, Where::MovesNear},
        {"another disc just above the name", {CPoint(body.x + 40, body.y - 9 - 7)}, Where::MovesNear},
        {"another disc far off", {CPoint(body.x + 200, body.y)}, Where::Stays},
        {"another disc on the body itself", {body}, Where::TakesALine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPageLabels labels(&page.dc, 2);
        labels.AddDisc(body, kRadius);
        for (const CPoint& other : c.others)
            labels.AddDisc(other, kRadius);
        const CRect box(labels.Place(size, preferred, body, kRadius), size);
        EXPECT_EQ(box.TopLeft() != preferred, c.where != Where::Stays);
        const CRect own(body.x - kRadius, body.y - kRadius, body.x + kRadius, body.y + kRadius);
        for (const CRect& disc : labels.m_Discs)
            EXPECT_GE(CPageLabels::Distance(box, disc), 2);
        if (c.where == Where::MovesNear) {
            EXPECT_TRUE(CPageLabels::OwnDiscNearest(box, own, labels.m_Discs));
            // ... and still beside its body: within a line of its disc.
            EXPECT_LE(CPageLabels::Distance(box, own), size.cy);
        }
        // A name that takes a line stands within a few lines of its disc.
        if (c.where == Where::TakesALine) {
            EXPECT_LE(CPageLabels::Distance(box, own), 3 * size.cy);
        }
    }
}

namespace {

// A page's worth of labels at 100 dpi in the context's own font, placed: `discs` are the bodies,
// each named, `taken` boxes already there (words of the chart).
struct Crowd {
    const char* name;
    std::vector<CPoint> discs;
    std::vector<CRect> taken;
};

CPageLabels PlaceCrowd(CDC& dc, const Crowd& c, int radius)
{
    CPageLabels labels(&dc, 2);
    for (const CRect& box : c.taken) {
        labels.m_Labels.push_back(box);
        labels.m_Words.push_back(CPageLabels::Word{CString(), box, RGB(0, 0, 0)});
    }
    for (const CPoint& at : c.discs)
        labels.AddDisc(at, radius);
    const char* texts[] = {"Sun", "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Moon"};
    for (size_t i = 0; i < c.discs.size(); ++i)
        labels.AddName(texts[i % std::size(texts)], CPoint(c.discs[i].x + 9, c.discs[i].y - 9), c.discs[i], radius);
    labels.PlaceNames();
    return labels;
}

std::vector<CRect> WordBoxes(const CPageLabels& labels)
{
    std::vector<CRect> boxes;
    for (const CPageLabels::Word& w : labels.m_Words)
        boxes.push_back(w.box);
    return boxes;
}

} // namespace

// Crowds where some names find no free place near their bodies: every name still keeps clear of
// every disc, name and word, and each either stands near its own disc or has a line to it.
TEST(CPageLabelsTest, NamesInACrowdStandNearOrTakeALine)
{
    QTemporaryDir dir;
    CPdfPage page(dir.filePath("crowd.pdf"), 100, DMORIENT_PORTRAIT);
    ASSERT_TRUE(page.ok);
    const int right = page.Width();
    // Words all round one body but for a way out too narrow for a name, as a chart's own words
    // might stand round a body.
    const std::vector<CRect> ring = {CRect(300, 340, 500, 388), CRect(300, 412, 500, 460), CRect(300, 388, 388, 412),
                                     CRect(412, 388, 500, 396), CRect(412, 404, 500, 412)};
    std::vector<CPoint> corner, row;
    for (int i = 0; i < 11; ++i)
        corner.emplace_back(right - 12 - 24 * (i % 4), 12 + 24 * (i / 4)); // eleven in one corner
    for (int i = 0; i < 9; ++i)
        row.emplace_back(100 + 10 * i, 600 + (i % 2) * 3); // nine in a row, discs nearly touching
    const Crowd crowds[] = {
        {"a body hemmed in by words", {CPoint(400, 400)}, ring},
        {"eleven bodies in a corner of the page", corner, {}},
        {"nine bodies in a row", row, {}},
        {"a body under another one", {CPoint(300, 300), CPoint(301, 300)}, {}},
    };
    for (const Crowd& c : crowds) {
        SCOPED_TRACE(c.name);
        const CPageLabels labels = PlaceCrowd(page.dc, c, 4);
        ASSERT_EQ(labels.m_Names.size(), c.discs.size());
        // Out of a cluster of eleven bodies in a corner some lines cannot but cross.
        for (const std::string& fault : NameFaults(labels.m_Names, labels.m_Discs, WordBoxes(labels),
                                                   CRect(0, 0, page.Width(), page.Height()), 2, c.discs == corner))
            ADD_FAILURE() << fault;
    }
    // The hemmed-in body's name takes a line, out of the ring of words.
    const CPageLabels hemmed = PlaceCrowd(page.dc, crowds[0], 4);
    EXPECT_TRUE(hemmed.m_Names[0].HasLeader());
}
