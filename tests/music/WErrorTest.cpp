/*
 * Checks that the error text starts empty, is cut after 1023 characters and becomes empty again
 * when null is set.
 */
#include <gtest/gtest.h>

#include <string>

#include "music/WError.h"

TEST(WErrorTest, KeepsTheLastTextUpTo1023Characters)
{
    WError error;
    EXPECT_STREQ(error.GetError(), "");
    error.SetError("WMp3::OpenMp3File   *** Can't open file");
    EXPECT_STREQ(error.GetError(), "WMp3::OpenMp3File   *** Can't open file");
    // 1023 characters just fit; 1024 is the first length that loses one.
    for (std::size_t length : {1023u, 1024u, 5000u}) {
        SCOPED_TRACE(length);
        const std::string text(length, 'x');
        error.SetError(text.c_str());
        EXPECT_EQ(std::string(error.GetError()), text.substr(0, 1023));
    }
    error.SetError(nullptr);
    EXPECT_STREQ(error.GetError(), "");
}
