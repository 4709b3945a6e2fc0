/*
 * Keeps equally sized images side by side in one 32-bit strip, beside a mask strip of the same
 * layout. Image i takes the columns from i * cx up to (i + 1) * cx, and adding, removing and
 * drawing all rest on that. A list must come from Create or Attach before Add works; Add widens
 * both strips through Grow, writes behind the last image and then raises count. Drawing ends in
 * ImageList_DrawIndirect, which writes straight into the context's pixels. CreateMappedBitmap
 * needs no list: it recolours a bitmap resource.
 */
#include "platform/gdi/CImageList.h"

#include "platform/gdi/GdiApi.h"
#include "platform/gdi/private/GdiPrivate.h"

#include <QImage>

#include <cstring>
#include <utility>

// Owns both bitmaps. The strips may be wider than count * cx, so count alone tells which columns
// hold images.
struct KpImageList {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    int count = 0;
    KpBitmap* image = nullptr; // the images side by side
    KpBitmap* mask = nullptr;  // white where transparent

    ~KpImageList()
    {
        ::DeleteObject(image);
        ::DeleteObject(mask);
    }

    // Room for n more images.
    void Grow(int n)
    {
        // Two images of width 16 and room for three more need (2 + 3) * 16 = 80 columns. A strip
        // left wide by Remove is reused as it is.
        const int w = cx * (count + n);
        if (image->Width() >= w)
            return;
        QImage img(w, cy, QImage::Format_RGB32);
        img.fill(0xFF000000u);
        QImage msk(w, cy, QImage::Format_RGB32);
        // Fresh columns start black and fully transparent until Add writes them.
        msk.fill(0xFFFFFFFFu);
        for (int y = 0; y < cy; ++y) {
            std::memcpy(img.scanLine(y), image->image.constScanLine(y), static_cast<size_t>(count * cx) * 4);
            std::memcpy(msk.scanLine(y), mask->image.constScanLine(y), static_cast<size_t>(count * cx) * 4);
        }
        // Only the pixels are exchanged; the bitmap objects stay, so handles given out by
        // ImageList_GetImageInfo still name the strips.
        image->image = img;
        mask->image = msk;
    }
};

namespace {

// Mixes each colour channel by percent and makes the result opaque: 200 with 100 at 25 percent
// gives (200 * 75 + 100 * 25) / 100 = 175.
std::uint32_t Blend(std::uint32_t px, std::uint32_t with, int percent)
{
    auto ch = [&](int shift) {
        const int a = (px >> shift) & 0xFF, b = (with >> shift) & 0xFF;
        return static_cast<std::uint32_t>((a * (100 - percent) + b * percent) / 100) << shift;
    };
    return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

} // namespace

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int, int)
{
    // A list already held must be deleted or detached first. The initial and growth counts are
    // ignored, since Grow makes room on demand.
    if (m_hImageList || cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096)
        return FALSE;
    auto* list = new KpImageList();
    list->cx = cx;
    list->cy = cy;
    list->flags = nFlags;
    // A strip one column wide stands in while count is 0, so that Grow has bitmaps to replace.
    list->image = kpgdi::MakeBitmap(1, cy, false);
    list->mask = kpgdi::MakeBitmap(1, cy, true);
    list->mask->image.fill(0xFFFFFFFFu);
    m_hImageList = list;
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    // Detach clears the member before the list is freed, so a second call finds nothing and
    // returns FALSE.
    delete Detach();
    return TRUE;
}

BOOL CImageList::Attach(HIMAGELIST h)
{
    if (!h || m_hImageList)
        return FALSE;
    m_hImageList = h;
    return TRUE;
}

