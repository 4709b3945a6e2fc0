/*
 * Decodes a picture from memory through OLE and draws it at a chosen scale. Load copies the bytes
 * into a global block, wraps that in a stream and passes the caller one reference along with the
 * pixel size. Render takes both back, and Release ends the caller's ownership.
 */
#include "controls/CMemoryPicture.h"

#include "platform/core/MulDiv.h"

#include <cstring>
#include <exception>

int CMemoryPicture::Load(const void* pData, int nCount, IPicture** ppPicture, CRect* pSize)
{
    // The output pointer is cleared before the other checks, so each later failure leaves it null.
    if (ppPicture == nullptr)
        return 0;
    *ppPicture = nullptr;
    if (pData == nullptr || nCount < 1 || pSize == nullptr)
        return 0;
    // CreateStreamOnHGlobal needs a movable block, and the copy leaves the caller's bytes
    // independent of the stream.
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(nCount));
    if (hMem == nullptr)
        return 0;
    void* p = ::GlobalLock(hMem);
    if (p == nullptr) {
        ::GlobalFree(hMem);
        return 0;
    }
    std::memcpy(p, pData, static_cast<size_t>(nCount));
    ::GlobalUnlock(hMem);

    IStream* pStream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(hMem, TRUE, &pStream)) || pStream == nullptr) {
        if (pStream != nullptr)
            pStream->Release(); // frees the block with it
        else
            ::GlobalFree(hMem);
        return 0;
    }
    // From here the stream owns the block and frees it when released.
    IPicture* pPicture = nullptr;
    const HRESULT hr = ::OleLoadPicture(pStream, nCount, FALSE, IID_IPicture, reinterpret_cast<void**>(&pPicture));
    // Released before the result is checked, so the block is freed on success and failure alike.
    pStream->Release();
    if (FAILED(hr) || pPicture == nullptr)
        return 0;
    OLE_XSIZE_HIMETRIC cx = 0;
    OLE_YSIZE_HIMETRIC cy = 0;
    pPicture->get_Width(&cx);
    pPicture->get_Height(&cy);
    // HIMETRIC units are 0.01 mm, 2540 to the inch: a width of 5080 gives 192 pixels.
    pSize->right = ::MulDiv(cx, 96, 2540);
    pSize->bottom = ::MulDiv(cy, 96, 2540);
    *ppPicture = pPicture;
    return 1;
}

int CMemoryPicture::Render(CDC* pDC, int x, int y, IPicture* pPicture, CRect size, double dPercent)
{
    if (pDC == nullptr || pPicture == nullptr)
        return 0;
    try {
        OLE_XSIZE_HIMETRIC cx = 0;
        OLE_YSIZE_HIMETRIC cy = 0;
        pPicture->get_Width(&cx);
        pPicture->get_Height(&cy);
        CRect rc(x, y, x + size.right, y + size.bottom);
        // Makes a negative width or height positive before scaling.
        rc.NormalizeRect();
        // Fractions are cut off: 50 percent of 75 pixels gives 37.
        const int w = static_cast<int>(dPercent / 100.0 * rc.Width());
        const int h = static_cast<int>(dPercent / 100.0 * rc.Height());
        // The source runs from the picture's bottom edge upward, so the picture stands upright.
        const HRESULT hr = pPicture->Render(pDC->GetSafeHdc(), x, y, w, h, 0, cy, cx, -cy, nullptr);
        return SUCCEEDED(hr) ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

void CMemoryPicture::Release(IPicture* pPicture)
{
    if (pPicture != nullptr)
        pPicture->Release();
}
