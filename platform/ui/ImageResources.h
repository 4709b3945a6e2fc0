#pragma once

/// Loading the program's pictures by resource id: LoadImage for bitmaps, icons and cursors, and the
/// resource module the framework looks them up in. The program is one module, so every resource
/// handle is the program's own; loading from files (LR_LOADFROMFILE) is left out.

#include "platform/gdi/GdiIcons.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/WinUser.h"

// LoadImage's picture kinds.
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;

// LoadImage's flags.
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_MONOCHROME = 0x0001;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_LOADTRANSPARENT = 0x0020;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_LOADMAP3DCOLORS = 0x1000;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_SHARED = 0x8000;

// Resource types, as FindResource takes them.
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

/// A bitmap (HBITMAP), icon (HICON) or cursor (HCURSOR) of a numeric resource id. Bitmaps:
/// LR_CREATEDIBSECTION keeps the file's depth and colour table, LR_MONOCHROME gives black and white;
/// cx, cy above 0 stretch a bitmap or icon to that size, 0 keeps the resource's own size unless
/// LR_DEFAULTSIZE asks for the default icon size. LR_SHARED gives an icon the program keeps.
/// Null for an unknown id, a name that is no id, LR_LOADFROMFILE or an unknown kind.
HANDLE LoadImage(HINSTANCE hInst, LPCTSTR name, UINT type, int cx, int cy, UINT fuLoad);

/// The module the program's resources are in: the program itself.
HINSTANCE AfxGetResourceHandle();
/// The module holding a resource of this name and type; the program's own module in every case,
/// so a missing resource fails where it is loaded.
HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);
/// A registered bitmap resource as a device-dependent bitmap; null for an unknown id or a name
/// that is no id.
HBITMAP LoadBitmap(HINSTANCE hInstance, LPCTSTR lpBitmapName);
