#include "platform/sys/DynamicLibrary.h"

#include "platform/sys/WinThreads.h"

#include <dlfcn.h>

namespace {
constexpr DWORD kErrorModNotFound = 126;
constexpr DWORD kErrorProcNotFound = 127;
} // namespace

HMODULE LoadLibrary(LPCTSTR lpLibFileName)
{
    if (!lpLibFileName || !*lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* handle = dlopen(lpLibFileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        SetLastError(kErrorModNotFound);
    return handle;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    if (!hModule || !lpProcName) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(hModule, lpProcName);
    if (!symbol) {
        SetLastError(kErrorProcNotFound);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE hLibModule)
{
    if (!hLibModule)
        return FALSE;
    return dlclose(hLibModule) == 0 ? TRUE : FALSE;
}
