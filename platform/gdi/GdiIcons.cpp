// Icons: the resource table, the live icons and their drawing.

#include "platform/gdi/GdiIcons.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiQtBridge.h"
#include "platform/gdi/private/GdiPrivate.h"

#include <QImage>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace {

// The bytes are borrowed, not copied, and are decoded again on each load, so they must stay valid
// for as long as the resource may be loaded.
struct IconResource {
    const void* data;
    size_t size;
};

// A static inside a function is built on first use, so registration works even from another file's
// static initialiser.
std::map<UINT, IconResource>& Resources()
{
    static std::map<UINT, IconResource> table;
    return table;
}

// Holds the handles that currently stand for an icon. IconFromHandle compares the pointer with
// this set before anything reads through it, so a handle that is not in the set is refused without
// being dereferenced.
std::set<HICON__*>& Live()
{
    static std::set<HICON__*> live;
    return live;
}

// Turns a finished icon into a handle. Ownership leaves the unique_ptr here and ends in
// DestroyIcon, or in the shared table of LoadIcon. The hotspot defaults to the middle: a 32 pixel
// wide icon gets 16.
HICON Adopt(std::unique_ptr<HICON__> icon)
{
    icon->xHotspot = icon->image.width() / 2;
    icon->yHotspot = icon->image.height() / 2;
    HICON h = icon.release();
    Live().insert(h);
    return h;
}

QImage Decode(UINT nID)
{
    // The size is held against the int range because fromData takes an int length. An unknown,
    // empty or undecodable resource gives a null image, which LoadIconResource turns into a null
    // handle.
    const auto it = Resources().find(nID);
    if (it == Resources().end() || !it->second.data || it->second.size == 0 ||
        it->second.size > static_cast<size_t>(std::numeric_limits<int>::max()))
        return QImage();
    return QImage::fromData(static_cast<const uchar*>(it->second.data), static_cast<int>(it->second.size))
        .convertToFormat(QImage::Format_ARGB32);
}

// A bitmap's pixels as RGB32 (a DIB section read afresh from its bits).
QImage Pixels(HBITMAP hBitmap) { return KpGdiQtBitmapImage(hBitmap); }

HBITMAP BitmapFrom(const QImage& image, bool mono)
{
    KpBitmap* bm = kpgdi::MakeBitmap(image.width(), image.height(), mono);
    if (bm)
        bm->image = image.convertToFormat(QImage::Format_RGB32);
    return bm;
}

// The icon's pixels as DrawIconEx's flags ask for them, at cx by cy.
QImage Prepared(const HICON__* icon, int cx, int cy, UINT diFlags)
{
    // This shares the icon's pixels until the first scanLine call, which makes a private copy, so
    // the live icon is not altered.
    QImage img = icon->image;
    if ((diFlags & DI_NORMAL) == DI_MASK || (diFlags & DI_NORMAL) == DI_IMAGE) {
        const bool mask = (diFlags & DI_NORMAL) == DI_MASK;
        for (int y = 0; y < img.height(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                // Alpha is cut at half. 0x40FF0000 has alpha 64 and counts as clear: white in the
                // mask, black in the image. 0xC0FF0000 has alpha 192: black in the mask,
                // 0xFFFF0000 in the image. With both flags set the loop is skipped and the alpha
                // survives for blending.
                const bool clear = (row[x] >> 24) < 128;
                row[x] = mask ? (clear ? 0xFFFFFFFFu : 0xFF000000u) : (clear ? 0xFF000000u : (row[x] | 0xFF000000u));
            }
        }
    }
    // Nearest-pixel scaling blends no neighbours, so a mask stays pure black and white.
    if (cx != img.width() || cy != img.height())
        img = img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return img;
}

} // namespace

HICON__* kpgdi::IconFromHandle(HICON hIcon) { return hIcon && Live().count(hIcon) ? hIcon : nullptr; }

// Registering a number again replaces its data, but an icon that LoadIcon already shares under
// that number keeps its old picture.
void RegisterIconResource(UINT nID, const void* pData, size_t nSize) { Resources()[nID] = IconResource{pData, nSize}; }

