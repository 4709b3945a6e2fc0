/*
 * Hands the fonts and pixels behind drawing handles to Qt code, and paints Qt images into a device
 * context. Bitmap and image list pixels leave as copies, so later drawing does not show in them.
 * Both directions meet in the bitmap's drawn flag: painting into a DIB sets it, and reading a DIB
 * uses it to choose which way to synchronise before the copy.
 */
#include "platform/gdi/GdiQtBridge.h"

#include "platform/gdi/GdiApi.h"
#include "platform/gdi/private/GdiPrivate.h"

QFont KpGdiQtFont(HFONT hFont)
{
    auto* f = kpgdi::As<KpFont>(hFont, KpObjKind::Font);
    if (!f)
        f = static_cast<KpFont*>(kpgdi::StockObject(DEFAULT_GUI_FONT));
    kpgdi::ResolveFont(f);
    return f->screenFont;
}

QImage KpGdiQtBitmapImage(HBITMAP hBitmap)
{
    auto* bm = kpgdi::As<KpBitmap>(hBitmap, KpObjKind::Bitmap);
    if (!bm)
        return QImage();
    if (bm->dib)
        bm->drawn ? bm->SyncToRaw() : bm->SyncFromRaw();
    return bm->image.copy();
}

QImage KpGdiQtImageListImage(HIMAGELIST hImageList, int nImage)
{
    IMAGEINFO info{};
    if (!ImageList_GetImageInfo(hImageList, nImage, &info))
        return QImage();
    // QRect corners are inclusive while rcImage leaves out its right and bottom, hence the - 1: 16
    // to 32 becomes 16 to 31, still 16 pixels wide.
    const QRect r(QPoint(info.rcImage.left, info.rcImage.top), QPoint(info.rcImage.right - 1, info.rcImage.bottom - 1));
    QImage out = static_cast<KpBitmap*>(info.hbmImage)->image.copy(r).convertToFormat(QImage::Format_ARGB32);
    if (info.hbmMask) {
        const QImage mask = static_cast<KpBitmap*>(info.hbmMask)->image.copy(r);
        for (int y = 0; y < out.height(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
            // Any non-black mask pixel makes the image pixel transparent; the & 0xFFFFFF leaves
            // the mask's own top byte out of the test.
            const auto* m = reinterpret_cast<const std::uint32_t*>(mask.constScanLine(y));
            for (int x = 0; x < out.width(); ++x)
                if (m[x] & 0xFFFFFF)
                    row[x] = 0;
        }
    }
    return out;
}

BOOL KpGdiQtDrawImage(HDC hDC, int x, int y, const QImage& image, UINT nFlags)
{
    if (!hDC || image.isNull())
        return FALSE;
    if (!hDC->target)
        return TRUE;
    if (hDC->bitmap && hDC->bitmap->dib)
        hDC->bitmap->drawn = true;
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    const QRect clip = hDC->Clip();
    const POINT o = kpgdi::ToDevice(hDC, x, y);
    auto put = [&](int dx, int dy, std::uint32_t px, unsigned alpha) {
        if (!KpDeviceContext::Inside(clip, dx, dy) || alpha == 0)
            return;
        std::uint32_t& d = hDC->bits[dy * hDC->stride + dx];
        auto mix = [&](int shift) {
            const unsigned a = (px >> shift) & 0xFF, b = (d >> shift) & 0xFF;
            // Adding 127 rounds to nearest: 255 over 0 at alpha 128 gives 32767 / 255 = 128.
            return ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
        };
        const std::uint32_t v = 0xFF000000u | mix(16) | mix(8) | mix(0);
        d = hDC->IsMono() ? kpgdi::ToMono(v) : v;
    };
    const bool disabled = (nFlags & DSS_DISABLED) != 0;
    const std::uint32_t hi = kpgdi::ToPixel(GetSysColor(COLOR_BTNHIGHLIGHT));
    const std::uint32_t sh = kpgdi::ToPixel(GetSysColor(COLOR_BTNSHADOW));
    // Pass 0 runs for disabled images alone. The shadow pass must come second, so that it covers
    // the highlight where the two overlap.
    for (int pass = disabled ? 0 : 1; pass < 2; ++pass)
        for (int yy = 0; yy < src.height(); ++yy) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(src.constScanLine(yy));
            for (int xx = 0; xx < src.width(); ++xx) {
                const unsigned alpha = row[xx] >> 24;
                if (!disabled)
                    put(o.x + xx, o.y + yy, row[xx], alpha);
                else if (alpha >= 128)
                    put(o.x + xx + (pass == 0 ? 1 : 0), o.y + yy + (pass == 0 ? 1 : 0), pass == 0 ? hi : sh, 255);
            }
        }
    return TRUE;
}
