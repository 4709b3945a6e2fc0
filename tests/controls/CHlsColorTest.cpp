/*
 * Checks a colour class that keeps an RGB value and a hue, luminance and saturation form of it.
 * One test sends a table of colours through both conversions; the other follows the validity
 * flags, as a setter of one form makes the other stale until a getter asks for it.
 */
#include "controls/CHlsColor.h"

#include <gtest/gtest.h>

TEST(CHlsColorTest, ConvertsToHlsAndBack)
{
    struct Row {
        const char* name;
        BYTE r, g, b;
        float hue, lum, sat;
        BYTE r2, g2, b2;
    };
    // For the brown, luminance is (200 + 50) / 510, saturation (200 - 50) / (200 + 50) = 0.6 and
    // hue 60 * (100 - 50) / 150 = 20.
    const Row rows[] = {
        {"red wraps to 360", 255, 0, 0, 360.0f, 0.5f, 1.0f, 255, 0, 0},
        {"green", 0, 255, 0, 120.0f, 0.5f, 1.0f, 0, 255, 0},
        {"blue", 0, 0, 255, 240.0f, 0.5f, 1.0f, 0, 0, 255},
        {"yellow", 255, 255, 0, 60.0f, 0.5f, 1.0f, 255, 255, 0},
        {"cyan", 0, 255, 255, 180.0f, 0.5f, 1.0f, 0, 255, 255},
        {"magenta", 255, 0, 255, 300.0f, 0.5f, 1.0f, 255, 0, 255},
        {"grey", 128, 128, 128, 0.0f, 256.0f / 510.0f, 0.0f, 128, 128, 128},
        {"white", 255, 255, 255, 0.0f, 1.0f, 0.0f, 255, 255, 255},
        {"black", 0, 0, 0, 0.0f, 0.0f, 0.0f, 0, 0, 0},
        {"brown loses a step in blue", 200, 100, 50, 20.0f, 250.0f / 510.0f, 0.6f, 200, 100, 49},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CHlsColor c(RGB(r.r, r.g, r.b));
        EXPECT_NEAR(c.GetHue(), r.hue, 1e-4);
        EXPECT_NEAR(c.GetLuminance(), r.lum, 1e-6);
        EXPECT_NEAR(c.GetSaturation(), r.sat, 1e-6);
        // Setting the same values again makes the getters below rebuild red, green and blue from
        // the HLS form.
        c.SetHLS(c.GetHue(), c.GetLuminance(), c.GetSaturation());
        EXPECT_EQ(c.GetRed(), r.r2);
        EXPECT_EQ(c.GetGreen(), r.g2);
        EXPECT_EQ(c.GetBlue(), r.b2);
    }
}

TEST(CHlsColorTest, SettersKeepTheHighByteAndConvertLazily)
{
    CHlsColor c(0x02000000u | RGB(1, 2, 3));
    c.SetRGB(10, 20, 30);
    EXPECT_EQ(c.GetRed(), 10);
    EXPECT_EQ(c.GetGreen(), 20);
    EXPECT_EQ(c.GetBlue(), 30);
    EXPECT_EQ(c.GetColorRef() >> 24, 2u);
    EXPECT_FALSE(c.IsHlsValid());
    c.GetHue();
    EXPECT_TRUE(c.IsHlsValid());
    c.SetRed(99);
    EXPECT_FALSE(c.IsHlsValid());
    EXPECT_TRUE(c.IsRgbValid());

    c.SetLuminance(1.0f);
    EXPECT_FALSE(c.IsRgbValid());
    // Full luminance is white at any hue, and the high byte 2 survives the way back from HLS.
    EXPECT_EQ(c.GetColorRef(), 0x02000000u | RGB(255, 255, 255));
    c.SetLuminance(0.0f);
    EXPECT_EQ(c.GetColorRef() & 0xFFFFFF, 0u);

    CHlsColor green(0);
    green.SetHLS(120.0f, 0.5f, 1.0f);
    EXPECT_EQ(green.GetColorRef(), RGB(0, 255, 0));
}
