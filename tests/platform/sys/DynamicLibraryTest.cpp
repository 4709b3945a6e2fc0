/*
 * Loads a system library, calls a function found in it and frees it, then checks that unknown
 * names give null.
 */
#include "platform/sys/DynamicLibrary.h"

#include <gtest/gtest.h>

TEST(DynamicLibrary, LoadFindAndFree)
{
    HMODULE lib = LoadLibrary("libm.so.6");
    ASSERT_NE(lib, nullptr);
    auto cosine = reinterpret_cast<double (*)(double)>(GetProcAddress(lib, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(GetProcAddress(lib, "no_such_function_here"), nullptr);
    EXPECT_TRUE(FreeLibrary(lib));

    // A Windows library name finds nothing here.
    EXPECT_EQ(LoadLibrary("COMCTL32.DLL"), nullptr);
    EXPECT_EQ(LoadLibrary(""), nullptr);
}
