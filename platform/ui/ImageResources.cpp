/*
 * Resolves numeric resource ids to bitmap, icon and cursor handles. LoadImage checks the name,
 * then hands over by kind: bitmaps are loaded and, unless kept as DIB sections, pass through a
 * resizing step; icons go to the shared or the sized loader; cursors go to LoadCursor. LoadBitmap
 * takes a shorter path that leaves the resource's size alone.
 */
#include "platform/ui/ImageResources.h"

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/sys/SystemInfo.h"
#include "platform/ui/CWnd.h"

namespace {

// A new bitmap of cx by cy with the source stretched onto it (colour or monochrome).
HBITMAP Stretched(HBITMAP hSource, int cx, int cy, bool mono)
{
    BITMAP bm{};
    if (::GetObject(hSource, sizeof bm, &bm) == 0)
        return nullptr;
    // Each side falls back on its own, without keeping proportions: 16 by 0 for a 32 by 24 source
    // gives 16 by 24.
    if (cx <= 0)
        cx = bm.bmWidth;
    if (cy <= 0)
        cy = bm.bmHeight;
    // Here the source itself is the result, while the path below deletes it after copying. After a
    // successful call, callers must therefore use only the returned handle.
    if (!mono && cx == bm.bmWidth && cy == bm.bmHeight)
        return hSource;
    HBITMAP out = ::CreateBitmap(cx, cy, 1, mono ? 1 : 32, nullptr);
    HDC src = ::CreateCompatibleDC(nullptr);
    HDC dst = ::CreateCompatibleDC(nullptr);
    HGDIOBJ oldSrc = ::SelectObject(src, hSource);
    HGDIOBJ oldDst = ::SelectObject(dst, out);
    // Drops surplus rows and columns when shrinking; the default mode would combine their pixels
    // and darken the picture.
    CDC::FromHandle(dst)->SetStretchBltMode(COLORONCOLOR);
    ::StretchBlt(dst, 0, 0, cx, cy, src, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    ::SelectObject(src, oldSrc);
    ::SelectObject(dst, oldDst);
    ::DeleteDC(src);
    ::DeleteDC(dst);
    ::DeleteObject(hSource);
    return out;
}

HANDLE LoadBitmapImage(UINT nID, int cx, int cy, UINT fuLoad)
{
    // LR_MONOCHROME overrides LR_CREATEDIBSECTION: with both set, the bitmap is converted to one
    // bit per pixel.
    const bool dib = (fuLoad & LR_CREATEDIBSECTION) != 0 && (fuLoad & LR_MONOCHROME) == 0;
    HBITMAP h = LoadBitmapResource(nID, dib ? TRUE : FALSE);
    if (h == nullptr || dib)
        return h; // a DIB section keeps its own size: its bits are the file's
    return Stretched(h, cx, cy, (fuLoad & LR_MONOCHROME) != 0);
}

HANDLE LoadIconImage(UINT nID, int cx, int cy, UINT fuLoad)
{
    // The requested size plays no part for a shared icon.
    if (fuLoad & LR_SHARED)
        return ::LoadIcon(nullptr, MAKEINTRESOURCE(nID));
    // Fills in only the sides not given: 16 by 0 becomes 16 by KP_ICON_DEFAULT_SIZE.
    if (fuLoad & LR_DEFAULTSIZE) {
        cx = cx > 0 ? cx : KP_ICON_DEFAULT_SIZE;
        cy = cy > 0 ? cy : KP_ICON_DEFAULT_SIZE;
    }
    return LoadIconResource(nID, cx, cy);
}

} // namespace

HANDLE LoadImage(HINSTANCE, LPCTSTR name, UINT type, int cx, int cy, UINT fuLoad)
{
    // Null needs its own test, since IS_INTRESOURCE accepts it as id 0.
    if (name == nullptr || !IS_INTRESOURCE(name) || (fuLoad & LR_LOADFROMFILE) != 0)
        return nullptr;
    const auto nID = static_cast<UINT>(reinterpret_cast<UINT_PTR>(name));
    switch (type) {
    case IMAGE_BITMAP: return LoadBitmapImage(nID, cx, cy, fuLoad);
    case IMAGE_ICON: return LoadIconImage(nID, cx, cy, fuLoad);
    // Size and flags are ignored; the handle is the cached one LoadCursor gives.
    case IMAGE_CURSOR: return ::LoadCursor(nullptr, name);
    default: return nullptr;
    }
}

HINSTANCE AfxGetResourceHandle() { return GetModuleHandleA(nullptr); }

HINSTANCE AfxFindResourceHandle(LPCTSTR, LPCTSTR) { return AfxGetResourceHandle(); }

HBITMAP LoadBitmap(HINSTANCE, LPCTSTR lpBitmapName)
{
    if (lpBitmapName == nullptr || !IS_INTRESOURCE(lpBitmapName))
        return nullptr;
    return LoadBitmapResource(static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpBitmapName)), FALSE);
}
