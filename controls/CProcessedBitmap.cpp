/*
 * Reads the bitmap into a 32-bit top-down buffer, sends it through a chain of processors and loads
 * the last output into a new screen-compatible bitmap. Two buffers serve the chain: each pass
 * reads one and writes the other, and the output is copied back before the next pass. The object's
 * own bitmap is replaced only at the very end, so an earlier failure leaves it untouched. The
 * ready-made looks build their processors as locals and hand ProcessImage a list of pointers to
 * them.
 */
#include "controls/CProcessedBitmap.h"

#include "platform/gdi/CClientDC.h"
#include "platform/gdi/GdiApi.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

std::unique_ptr<CBgrxPixel[]> NewBuffer(int nWidth, int nHeight)
{
    // The nothrow form gives null when memory runs out, which the callers turn into a failure
    // result.
    return std::unique_ptr<CBgrxPixel[]>(new (std::nothrow) CBgrxPixel[static_cast<size_t>(nWidth) * nHeight]);
}

void SplitMask(COLORREF crMask, CPixelProcessor& p)
{
    p.SetMaskColor(GetRValue(crMask), GetGValue(crMask), GetBValue(crMask));
}

} // namespace

CProcessedBitmap::CProcessedBitmap(COLORREF crBackground) : m_crBackground(crBackground) {}

CProcessedBitmap::~CProcessedBitmap() = default;

BOOL CProcessedBitmap::ProcessImage(CPixelProcessorList& list)
{
    if (GetSafeHandle() == nullptr)
        return FALSE;
    if (list.GetSize() == 0)
        return TRUE;
    BITMAP bm{};
    if (GetBitmap(&bm) == 0)
        return FALSE;

    // The largest size the chain reaches sizes both buffers once.
    CSize size(bm.bmWidth, bm.bmHeight);
    CSize largest = size;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        // CalcDestSize is asked here and again before the pass itself; both answers must agree, or
        // the output buffer could be too small.
        size = list[i]->CalcDestSize(size);
        largest.cx = std::max(largest.cx, size.cx);
        largest.cy = std::max(largest.cy, size.cy);
    }
    // GDI needs the bitmap to be selected into no device context while its bits are read.
    std::unique_ptr<CBgrxPixel[]> src = GetPixels();
    if (!src)
        return FALSE;
    std::unique_ptr<CBgrxPixel[]> out = NewBuffer(largest.cx, largest.cy);
    if (!out)
        return FALSE;
    FillPixels(out.get(), largest.cx, largest.cy, m_crBackground);

    CSize sizeIn(bm.bmWidth, bm.bmHeight);
    CSize sizeOut = sizeIn;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (i > 0) {
            // The previous output becomes this pass's input.
            if (sizeOut.cx > sizeIn.cx || sizeOut.cy > sizeIn.cy) {
                // A size that grows in neither direction fits the buffer already there, so src is
                // replaced only when the width or the height increases.
                src = NewBuffer(sizeOut.cx, sizeOut.cy);
                if (!src)
                    return FALSE;
            }
            std::copy_n(out.get(), static_cast<size_t>(sizeOut.cx) * sizeOut.cy, src.get());
            FillPixels(out.get(), sizeOut.cx, sizeOut.cy, m_crBackground);
            sizeIn = sizeOut;
        }
        sizeOut = list[i]->CalcDestSize(sizeIn);
        if (!list[i]->ProcessPixels(src.get(), sizeIn.cx, sizeIn.cy, out.get(), sizeOut.cx, sizeOut.cy))
            return FALSE;
    }

    CClientDC screen(nullptr);
    CBitmap fresh;
    if (!fresh.CreateCompatibleBitmap(&screen, sizeOut.cx, sizeOut.cy))
        return FALSE;
    // The header describes rows top-down, the order in which the passes left them in out.
    BITMAPINFOHEADER header{};
    if (FillBitmapInfo(&header, static_cast<HBITMAP>(fresh.GetSafeHandle())) == 0)
        return FALSE;
    if (::SetDIBits(screen.GetSafeHdc(), static_cast<HBITMAP>(fresh.GetSafeHandle()), 0, static_cast<UINT>(sizeOut.cy),
                    out.get(), reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS) == 0)
        return FALSE;
    // The old bitmap goes only once the new one is filled. Detach takes the handle away from
    // fresh, whose destructor would otherwise delete the bitmap now attached here.
    DeleteObject();
    return Attach(fresh.Detach());
}

BOOL CProcessedBitmap::ApplyProcessor(CPixelProcessor* pProcessor)
{
    CPixelProcessorList list;
    list.Add(pProcessor);
    return ProcessImage(list);
}

BOOL CProcessedBitmap::MakeGrayImage()
{
    CGrayPixelProcessor gray;
    return ApplyProcessor(&gray);
}

