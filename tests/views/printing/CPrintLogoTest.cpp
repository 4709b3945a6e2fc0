// The printed logo mark's geometry.

#include "views/printing/CPrintLogo.h"

#include <gtest/gtest.h>

// Builds the logo at two scales and checks its node, stroke and corner tables against hand-worked
// pixels, then checks that both ends of each stroke lie outside all three discs.
TEST(CPrintLogoTest, OriginMoveAndRadiusFollowTheScale)
{
    struct Case {
        const char* name;
        double scale;
        int dx, radius, half;
    };
    // Only the horizontal move depends on the scale; the vertical one is 28 in both cases. At 1.6
    // the red disc's node lies at x = 1000 + 6 + 160 = 1166, at 1.0 at 1000 + 2 + 100 = 1102.
    const Case cases[] = {{"scale 1.6", 1.6, 6, 15, 6}, {"scale 1.0", 1.0, 2, 9, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPrintLogo logo(c.scale, 1000, 2000);
        EXPECT_EQ(logo.m_nRadius, c.radius);
        EXPECT_EQ(logo.m_nNodeCount, 21);
        EXPECT_EQ(logo.m_nStrokeCount, 9);
        // Disc nodes at the design points (100, 0), (50, 100) and (150, 100).
        EXPECT_EQ(logo.m_nNodeX[CPrintLogo::kRedDiscNode], 1000 + c.dx + static_cast<int>(100 * c.scale));
        EXPECT_EQ(logo.m_nNodeY[CPrintLogo::kRedDiscNode], 2000 + 28);
        EXPECT_EQ(logo.m_nNodeX[CPrintLogo::kWhiteDiscNode1], 1000 + c.dx + static_cast<int>(50 * c.scale));
        EXPECT_EQ(logo.m_nNodeY[CPrintLogo::kWhiteDiscNode2], 2000 + 28 + static_cast<int>(100 * c.scale));
        // The horizontal bar between the white discs is 2w thick.
        const CPoint* bar = logo.m_ptCorner[3];
        EXPECT_EQ(bar[2].y - bar[1].y, 2 * c.half);
        // Unused slots and corner 0 stay zero.
        for (int slot : {0, 10, 14})
            for (int k = 0; k < 5; ++k)
                EXPECT_EQ(logo.m_ptCorner[slot][k], CPoint(0, 0));
        for (int slot = 1; slot <= 9; ++slot)
            EXPECT_EQ(logo.m_ptCorner[slot][0], CPoint(0, 0));
        // Nodes fill indices 0 to 20, so 21 is the first slot past them.
        EXPECT_EQ(logo.m_nNodeX[21], 0);
    }
}

TEST(CPrintLogoTest, StrokesStopShortOfTheDiscs)
{
    // The origin cancels out of the node differences below, so zero serves as well as any other.
    const CPrintLogo logo(1.6, 0, 0);
    const int discs[] = {CPrintLogo::kRedDiscNode, CPrintLogo::kWhiteDiscNode1, CPrintLogo::kWhiteDiscNode2};
    for (int slot = 1; slot <= logo.m_nStrokeCount; ++slot) {
        SCOPED_TRACE(slot);
        for (int node : {logo.m_nStrokeFrom[slot], logo.m_nStrokeTo[slot]}) {
            for (int disc : discs) {
                const double dx = logo.m_nNodeX[node] - logo.m_nNodeX[disc];
                const double dy = logo.m_nNodeY[node] - logo.m_nNodeY[disc];
                // Squared lengths spare the root; an end exactly on the rim, 15 pixels away (225),
                // fails too.
                EXPECT_GT(dx * dx + dy * dy, logo.m_nRadius * logo.m_nRadius);
            }
        }
    }
}
