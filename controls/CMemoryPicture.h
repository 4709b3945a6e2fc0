#pragma once

/// Turns a block of bytes holding a picture (JPEG, BMP, PNG, ...) into a picture object, reports its
/// size in pixels at 96 per inch and draws it at a position and scale. Keeps no state: the caller
/// holds the picture and its size.

#include "platform/core/CObject.h"
#include "platform/core/CRect.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/OlePicture.h"

class CMemoryPicture : public CObject {
public:
    CMemoryPicture() = default;
    ~CMemoryPicture() override = default;

    /// 1 when a picture was loaded: *ppPicture holds it (one reference, the caller's) and the size
    /// rectangle's right and bottom its width and height in pixels; else 0, with *ppPicture null and
    /// the rectangle untouched. Null bytes or a count below 1 give 0.
    static int Load(const void* pData, int nCount, IPicture** ppPicture, CRect* pSize);
    /// Draws the picture with its top-left corner at (x, y), scaled by dPercent of its pixel size;
    /// 1 when it rendered.
    static int Render(CDC* pDC, int x, int y, IPicture* pPicture, CRect size, double dPercent);
    /// Releases the caller's reference.
    static void Release(IPicture* pPicture);
};
