/*
 * Answers the Windows system queries from POSIX calls: uname for the version, sysconf and the
 * thread library for the machine, and dlopen for modules. GetVersionExA and GetVersion both start
 * from Kernel, so they agree on the version and differ only in how they pack it. Apart from the
 * program's own module handle, nothing is kept between calls.
 */
#include "platform/sys/SystemInfo.h"

#include "platform/sys/DynamicLibrary.h"

#include <dlfcn.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

struct KernelVersion {
    DWORD major = 0;
    DWORD minor = 0;
    DWORD patch = 0;
    char release[96] = {};
};

// When uname fails, the zeros and the empty release text stand, and the callers use them as they
// are.
KernelVersion Kernel()
{
    KernelVersion v;
    utsname u{};
    if (uname(&u) == 0) {
        std::snprintf(v.release, sizeof v.release, "%s", u.release);
        unsigned a = 0, b = 0, c = 0;
        // Reading stops at the first part that does not match, leaving the rest 0:
        // "6.1.0-13-amd64" gives 6, 1, 0 and "6.1" gives patch 0.
        std::sscanf(u.release, "%u.%u.%u", &a, &b, &c);
        v.major = a;
        v.minor = b;
        v.patch = c;
    }
    return v;
}

struct Processor {
    WORD architecture;
    DWORD type;
};

constexpr Processor ThisProcessor()
{
#if defined(__x86_64__)
    return {PROCESSOR_ARCHITECTURE_AMD64, PROCESSOR_AMD_X8664};
#elif defined(__i386__)
    return {PROCESSOR_ARCHITECTURE_INTEL, PROCESSOR_INTEL_PENTIUM};
#elif defined(__aarch64__)
    return {PROCESSOR_ARCHITECTURE_ARM64, PROCESSOR_ARM};
#elif defined(__arm__)
    return {PROCESSOR_ARCHITECTURE_ARM, PROCESSOR_ARM};
#else
    return {PROCESSOR_ARCHITECTURE_UNKNOWN, 0};
#endif
}

} // namespace

void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo)
{
    if (!lpSystemInfo)
        return;
    const long page = sysconf(_SC_PAGESIZE);
    // hardware_concurrency may return 0 when the count is unknown; the count reported is at least
    // 1.
    const DWORD cpus = std::max(1u, std::thread::hardware_concurrency());
    SYSTEM_INFO& s = *lpSystemInfo;
    s = SYSTEM_INFO{};
    s.wProcessorArchitecture = ThisProcessor().architecture;
    s.dwProcessorType = ThisProcessor().type;
    s.dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
    s.dwAllocationGranularity = s.dwPageSize;
    s.lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(s.dwPageSize));
    s.lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(~static_cast<UINT_PTR>(0) >> 1);
    s.dwNumberOfProcessors = cpus;
    // One bit for each processor: 4 give (1 << 4) - 1 = 0xF. A shift by the full width of the mask
    // is undefined, so 64 or more on a 64-bit build take the all-ones branch.
    s.dwActiveProcessorMask = cpus >= sizeof(DWORD_PTR) * 8 ? ~DWORD_PTR{0} : (DWORD_PTR{1} << cpus) - 1;
}

BOOL GetVersionExA(LPOSVERSIONINFOA lpVersionInformation)
{
    if (!lpVersionInformation || lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA))
        return FALSE;
    const KernelVersion k = Kernel();
    OSVERSIONINFOA& v = *lpVersionInformation;
    v.dwMajorVersion = k.major;
    v.dwMinorVersion = k.minor;
    v.dwBuildNumber = k.patch;
    v.dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::snprintf(v.szCSDVersion, sizeof v.szCSDVersion, "Linux %s", k.release);
    return TRUE;
}

DWORD GetVersion()
{
    const KernelVersion k = Kernel();
    // Linux 5.15.90 gives 0x005A0F05. Capping the patch level at 0x7FFF keeps the top bit clear,
    // which Windows callers test to tell an NT system.
    return (k.major & 0xFF) | ((k.minor & 0xFF) << 8) | ((std::min<DWORD>(k.patch, 0x7FFF)) << 16);
}

HMODULE GetModuleHandleA(LPCSTR lpModuleName)
{
    if (lpModuleName == nullptr) {
        // The program itself; the handle stays valid for the program's life.
        static void* const self = dlopen(nullptr, RTLD_LAZY);
        return self;
    }
    // Built-in modules are asked first, so they win over a loaded library of the same name.
    if (HMODULE builtin = KpFindBuiltinModule(lpModuleName))
        return builtin;
    // Only a library already in the program: no loading, and the count dlopen took is given back.
    void* h = dlopen(lpModuleName, RTLD_LAZY | RTLD_NOLOAD);
    if (h)
        dlclose(h);
    return h;
}
