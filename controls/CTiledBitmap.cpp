#include "controls/CTiledBitmap.h"

#include "platform/gdi/CClientDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/ImageResources.h"
#include "platform/ui/WinUser.h"

#include <algorithm>
#include <vector>

CTiledBitmap::CTiledBitmap() = default;

CTiledBitmap::~CTiledBitmap() = default; // the bitmap and palette objects delete what they hold

DWORD CTiledBitmap::LoadTile(LPCTSTR lpszResourceName)
{
    m_bitmap.DeleteObject();
    m_palette.DeleteObject();
    if (lpszResourceName == nullptr)
        return 1;
    const DWORD result = LoadDibWithPalette(lpszResourceName, &m_bitmap, &m_palette);
    if (result == 1) {
        BITMAP bm{};
        m_bitmap.GetBitmap(&bm);
        m_nTileWidth = bm.bmWidth;
        m_nTileHeight = bm.bmHeight;
    }
    return result;
}

DWORD CTiledBitmap::LoadDibWithPalette(LPCTSTR lpszResourceName, CBitmap* pBitmap, CPalette* pPalette)
{
    // Resources are registered by number only.
    if (!IS_INTRESOURCE(lpszResourceName))
        return 0;
    const auto id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszResourceName));
    HBITMAP hBitmap = static_cast<HBITMAP>(
        ::LoadImage(::AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (hBitmap == nullptr)
        return 0;
    pBitmap->Attach(hBitmap);

    DIBSECTION ds{};
    pBitmap->GetObject(sizeof(ds), &ds);
    const unsigned long long colours = ds.dsBmih.biClrUsed != 0 ? ds.dsBmih.biClrUsed
                                                                : (1ull << std::min<WORD>(ds.dsBmih.biBitCount, 32));
    CClientDC screen(nullptr);
    if (colours > 256) {
        pPalette->CreateHalftonePalette(&screen);
        return 1;
    }
    std::vector<RGBQUAD> table(colours);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap* pOld = mem.SelectObject(pBitmap);
    // A bitmap of more than 8 bits with a small colour count has no table to read: only the
    // entries really filled make the palette, and with none the halftone palette stands in.
    const UINT filled = ::GetDIBColorTable(mem.GetSafeHdc(), 0, static_cast<UINT>(colours), table.data());
    mem.SelectObject(pOld);
    if (filled == 0) {
        pPalette->CreateHalftonePalette(&screen);
        return 1;
    }
    std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * filled);
    auto* pLog = reinterpret_cast<LOGPALETTE*>(block.data());
    pLog->palVersion = 0x300;
    pLog->palNumEntries = static_cast<WORD>(filled);
    for (UINT i = 0; i < filled; ++i)
        pLog->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    pPalette->CreatePalette(pLog);
    return 1;
}

DWORD CTiledBitmap::PaintTiles(CDC* pDC, CRect rect) { return TileBitmap(pDC, &m_bitmap, rect) ? 1 : 0; }

BOOL CTiledBitmap::TileBitmap(CDC* pDC, CBitmap* pBitmap, const CRect& rect)
{
    if (pBitmap == nullptr || pBitmap->GetSafeHandle() == nullptr)
        return FALSE;
    BITMAP bm{};
    if (pBitmap->GetBitmap(&bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return FALSE;
    // The tile step is the size recorded with the bitmap, which may be less than the picture
    // (only its top-left part repeats); the picture's own size serves when none was recorded.
    CSize tile = pBitmap->GetBitmapDimension();
    if (tile.cx <= 0 || tile.cy <= 0)
        tile = CSize(bm.bmWidth, bm.bmHeight);
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap* pOld = mem.SelectObject(pBitmap);
    for (int y = 0; y < rect.Height(); y += tile.cy)
        for (int x = 0; x < rect.Width(); x += tile.cx)
            pDC->BitBlt(x, y, tile.cx, tile.cy, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
    return TRUE;
}