BOOL CProcessedBitmap::MakeDisabledImage(COLORREF crMask)
{
    CLightenPixelProcessor lighten(0.08f);
    CGrayPixelProcessor gray;
    SplitMask(crMask, lighten);
    SplitMask(crMask, gray);
    CPixelProcessorList list;
    // Grey comes first, then one lightening object runs three times, raising luminance by up to
    // 0.24. The mask is compared anew in each pass, so a pixel whose grey happens to equal crMask
    // is not lightened: with a mask of 192, 192, 192, red 182, green 200, blue 174 turns into 192
    // and stays there.
    for (CPixelProcessor* p : {static_cast<CPixelProcessor*>(&gray), static_cast<CPixelProcessor*>(&lighten),
                               static_cast<CPixelProcessor*>(&lighten), static_cast<CPixelProcessor*>(&lighten)})
        list.Add(p);
    return ProcessImage(list);
}

BOOL CProcessedBitmap::MakeNormalImage(COLORREF crMask)
{
    CLightenPixelProcessor lighten(0.04f);
    SplitMask(crMask, lighten);
    CPixelProcessorList list;
    list.Add(&lighten);
    list.Add(&lighten);
    return ProcessImage(list);
}

std::unique_ptr<CBgrxPixel[]> CProcessedBitmap::GetPixels()
{
    BITMAPINFOHEADER header{};
    // The returned height is positive while biHeight is negative, so the buffer is sized from
    // rows.
    const int rows = FillBitmapInfo(&header);
    if (rows == 0)
        return nullptr;
    std::unique_ptr<CBgrxPixel[]> pixels = NewBuffer(header.biWidth, rows);
    if (!pixels)
        return nullptr;
    CClientDC screen(nullptr);
    // The bare header can stand in for a BITMAPINFO because 32-bit BI_RGB with biClrUsed 0 has no
    // colour table to fill.
    if (::GetDIBits(screen.GetSafeHdc(), static_cast<HBITMAP>(GetSafeHandle()), 0, static_cast<UINT>(rows),
                    pixels.get(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS) == 0)
        return nullptr;
    return pixels;
}

int CProcessedBitmap::FillBitmapInfo(BITMAPINFOHEADER* pHeader, HBITMAP hBitmap)
{
    BITMAP bm{};
    const HGDIOBJ h = hBitmap != nullptr ? hBitmap : GetSafeHandle();
    if (h == nullptr || ::GetObject(h, sizeof(bm), &bm) == 0)
        return 0;
    pHeader->biSize = sizeof(BITMAPINFOHEADER);
    pHeader->biWidth = bm.bmWidth;
    pHeader->biHeight = -bm.bmHeight; // rows top-down
    pHeader->biPlanes = 1;
    pHeader->biBitCount = 32;
    pHeader->biCompression = BI_RGB;
    // Rows of four-byte pixels need no padding: 16 x 15 pixels take 16 * 4 * 15 = 960 bytes.
    pHeader->biSizeImage = static_cast<DWORD>(bm.bmWidth) * 4 * static_cast<DWORD>(bm.bmHeight);
    pHeader->biClrUsed = 0;
    pHeader->biClrImportant = 0;
    return bm.bmHeight;
}

BOOL CProcessedBitmap::FillPixels(CBgrxPixel* pPixels, int nWidth, int nHeight, COLORREF crColor)
{
    if (pPixels == nullptr)
        return FALSE;
    const size_t n = static_cast<size_t>(nWidth) * nHeight;
    // 0xFFFFFFFF fills like white. Here the fourth byte becomes 0xFF too, while the other colours
    // leave it 0.
    if (crColor == 0xFFFFFFFFu || crColor == 0x00FFFFFFu) {
        std::memset(static_cast<void*>(pPixels), 0xFF, n * sizeof(CBgrxPixel));
        return TRUE;
    }
    if (crColor == 0) {
        std::memset(static_cast<void*>(pPixels), 0, n * sizeof(CBgrxPixel));
        return TRUE;
    }
    if (n == 0)
        return TRUE;
    // One pixel, then doubling copies along the first row and down the rows.
    pPixels[0] = CBgrxPixel(crColor);
    // For a width of 5 the copies are 1, 2 and 1 pixels, at d = 1, 2 and 4; min cuts the last one
    // at the row's end. The first row must be complete before the loop below doubles whole rows.
    for (int d = 1; d <= nWidth; d *= 2)
        std::copy_n(pPixels, std::min(d, nWidth - d), pPixels + d);
    for (int d = 1; d <= nHeight; d *= 2)
        std::copy_n(pPixels, static_cast<size_t>(std::min(d, nHeight - d)) * nWidth,
                    pPixels + static_cast<size_t>(d) * nWidth);
    return TRUE;
}
