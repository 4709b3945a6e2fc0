#include "platform/ui/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(StringTable, LoadStringAFillsTheCallersBuffer)
{
    AfxRegisterString(9401, "Planets");
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(LoadStringA(nullptr, 9401, buf, 8), 7);
    EXPECT_STREQ(buf, "Planets");
    EXPECT_EQ(LoadStringA(nullptr, 9401, buf, 4), 3);
    EXPECT_STREQ(buf, "Pla");
    EXPECT_EQ(LoadStringA(nullptr, 9499, buf, 8), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(LoadStringA(nullptr, 9401, buf, 0), 0);
}
