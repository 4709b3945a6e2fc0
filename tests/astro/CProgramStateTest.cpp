#include "astro/CProgramState.h"

#include <gtest/gtest.h>

namespace {

TEST(CProgramState, GlobalStartsAtZeroWithAValidDate)
{
    // Nothing but the catalogue, the usage record and the codec is built with the object; every
    // other member starts at zero until the start-up sequence sets it.
    const CProgramState& state = g_ProgramState;
    EXPECT_EQ(state.m_dtCurrent.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(static_cast<DATE>(state.m_dtCurrent), 0.0);
    EXPECT_EQ(state.m_nViewMode, 0);
    EXPECT_EQ(state.m_nHelioZoom, 0);
    EXPECT_EQ(state.m_nDataVersion, 0);
    EXPECT_TRUE(state.m_strVersion.IsEmpty());
    EXPECT_TRUE(state.m_UsageRecord.m_strText.IsEmpty());
    EXPECT_EQ(state.m_UsageRecord.m_nStartCount, 0);
    EXPECT_TRUE(state.m_rcGeoBody[14].IsRectEmpty());
}

} // namespace
