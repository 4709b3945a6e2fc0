#pragma once

/// Icons: colour pixels with a transparency mask, loaded from the program's icon resources or made
/// from a mask and a colour bitmap, and drawn onto device contexts. Animated icons and cursors made
/// from icons are left out.

#include "platform/gdi/GdiTypes.h"

/// An icon's bitmaps as GetIconInfo gives them and CreateIconIndirect takes them: the mask is
/// monochrome, white where the icon is transparent; the colour bitmap is black there.
struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot; ///< an icon's centre: half its width
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
using PICONINFO = ICONINFO*;

// DrawIconEx flags.
#define DI_MASK 0x0001u
#define DI_IMAGE 0x0002u
#define DI_NORMAL 0x0003u
#define DI_COMPAT 0x0004u
#define DI_DEFAULTSIZE 0x0008u

/// The size DrawIcon and LR_DEFAULTSIZE give an icon, in pixels.
constexpr int KP_ICON_DEFAULT_SIZE = 32;

/// Registers the bytes of an icon resource (PNG, ICO or any picture format the toolkit reads, with
/// its transparency) under its id; the bytes must outlive the program's use of them.
void RegisterIconResource(UINT nID, const void* pData, size_t nSize);
/// Whether an icon resource of this id is registered.
BOOL IsIconResource(UINT nID);
/// A new icon from a registered resource, scaled to cx by cy when both are above 0 (the resource's
/// own size otherwise). Null when the id is unknown or its bytes unreadable. Free with DestroyIcon.
HICON LoadIconResource(UINT nID, int cx, int cy);
/// The shared icon of a resource id (one per id for the program's life; DestroyIcon leaves it).
/// A name that is no numeric id gives null.
HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName);
/// Frees an icon made by LoadIconResource or CreateIconIndirect; TRUE for a shared icon, which
/// stays. FALSE for null or a handle that is no live icon.
BOOL DestroyIcon(HICON hIcon);
/// New mask and colour bitmaps of the icon (the caller deletes both), and its hot spot.
BOOL GetIconInfo(HICON hIcon, PICONINFO piconinfo);
/// An icon from a colour bitmap (any size) and a mask of the same size; without a mask the icon is
/// opaque. The bitmaps stay the caller's. Null without a colour bitmap.
HICON CreateIconIndirect(PICONINFO piconinfo);
/// Draws the icon at its default size (KP_ICON_DEFAULT_SIZE), blending by its transparency.
BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon);
/// Draws the icon at cx by cy (0: its own size, or the default size with DI_DEFAULTSIZE). DI_IMAGE
/// alone copies the colour pixels, DI_MASK alone the mask, DI_NORMAL blends.
BOOL DrawIconEx(HDC hDC, int x, int y, HICON hIcon, int cx, int cy, UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw,
                UINT diFlags);
/// The icon's own size in pixels; FALSE for an unknown handle.
BOOL KpGetIconSize(HICON hIcon, SIZE* pSize);
