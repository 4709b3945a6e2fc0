#include "platform/sys/DynamicLibrary.h"
#include "platform/ui/ComCtlVersion.h"

#include <gtest/gtest.h>

TEST(ComCtlVersion, ProbedByNameTheVersionIsSix)
{
    // The way a list control probes the common controls: load by name, find the entry, ask.
    HMODULE h = LoadLibrary("COMCTL32.DLL");
    ASSERT_NE(h, nullptr);
    using Probe = HRESULT (*)(DLLVERSIONINFO*);
    auto probe = reinterpret_cast<Probe>(GetProcAddress(h, "DllGetVersion"));
    ASSERT_NE(probe, nullptr);
    DLLVERSIONINFO dvi{};
    dvi.cbSize = 20;
    EXPECT_GE(probe(&dvi), 0);
    EXPECT_EQ(dvi.dwMajorVersion, 6u);
    EXPECT_EQ(dvi.dwMinorVersion, 0u);
    EXPECT_TRUE(FreeLibrary(h));
    dvi.cbSize = 12;
    EXPECT_EQ(DllGetVersion(&dvi), E_INVALIDARG);
    EXPECT_EQ(DllGetVersion(nullptr), E_POINTER);
}
