#include "platform/ui/ComCtlVersion.h"

#include "platform/sys/DynamicLibrary.h"

HRESULT DllGetVersion(DLLVERSIONINFO* pdvi)
{
    if (!pdvi)
        return E_POINTER;
    if (pdvi->cbSize < sizeof(DLLVERSIONINFO))
        return E_INVALIDARG;
    pdvi->dwMajorVersion = 6;
    pdvi->dwMinorVersion = 0;
    pdvi->dwBuildNumber = 0;
    pdvi->dwPlatformID = DLLVER_PLATFORM_NT;
    return S_OK;
}

// Every program that links the window layer finds the entry by name (the layer's CMake file keeps
// this object in the link).
extern "C" const bool kpComCtlModuleRegistered = [] {
    KpRegisterBuiltinModule("COMCTL32.DLL", "DllGetVersion", reinterpret_cast<FARPROC>(&DllGetVersion));
    return true;
}();