BOOL IsIconResource(UINT nID) { return Resources().count(nID) ? TRUE : FALSE; }

// Each call makes a new icon that the caller must destroy. It is scaled only when both sizes are
// positive; otherwise it keeps the size it was decoded at.
HICON LoadIconResource(UINT nID, int cx, int cy)
{
    QImage img = Decode(nID);
    if (img.isNull())
        return nullptr;
    if (cx > 0 && cy > 0 && (cx != img.width() || cy != img.height()))
        img = img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto icon = std::make_unique<HICON__>();
    icon->image = std::move(img);
    return Adopt(std::move(icon));
}

HICON LoadIcon(HINSTANCE, LPCTSTR lpIconName)
{
    // Only numeric resource names are taken: a number from 1 to 65535 carried in the pointer.
    // Anything with higher bits set is a real string pointer and is refused.
    const auto value = reinterpret_cast<UINT_PTR>(lpIconName);
    if (value == 0 || (value >> 16) != 0)
        return nullptr;
    // Owned here until the program ends.
    static std::map<UINT, std::unique_ptr<HICON__>> shared;
    const auto nID = static_cast<UINT>(value);
    if (const auto it = shared.find(nID); it != shared.end())
        return it->second.get();
    HICON h = LoadIconResource(nID, 0, 0);
    if (h) {
        // The mark makes DestroyIcon leave the icon alone, since other callers hold the same
        // handle. A failed load is not remembered, so a resource registered later can still be
        // found.
        h->shared = true;
        shared[nID].reset(h);
    }
    return h;
}

BOOL DestroyIcon(HICON hIcon)
{
    HICON__* icon = kpgdi::IconFromHandle(hIcon);
    if (!icon)
        return FALSE;
    // For a shared icon the call reports success but frees nothing. Otherwise the handle leaves
    // the live set before its memory goes.
    if (!icon->shared) {
        Live().erase(icon);
        delete icon;
    }
    return TRUE;
}

// Splits the icon into a mask, white where it is clear, and an opaque colour bitmap, black where
// it is clear. Both bitmaps are made anew on each call and no reference is kept here, so the
// caller has to delete them.
BOOL GetIconInfo(HICON hIcon, PICONINFO piconinfo)
{
    const HICON__* icon = kpgdi::IconFromHandle(hIcon);
    if (!icon || !piconinfo)
        return FALSE;
    QImage colour = icon->image;
    QImage mask(colour.size(), QImage::Format_RGB32);
    for (int y = 0; y < colour.height(); ++y) {
        auto* c = reinterpret_cast<std::uint32_t*>(colour.scanLine(y));
        auto* m = reinterpret_cast<std::uint32_t*>(mask.scanLine(y));
        for (int x = 0; x < colour.width(); ++x) {
            const bool clear = (c[x] >> 24) < 128;
            m[x] = clear ? 0xFFFFFFFFu : 0xFF000000u;
            c[x] = clear ? 0xFF000000u : (c[x] | 0xFF000000u);
        }
    }
    piconinfo->fIcon = icon->fIcon ? TRUE : FALSE;
    piconinfo->xHotspot = static_cast<DWORD>(icon->xHotspot);
    piconinfo->yHotspot = static_cast<DWORD>(icon->yHotspot);
    piconinfo->hbmMask = BitmapFrom(mask, true);
    piconinfo->hbmColor = BitmapFrom(colour, false);
    return TRUE;
}

