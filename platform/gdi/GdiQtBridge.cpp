#include "platform/gdi/GdiQtBridge.h"

#include "platform/gdi/private/GdiPrivate.h"

QFont KpGdiQtFont(HFONT hFont)
{
    auto* f = kpgdi::As<KpFont>(hFont, KpObjKind::Font);
    if (!f)
        f = static_cast<KpFont*>(kpgdi::StockObject(DEFAULT_GUI_FONT));
    kpgdi::ResolveFont(f);
    return f->font;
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
    const QRect r(QPoint(info.rcImage.left, info.rcImage.top), QPoint(info.rcImage.right - 1, info.rcImage.bottom - 1));
    QImage out = static_cast<KpBitmap*>(info.hbmImage)->image.copy(r).convertToFormat(QImage::Format_ARGB32);
    if (info.hbmMask) {
        const QImage mask = static_cast<KpBitmap*>(info.hbmMask)->image.copy(r);
        for (int y = 0; y < out.height(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
            const auto* m = reinterpret_cast<const std::uint32_t*>(mask.constScanLine(y));
            for (int x = 0; x < out.width(); ++x)
                if (m[x] & 0xFFFFFF)
                    row[x] = 0;
        }
    }
    return out;
}
