/*
 * Checks that a new sky record starts with zeros and empty strings, and that a copy shares nothing
 * with its source. The copy test changes the source, then destroys the copy, and looks at the
 * surviving object after each step.
 */
#include "astro/CSkyState.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CSkyState, StartsEmptyAndZero)
{
    CSkyState sky;
    EXPECT_EQ(sky.m_nYear, 0);
    EXPECT_EQ(sky.m_dSecond, 0.0);
    EXPECT_EQ(sky.m_dAltitude[BODY_MOON], 0.0);
    // Index 23 probes far into the location arrays, so clearing just the first element would not
    // pass.
    EXPECT_EQ(sky.m_dLocTimeZone[23], 0.0);
    EXPECT_TRUE(sky.m_strBodyName[BODY_SUN].IsEmpty());
    EXPECT_TRUE(sky.m_strLocName[23].IsEmpty());
    EXPECT_TRUE(sky.m_strLocationName.IsEmpty());
    // The global record is zero too.
    EXPECT_EQ(g_SkyState.m_dRA[BODY_PLUTO], 0.0);
}

TEST(CSkyState, CopyIsIndependentOfItsSource)
{
    auto source = std::make_unique<CSkyState>();
    source->m_nYear = 2005;
    source->m_dLocLongitude[7] = -8.5;
    source->m_nLocOnline[7] = 1;
    source->m_strLocName[7] = "Zürich, Switzerland";
    source->m_strBodyName[BODY_MOON] = "Moon";
    source->m_strLocationName = "Here";

    auto copy = std::make_unique<CSkyState>(*source);
    EXPECT_EQ(copy->m_nYear, 2005);
    EXPECT_EQ(copy->m_dLocLongitude[7], -8.5);
    EXPECT_EQ(copy->m_nLocOnline[7], 1);
    EXPECT_EQ(copy->m_strLocName[7], "Zürich, Switzerland");

    // Changing the source after the copy would show through if the two shared a string buffer.
    source->m_nYear = 2006;
    source->m_strLocName[7] = "Elsewhere";
    EXPECT_EQ(copy->m_nYear, 2005);
    EXPECT_EQ(copy->m_strLocName[7], "Zürich, Switzerland");

    // Destroying the copy first shows that it does not release strings the source still uses.
    copy.reset();
    EXPECT_EQ(source->m_strLocName[7], "Elsewhere");
    EXPECT_EQ(source->m_strBodyName[BODY_MOON], "Moon");
    EXPECT_EQ(source->m_strLocationName, "Here");
}

} // namespace