HIMAGELIST CImageList::Detach() { return std::exchange(m_hImageList, nullptr); }

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    KpImageList* list = m_hImageList;
    auto* src = pbmImage ? kpgdi::As<KpBitmap>(pbmImage->m_hObject, KpObjKind::Bitmap) : nullptr;
    if (!list || !src)
        return -1;
    // A DIB section's pixels exist both as raw bits and as the image read below; drawn picks the
    // direction in which they are brought into step.
    if (src->dib)
        src->drawn ? src->SyncToRaw() : src->SyncFromRaw();
    // Only whole images count: a bitmap 50 wide gives three of width 16, and its last two columns
    // are dropped.
    const int n = src->Width() / list->cx;
    if (n <= 0)
        return -1;
    list->Grow(n);
    const std::uint32_t key = kpgdi::ToPixel(crMask);
    const bool masked = (list->flags & ILC_MASK) != 0;
    const int h = std::min(list->cy, src->Height());
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(src->image.constScanLine(y));
        auto* out = reinterpret_cast<std::uint32_t*>(list->image->image.scanLine(y)) + list->count * list->cx;
        auto* m = reinterpret_cast<std::uint32_t*>(list->mask->image.scanLine(y)) + list->count * list->cx;
        for (int x = 0; x < n * list->cx; ++x) {
            // The top byte is set before comparing, so that only the colour decides the match.
            const bool clear = masked && (in[x] | 0xFF000000u) == key;
            out[x] = clear ? 0xFF000000u : in[x];
            m[x] = clear ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    const int first = list->count;
    list->count += n;
    return first;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    KpImageList* list = m_hImageList;
    auto* src = pbmImage ? kpgdi::As<KpBitmap>(pbmImage->m_hObject, KpObjKind::Bitmap) : nullptr;
    auto* msk = pbmMask ? kpgdi::As<KpBitmap>(pbmMask->m_hObject, KpObjKind::Bitmap) : nullptr;
    if (!list || !src)
        return -1;
    const int n = src->Width() / list->cx;
    if (n <= 0)
        return -1;
    list->Grow(n);
    const int h = std::min(list->cy, src->Height());
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(src->image.constScanLine(y));
        auto* out = reinterpret_cast<std::uint32_t*>(list->image->image.scanLine(y)) + list->count * list->cx;
        auto* m = reinterpret_cast<std::uint32_t*>(list->mask->image.scanLine(y)) + list->count * list->cx;
        for (int x = 0; x < n * list->cx; ++x) {
            // Any colour but black in the mask means transparent. Pixels beyond the mask's edges,
            // or without a mask, are opaque.
            const bool clear = msk && y < msk->Height() && x < msk->Width() &&
                               (reinterpret_cast<const std::uint32_t*>(msk->image.constScanLine(y))[x] & 0xFFFFFF) != 0;
            // Unlike with a colour key, the colour is kept under transparent pixels.
            out[x] = in[x];
            m[x] = clear ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    const int first = list->count;
    list->count += n;
    return first;
}

int CImageList::GetImageCount() const { return m_hImageList ? m_hImageList->count : 0; }

BOOL CImageList::GetImageSize(CSize& size) const
{
    if (!m_hImageList)
        return FALSE;
    size = CSize(m_hImageList->cx, m_hImageList->cy);
    return TRUE;
}

BOOL CImageList::Remove(int nImage)
{
    KpImageList* list = m_hImageList;
    if (!list || nImage < -1 || nImage >= list->count)
        return FALSE;
    if (nImage == -1) {
        // The strips keep their width and old pixels; later images overwrite them from column 0.
        list->count = 0;
        return TRUE;
    }
    // Move the later images one place left in the strip and its mask.
    const int from = (nImage + 1) * list->cx;
    // Removing image 1 of 4 at width 16 moves 2 * 16 * 4 = 128 bytes per row from column 32 to
    // column 16. For the last image it is 0 bytes.
    const size_t bytes = static_cast<size_t>((list->count - nImage - 1) * list->cx) * 4;
    for (int y = 0; y < list->cy; ++y) {
        auto* img = reinterpret_cast<std::uint32_t*>(list->image->image.scanLine(y));
        auto* msk = reinterpret_cast<std::uint32_t*>(list->mask->image.scanLine(y));
        // The ranges overlap when more than one image follows, hence memmove.
        std::memmove(img + nImage * list->cx, img + from, bytes);
        std::memmove(msk + nImage * list->cx, msk + from, bytes);
    }
    --list->count;
    return TRUE;
}

BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pInfo) const
{
    return ImageList_GetImageInfo(m_hImageList, nImage, pInfo);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return pDC && ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
}

BOOL CImageList::DrawIndirect(IMAGELISTDRAWPARAMS* p) { return ImageList_DrawIndirect(p); }

BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* pInfo)
{
    if (!himl || !pInfo || i < 0 || i >= himl->count)
        return FALSE;
    // The bitmaps still belong to the list, so the caller must not delete them.
    pInfo->hbmImage = himl->image;
    pInfo->hbmMask = (himl->flags & ILC_MASK) ? himl->mask : nullptr;
    pInfo->Unused1 = pInfo->Unused2 = 0;
    pInfo->rcImage = RECT{i * himl->cx, 0, (i + 1) * himl->cx, himl->cy};
    return TRUE;
}

