/*
 * Compares what the Windows-style system calls report with what the host itself says through
 * sysconf and uname. The module test then looks up the running program, a loaded library and a
 * built-in module registered by the test.
 */
#include "platform/sys/DynamicLibrary.h"
#include "platform/sys/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(SystemInfo, DescribesThisMachine)
{
    SYSTEM_INFO si{};
    GetSystemInfo(&si);
#if defined(__x86_64__)
    EXPECT_EQ(si.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
    EXPECT_EQ(si.dwProcessorType, static_cast<DWORD>(PROCESSOR_AMD_X8664));
#endif
    EXPECT_NE(si.dwProcessorType, static_cast<DWORD>(PROCESSOR_INTEL_PENTIUM)); // no 32-bit x86 build here
    EXPECT_GE(si.dwNumberOfProcessors, 1u);
    EXPECT_EQ(si.dwPageSize, static_cast<DWORD>(sysconf(_SC_PAGESIZE)));
    EXPECT_NE(si.dwActiveProcessorMask, 0u);

    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    unsigned major = 0, minor = 0;
    // Reads the two leading numbers and stops there: a release "6.8.0-41" gives major 6 and minor
    // 8.
    std::sscanf(u.release, "%u.%u", &major, &minor);
    OSVERSIONINFOA v{};
    EXPECT_FALSE(GetVersionExA(&v)); // the size field must be set
    v.dwOSVersionInfoSize = 148;
    ASSERT_TRUE(GetVersionExA(&v));
    EXPECT_EQ(v.dwMajorVersion, major);
    EXPECT_EQ(v.dwMinorVersion, minor);
    EXPECT_EQ(v.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(std::string(v.szCSDVersion), std::string("Linux ") + u.release);
    // The low word holds the major version in its low byte and the minor in the next: 6.8 gives 6
    // | (8 << 8) = 0x0806.
    EXPECT_EQ(GetVersion() & 0xFFFF, major | (minor << 8));
}

TEST(SystemInfo, ModulesAreThoseInTheProgram)
{
    HMODULE self = GetModuleHandleA(nullptr);
    ASSERT_NE(self, nullptr);
    EXPECT_NE(GetProcAddress(self, "malloc"), nullptr);
    EXPECT_EQ(GetModuleHandleA("KERNEL32.DLL"), nullptr); // no Windows module: callers take their portable path
    EXPECT_EQ(GetModuleHandleA("libsurely-not-loaded.so.9"), nullptr);
    EXPECT_NE(GetModuleHandleA("libc.so.6"), nullptr);

    // A built-in module answers by name, whatever the case, and is never unloaded.
    static int calls = 0;
    // The unary plus turns the lambda into a plain function pointer, which the cast needs; that
    // works only without captures, hence the static counter.
    KpRegisterBuiltinModule("TESTMOD.DLL", "Probe", reinterpret_cast<FARPROC>(+[]() { ++calls; }));
    HMODULE m = LoadLibrary("testmod.dll");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetModuleHandleA("TestMod.dll"), m);
    FARPROC probe = GetProcAddress(m, "Probe");
    ASSERT_NE(probe, nullptr);
    probe();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(GetProcAddress(m, "Missing"), nullptr);
    EXPECT_TRUE(FreeLibrary(m));
    // Loading again after FreeLibrary must give the same handle, here under the registered
    // spelling.
    EXPECT_EQ(LoadLibrary("TESTMOD.DLL"), m);
}
