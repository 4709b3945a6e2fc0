#pragma once

/// A bitmap resource loaded as a DIB section with a palette for it, painted tile by tile over a
/// rectangle from the target's origin. The base of the tiled-background dialog.

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CPalette.h"
#include "platform/ui/WinUser.h"

class CDC;

class CTiledBitmap {
public:
    CTiledBitmap();
    /// Deletes the bitmap and palette it holds.
    virtual ~CTiledBitmap();
    CTiledBitmap(const CTiledBitmap&) = delete;
    CTiledBitmap& operator=(const CTiledBitmap&) = delete;

    /// Drops what is held, then loads the bitmap resource (an integer id through MAKEINTRESOURCE);
    /// a null name leaves no bitmap and returns 1. 1 on success, 0 when it does not load.
    DWORD LoadTile(LPCTSTR lpszResourceName);
    DWORD LoadTile(UINT nIDResource) { return LoadTile(MAKEINTRESOURCE(nIDResource)); }
    /// Loads the resource as a DIB section into pBitmap and builds pPalette: from its colour table
    /// (the entries the table really holds) for up to 256 colours, the halftone palette otherwise.
    /// 1 when the bitmap loaded; a failed palette is not reported.
    static DWORD LoadDibWithPalette(LPCTSTR lpszResourceName, CBitmap* pBitmap, CPalette* pPalette);
    /// Tiles the bitmap from (0, 0) of the target over the rectangle's width and height (its left
    /// and top are not used); 0 when no bitmap is held.
    DWORD PaintTiles(CDC* pDC, CRect rect);
    /// Tiles pBitmap from (0, 0) of the target over the rectangle's width and height (its left and
    /// top are not used), stepping by the bitmap's recorded dimension (its own size when none is
    /// recorded); FALSE, with nothing drawn, when there is no bitmap or it has no size.
    static BOOL TileBitmap(CDC* pDC, CBitmap* pBitmap, const CRect& rect);

    BOOL HasTile() const { return m_bitmap.GetSafeHandle() != nullptr; }
    CSize GetTileSize() const { return CSize(m_nTileWidth, m_nTileHeight); }
    const CPalette& GetPalette() const { return m_palette; }

protected:
    CBitmap m_bitmap;
    CPalette m_palette;
    int m_nTileWidth = 0;
    int m_nTileHeight = 0;
};
