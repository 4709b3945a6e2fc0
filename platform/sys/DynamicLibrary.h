#pragma once

/// Loading a shared library by name at run time, finding a function in it and freeing it, over
/// dlopen. A name without a slash is searched on the system's library path ("libmpg123.so.0").

#include "platform/core/WinTypes.h"

/// The generic function pointer; casting it to the real type draws no warning.
using FARPROC = void (*)();

/// nullptr (and the last error set) when the library cannot be loaded. A name registered with
/// KpRegisterBuiltinModule (compared without regard to case) gives that built-in module.
HMODULE LoadLibrary(LPCTSTR lpLibFileName);
/// Makes a function of the platform layer findable as lpProcName of the module lpModuleName, for
/// code that loads a Windows library by name to ask it something the layer answers itself.
void KpRegisterBuiltinModule(LPCSTR lpModuleName, LPCSTR lpProcName, FARPROC pfn);
/// The built-in module of that name, or null.
HMODULE KpFindBuiltinModule(LPCSTR lpModuleName);
/// nullptr when the module has no such symbol; cast the result to the function's type.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL FreeLibrary(HMODULE hLibModule);

inline HMODULE LoadLibraryA(LPCSTR lpLibFileName) { return LoadLibrary(lpLibFileName); }
