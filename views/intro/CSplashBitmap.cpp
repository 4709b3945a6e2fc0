/*
 * Loads two bitmap resources and ORs the second onto a device context in the size of the first,
 * all from the constructor. Blit takes over both handles and deletes them even when it draws
 * nothing, so a caller must not use them afterwards.
 */
#include "views/intro/CSplashBitmap.h"

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/GdiApi.h"

CSplashBitmap::CSplashBitmap(UINT nSizeBitmap, UINT nImageBitmap, CDC* pDC, CPoint point)
{
    HBITMAP hSize = LoadBitmapResource(nSizeBitmap & 0xFFFF, FALSE);
    HBITMAP hImage = LoadBitmapResource(nImageBitmap & 0xFFFF, FALSE);
    Blit(hSize, hImage, pDC->GetSafeHdc(), point);
}

void CSplashBitmap::Blit(HBITMAP hSize, HBITMAP hImage, HDC hdc, const POINT& point)
{
    if (hSize != nullptr && hImage != nullptr && hdc != nullptr) {
        HDC hMem = ::CreateCompatibleDC(hdc);
        // The previous bitmap is kept to be put back, as a bitmap still selected into a context
        // cannot be deleted.
        HGDIOBJ hOld = ::SelectObject(hMem, hImage);
        BITMAP bm{};
        ::GetObject(hSize, sizeof(bm), &bm);
        ::BitBlt(hdc, point.x, point.y, bm.bmWidth, bm.bmHeight, hMem, 0, 0, SRCPAINT);
        ::SelectObject(hMem, hOld);
        ::DeleteDC(hMem);
    }
    // The same resource loaded twice gives two handles; each is released once.
    if (hImage != nullptr && hImage != hSize)
        ::DeleteObject(hImage);
    if (hSize != nullptr)
        ::DeleteObject(hSize);
}
