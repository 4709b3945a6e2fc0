#pragma once

/// The common controls' version as a program asks it: DllGetVersion, also found by name in the
/// built-in module "COMCTL32.DLL" (LoadLibrary, GetProcAddress). It answers 6.0, the level of the
/// list and header controls this layer implements.

#include "platform/core/ComBase.h"

struct DLLVERSIONINFO {
    DWORD cbSize; ///< set by the caller: 20
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
};
static_assert(sizeof(DLLVERSIONINFO) == 20);

#define DLLVER_PLATFORM_WINDOWS 0x00000001
#define DLLVER_PLATFORM_NT 0x00000002

/// Fills the version (6.0); E_INVALIDARG unless cbSize is at least 20, E_POINTER for null.
HRESULT DllGetVersion(DLLVERSIONINFO* pdvi);
