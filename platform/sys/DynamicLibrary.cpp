/*
 * Serves the Windows library calls from two sources: a table of built-in modules kept in this
 * process, and dlopen for everything else. The table is asked first, so a registered name hides a
 * shared library of the same name, and registration has to come before the load. A handle does not
 * show which source it came from, so symbol lookup and freeing ask the table again.
 */
#include "platform/sys/DynamicLibrary.h"

#include "platform/sys/WinThreads.h"

#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {
constexpr DWORD kErrorModNotFound = 126;
constexpr DWORD kErrorProcNotFound = 127;

struct BuiltinModule {
    std::map<std::string, FARPROC> procs;
};

struct Builtins {
    std::mutex lock;
    // A module's address is its handle. Nothing erases from this map, so the handles last as long
    // as the table.
    std::map<std::string, std::unique_ptr<BuiltinModule>> modules; // by upper-case name
};

Builtins& BuiltinTable()
{
    // Built at first use, so a registration from another file's static initialiser finds it ready.
    static Builtins table;
    return table;
}

std::string Upper(LPCSTR s)
{
    std::string out = s;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// Compares addresses only and never reads through h, which may just as well be a dlopen handle.
BuiltinModule* AsBuiltin(HMODULE h)
{
    Builtins& t = BuiltinTable();
    const std::lock_guard guard(t.lock);
    for (const auto& [name, module] : t.modules)
        if (module.get() == h)
            return module.get();
    return nullptr;
}
} // namespace

void KpRegisterBuiltinModule(LPCSTR lpModuleName, LPCSTR lpProcName, FARPROC pfn)
{
    if (!lpModuleName || !lpProcName)
        return;
    Builtins& t = BuiltinTable();
    const std::lock_guard guard(t.lock);
    auto& module = t.modules[Upper(lpModuleName)];
    if (!module)
        module = std::make_unique<BuiltinModule>();
    // Function names keep their case, unlike module names; registering one again replaces the
    // pointer.
    module->procs[lpProcName] = pfn;
}

HMODULE KpFindBuiltinModule(LPCSTR lpModuleName)
{
    if (!lpModuleName)
        return nullptr;
    Builtins& t = BuiltinTable();
    const std::lock_guard guard(t.lock);
    const auto it = t.modules.find(Upper(lpModuleName));
    return it != t.modules.end() ? it->second.get() : nullptr;
}

HMODULE LoadLibrary(LPCTSTR lpLibFileName)
{
    if (!lpLibFileName || !*lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (HMODULE builtin = KpFindBuiltinModule(lpLibFileName))
        return builtin;
    // RTLD_NOW makes an unresolved function fail the load here instead of a later call.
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
    if (BuiltinModule* builtin = AsBuiltin(hModule)) {
        const auto it = builtin->procs.find(lpProcName);
        if (it == builtin->procs.end()) {
            SetLastError(kErrorProcNotFound);
            return nullptr;
        }
        return it->second;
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
    // Built-ins have no load count and stay registered; dlclose must only see handles that dlopen
    // gave.
    if (AsBuiltin(hLibModule))
        return TRUE;
    return dlclose(hLibModule) == 0 ? TRUE : FALSE;
}
