#pragma once

/// Pictures decoded from a stream (OleLoadPicture): any format the toolkit reads, sized in HIMETRIC
/// units (hundredths of a millimetre at a fixed 96 pixels per inch) and rendered by stretching onto a
/// device context. Metafiles, icons as pictures and palettes are left out.

#include "platform/core/ComBase.h"
#include "platform/core/HGlobalStream.h"
#include "platform/gdi/GdiTypes.h"

using OLE_XPOS_HIMETRIC = LONG;
using OLE_YPOS_HIMETRIC = LONG;
using OLE_XSIZE_HIMETRIC = LONG;
using OLE_YSIZE_HIMETRIC = LONG;

extern const IID IID_IPicture;

struct IPicture : IUnknown {
    /// Width and height in HIMETRIC: MulDiv(pixels, 2540, 96).
    virtual HRESULT get_Width(OLE_XSIZE_HIMETRIC* pWidth) = 0;
    virtual HRESULT get_Height(OLE_YSIZE_HIMETRIC* pHeight) = 0;
    /// Stretches the source rectangle (HIMETRIC, y counted up from the bottom, so a source of
    /// (0, height) with a height of -height is upright) onto x, y, cx, cy of the context.
    /// pRcWBounds matters only for metafiles and is ignored.
    virtual HRESULT Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                           OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT pRcWBounds) = 0;
};
using LPPICTURE = IPicture*;

/// Decodes lSize bytes from the stream's current position (the rest of the stream when lSize is 0
/// or less) into a picture with one reference in *ppvObj. E_NOINTERFACE unless riid is IID_IPicture
/// or IID_IUnknown; E_FAIL for bytes that are no picture.
HRESULT OleLoadPicture(LPSTREAM lpstream, LONG lSize, BOOL fRunmode, REFIID riid, LPVOID* ppvObj);
