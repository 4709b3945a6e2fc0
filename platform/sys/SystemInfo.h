#pragma once

/// What the program asks about the machine and the system, answered for this Linux machine as it
/// is: the processor's architecture and kind (no Pentium on an x86-64 machine), the kernel's version
/// as the system version, and the modules loaded into the program. Callers that look for Windows
/// modules by name find none.

#include "platform/core/WinTypes.h"

#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_ARM 5
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_ARCHITECTURE_ARM64 12
#define PROCESSOR_ARCHITECTURE_UNKNOWN 0xFFFF
#define PROCESSOR_INTEL_386 386
#define PROCESSOR_INTEL_486 486
#define PROCESSOR_INTEL_PENTIUM 586
#define PROCESSOR_AMD_X8664 8664
#define PROCESSOR_ARM 0

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType; ///< PROCESSOR_INTEL_PENTIUM only on a 32-bit x86 machine
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};
using LPSYSTEM_INFO = SYSTEM_INFO*;

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize; ///< set by the caller: 148
    DWORD dwMajorVersion;      ///< the kernel's: 6 for Linux 6.1.0
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;     ///< VER_PLATFORM_WIN32_NT: a protected system, no interrupt control for programs
    CHAR szCSDVersion[128]; ///< "Linux " and the kernel's release text
};
static_assert(sizeof(OSVERSIONINFOA) == 148);
using OSVERSIONINFO = OSVERSIONINFOA;
using LPOSVERSIONINFOA = OSVERSIONINFOA*;

void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo);
/// FALSE (nothing filled) unless dwOSVersionInfoSize is 148.
BOOL GetVersionExA(LPOSVERSIONINFOA lpVersionInformation);
inline BOOL GetVersionEx(LPOSVERSIONINFOA lpVersionInformation) { return GetVersionExA(lpVersionInformation); }
/// The kernel's version packed as the system version: major in the low byte, minor in the next,
/// build (the patch level, at most 0x7FFF) in the high word.
DWORD GetVersion();
/// Null: the program itself (usable with GetProcAddress); a name: that library when it is already
/// loaded into the program or built in (see LoadLibrary), else null.
HMODULE GetModuleHandleA(LPCSTR lpModuleName);
inline HMODULE GetModuleHandle(LPCSTR lpModuleName) { return GetModuleHandleA(lpModuleName); }
