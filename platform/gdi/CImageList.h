#pragma once

/// An image list: images of one size in a strip with a mask (white = transparent), filled from
/// bitmaps and drawn onto device contexts; the toolbar and the list view show them through the
/// drawing layer's Qt bridge. A colour mask makes pixels transparent only in a list made with
/// ILC_MASK. Colour depth flags are accepted; images are kept in true
/// colour. Overlay images are not drawn.

#include "platform/gdi/CDC.h"

struct KpImageList;
using HIMAGELIST = KpImageList*;

#define ILC_MASK 0x0001u
#define ILC_COLOR 0x0000u
#define ILC_COLORDDB 0x00FEu
#define ILC_COLOR4 0x0004u
#define ILC_COLOR8 0x0008u
#define ILC_COLOR16 0x0010u
#define ILC_COLOR24 0x0018u
#define ILC_COLOR32 0x0020u

#define ILD_NORMAL 0x0000u
#define ILD_TRANSPARENT 0x0001u
#define ILD_MASK 0x0010u
#define ILD_BLEND25 0x0002u
#define ILD_BLEND50 0x0004u
#define ILD_FOCUS ILD_BLEND25
#define ILD_SELECTED ILD_BLEND50
#define ILD_BLEND ILD_BLEND50
#define ILD_OVERLAYMASK 0x0F00u

#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u

struct IMAGEINFO {
    HBITMAP hbmImage;
    HBITMAP hbmMask;
    int Unused1;
    int Unused2;
    RECT rcImage;
};

struct IMAGELISTDRAWPARAMS {
    DWORD cbSize;
    HIMAGELIST himl;
    int i;
    HDC hdcDst;
    int x;
    int y;
    int cx; ///< 0: the image's width
    int cy; ///< 0: the image's height
    int xBitmap;
    int yBitmap;
    COLORREF rgbBk;
    COLORREF rgbFg;
    UINT fStyle;
    DWORD dwRop;
};

class CImageList {
public:
    CImageList() = default;
    ~CImageList() { DeleteImageList(); }
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    BOOL DeleteImageList();
    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();

    /// Cuts the bitmap into images of the list's width from the left (top rows, the list's height);
    /// pixels of crMask become transparent (and black in the image). The first new index, or -1.
    int Add(CBitmap* pbmImage, COLORREF crMask);
    /// With a monochrome mask (white = transparent), or none (opaque).
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int GetImageCount() const;
    BOOL GetImageSize(CSize& size) const;
    /// Removes one image (the later ones move down), or all with -1.
    BOOL Remove(int nImage);
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const;
    /// ILD_NORMAL and ILD_TRANSPARENT draw through the mask; ILD_BLEND25 and ILD_BLEND50 blend the
    /// image with the highlight colour.
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
    BOOL DrawIndirect(IMAGELISTDRAWPARAMS* pimldp);
};

BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* pImageInfo);
BOOL ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* pimldp);
BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle);
int ImageList_GetImageCount(HIMAGELIST himl);
BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);

/// A bitmap resource with black, grey, silver and white replaced by the button colours (shadow
/// text, shadow, face and highlight), or by the pairs of lpColorMap. Null when the id is unknown.
struct COLORMAP {
    COLORREF from;
    COLORREF to;
};
HBITMAP CreateMappedBitmap(HINSTANCE hInstance, INT_PTR idBitmap, UINT wFlags, const COLORMAP* lpColorMap,
                           int iNumMaps);