BOOL ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* p)
{
    if (!p || !p->himl || !p->hdcDst || p->i < 0 || p->i >= p->himl->count)
        return FALSE;
    KpImageList* list = p->himl;
    HDC dc = p->hdcDst;
    // Having nothing to draw on counts as success.
    if (!dc->target)
        return TRUE;
    // Marks the DIB section's image as drawn on, which Add checks before it reads such a bitmap.
    if (dc->bitmap && dc->bitmap->dib)
        dc->bitmap->drawn = true;
    const int cx = p->cx > 0 ? std::min(p->cx, list->cx) : list->cx;
    const int cy = p->cy > 0 ? std::min(p->cy, list->cy) : list->cy;
    // ILD_MASK shows the mask itself, so the mask must not hide any pixels then.
    const bool masked = (list->flags & ILC_MASK) != 0 && !(p->fStyle & ILD_MASK);
    // ILD_BLEND50 wins when both blend flags are set.
    const int blend = (p->fStyle & ILD_BLEND50) ? 50 : (p->fStyle & ILD_BLEND25) ? 25 : 0;
    const std::uint32_t hilite = kpgdi::ToPixel(GetSysColor(COLOR_HIGHLIGHT));
    const QRect clip = dc->Clip();
    // Only the origin is converted; the image is drawn one pixel to one pixel, without scaling.
    const POINT o = kpgdi::ToDevice(dc, p->x, p->y);
    for (int y = 0; y < cy; ++y) {
        const int sy = y + p->yBitmap;
        if (sy < 0 || sy >= list->cy)
            continue;
        const auto* img = reinterpret_cast<const std::uint32_t*>(list->image->image.constScanLine(sy));
        const auto* msk = reinterpret_cast<const std::uint32_t*>(list->mask->image.constScanLine(sy));
        for (int x = 0; x < cx; ++x) {
            const int sx = p->i * list->cx + x + p->xBitmap;
            // Keeps an xBitmap offset from reaching into the neighbouring images: with 4 at width
            // 16, x from 0 to 11 shows columns 4 to 15 and the rest is left undrawn.
            if (sx < p->i * list->cx || sx >= (p->i + 1) * list->cx)
                continue;
            // The write below goes directly to memory, so clipping has to be done here for each
            // pixel.
            if (!KpDeviceContext::Inside(clip, o.x + x, o.y + y))
                continue;
            if (masked && (msk[sx] & 0xFFFFFF))
                continue;
            std::uint32_t px = (p->fStyle & ILD_MASK) ? msk[sx] : img[sx];
            if (blend)
                px = Blend(px, hilite, blend);
            dc->bits[(o.y + y) * dc->stride + o.x + x] = dc->IsMono() ? kpgdi::ToMono(px) : px;
        }
    }
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle)
{
    // Zeroed cx, cy and offsets mean the whole image. The drawing code does not read the colours
    // or dwRop set below.
    IMAGELISTDRAWPARAMS p{};
    p.cbSize = sizeof p;
    p.himl = himl;
    p.i = i;
    p.hdcDst = hdcDst;
    p.x = x;
    p.y = y;
    p.rgbBk = CLR_NONE;
    p.rgbFg = CLR_DEFAULT;
    p.fStyle = fStyle;
    p.dwRop = SRCCOPY;
    return ImageList_DrawIndirect(&p);
}

int ImageList_GetImageCount(HIMAGELIST himl) { return himl ? himl->count : 0; }

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy)
{
    if (!himl || !cx || !cy)
        return FALSE;
    *cx = himl->cx;
    *cy = himl->cy;
    return TRUE;
}

HBITMAP CreateMappedBitmap(HINSTANCE, INT_PTR idBitmap, UINT, const COLORMAP* lpColorMap, int iNumMaps)
{
    HBITMAP h = LoadBitmapResource(static_cast<UINT>(idBitmap), FALSE);
    auto* bm = kpgdi::As<KpBitmap>(h, KpObjKind::Bitmap);
    if (!bm)
        return nullptr;
    const COLORMAP kDefault[] = {{RGB(0, 0, 0), GetSysColor(COLOR_BTNTEXT)},
                                 {RGB(128, 128, 128), GetSysColor(COLOR_BTNSHADOW)},
                                 {RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE)},
                                 {RGB(255, 255, 255), GetSysColor(COLOR_BTNHIGHLIGHT)}};
    const COLORMAP* map = lpColorMap ? lpColorMap : kDefault;
    // iNumMaps counts only with the caller's own map.
    const int n = lpColorMap ? iNumMaps : 4;
    for (int y = 0; y < bm->Height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bm->image.scanLine(y));
        for (int x = 0; x < bm->Width(); ++x)
            for (int k = 0; k < n; ++k)
                if (row[x] == kpgdi::ToPixel(map[k].from)) {
                    row[x] = kpgdi::ToPixel(map[k].to);
                    // The first matching pair wins, and a replaced pixel is not mapped again: with
                    // A to B and B to C, an A pixel ends as B.
                    break;
                }
    }
    return h;
}