// Joins a colour bitmap and an optional mask into one image with alpha. Without a mask the icon is
// opaque throughout, and a mask of another size is refused because the loop walks both with the
// same coordinates. The pixels are copied, so the caller keeps both bitmaps.
HICON CreateIconIndirect(PICONINFO piconinfo)
{
    if (!piconinfo)
        return nullptr;
    const QImage colour = Pixels(piconinfo->hbmColor);
    if (colour.isNull())
        return nullptr;
    const QImage mask = piconinfo->hbmMask ? Pixels(piconinfo->hbmMask) : QImage();
    if (!mask.isNull() && mask.size() != colour.size())
        return nullptr;
    auto icon = std::make_unique<HICON__>();
    icon->image = colour.convertToFormat(QImage::Format_ARGB32);
    if (!mask.isNull())
        for (int y = 0; y < colour.height(); ++y) {
            auto* c = reinterpret_cast<std::uint32_t*>(icon->image.scanLine(y));
            const auto* m = reinterpret_cast<const std::uint32_t*>(mask.constScanLine(y));
            for (int x = 0; x < colour.width(); ++x)
                if (m[x] & 0xFFFFFF)
                    c[x] = 0;
        }
    icon->fIcon = piconinfo->fIcon != FALSE;
    HICON h = Adopt(std::move(icon));
    // Adopt has set the hotspot to the middle, which is kept for an icon. A cursor needs the point
    // it was given, so this has to follow Adopt.
    if (!piconinfo->fIcon) {
        h->xHotspot = static_cast<int>(piconinfo->xHotspot);
        h->yHotspot = static_cast<int>(piconinfo->yHotspot);
    }
    return h;
}

BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon)
{
    // Zero sizes together with DI_DEFAULTSIZE select the default icon size, whatever size the icon
    // itself has.
    return DrawIconEx(hDC, x, y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

BOOL DrawIconEx(HDC hDC, int x, int y, HICON hIcon, int cx, int cy, UINT, HBRUSH, UINT diFlags)
{
    const HICON__* icon = kpgdi::IconFromHandle(hIcon);
    if (!icon || !hDC)
        return FALSE;
    // Width and height are settled separately, so a caller may fix one and leave the other to the
    // default or to the icon's own size.
    if (cx <= 0)
        cx = (diFlags & DI_DEFAULTSIZE) ? KP_ICON_DEFAULT_SIZE : icon->image.width();
    if (cy <= 0)
        cy = (diFlags & DI_DEFAULTSIZE) ? KP_ICON_DEFAULT_SIZE : icon->image.height();
    // With neither part requested there would be nothing to draw, so both are taken.
    if ((diFlags & DI_NORMAL) == 0)
        diFlags |= DI_NORMAL;
    return KpGdiQtDrawImage(hDC, x, y, Prepared(icon, cx, cy, diFlags), DSS_NORMAL);
}

BOOL KpGetIconSize(HICON hIcon, SIZE* pSize)
{
    const HICON__* icon = kpgdi::IconFromHandle(hIcon);
    if (!icon || !pSize)
        return FALSE;
    *pSize = SIZE{icon->image.width(), icon->image.height()};
    return TRUE;
}

// CDC.

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

BOOL CDC::DrawIcon(POINT point, HICON hIcon) { return ::DrawIcon(m_hDC, point.x, point.y, hIcon); }

// Handles only the icon type. The icon is cut, never stretched: a 32 pixel wide icon with a width
// of 20 shows its left 20 columns, and with 48 it stays at 32. A size of zero or less means the
// full extent, and DSS_DISABLED is the only state flag passed on.
BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH)
{
    const HICON__* icon = kpgdi::IconFromHandle(hIcon);
    if (!m_hDC || !icon || (nFlags & 0x000F) != DST_ICON)
        return FALSE;
    // The icon at its own size, cut to the size given.
    const int w = size.cx > 0 ? std::min(size.cx, icon->image.width()) : icon->image.width();
    const int h = size.cy > 0 ? std::min(size.cy, icon->image.height()) : icon->image.height();
    return KpGdiQtDrawImage(m_hDC, pt.x, pt.y, icon->image.copy(0, 0, w, h), nFlags & DSS_DISABLED);
}

// The returned image shares its pixels with the icon until one side writes, so a caller may change
// its copy freely. An unknown handle gives a null image.
QImage KpGdiQtIconImage(HICON hIcon)
{
    const HICON__* icon = kpgdi::IconFromHandle(hIcon);
    return icon ? icon->image : QImage();
}
