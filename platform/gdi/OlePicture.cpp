/*
 * Turns the encoded bytes of a stream into a bitmap and wraps it in a reference-counted picture
 * object that can report its size and draw itself. OleLoadPicture gathers the bytes, has them
 * decoded and passes the bitmap handle to a CBitmapPicture, which owns it until the last Release.
 * Sizes are kept in pixels and converted to and from HIMETRIC at the interface, at a fixed 96
 * pixels per inch. Render turns the caller's source rectangle into pixels, and a rectangle that
 * runs backwards is drawn from a temporary mirrored copy.
 */
#include "platform/gdi/OlePicture.h"

#include "platform/core/MulDiv.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

const IID IID_IPicture = {0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

namespace {

constexpr int kHimetricPerInch = 2540;
constexpr int kPixelsPerInch = 96;

class CBitmapPicture : public IPicture {
public:
    // Takes over hBitmap, which the destructor deletes, so the caller must not free it. The size
    // is read once here and serves every later conversion.
    explicit CBitmapPicture(HBITMAP hBitmap) : m_hBitmap(hBitmap)
    {
        BITMAP bm{};
        ::GetObject(hBitmap, sizeof bm, &bm);
        m_nWidth = bm.bmWidth;
        m_nHeight = bm.bmHeight;
    }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = nullptr;
        if (!(riid == IID_IUnknown) && !(riid == IID_IPicture))
            return E_NOINTERFACE;
        AddRef();
        *ppvObject = static_cast<IPicture*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override
    {
        // The count is kept in a local because the members are gone after delete this.
        const ULONG left = --m_nRefs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT get_Width(OLE_XSIZE_HIMETRIC* pWidth) override
    {
        if (!pWidth)
            return E_POINTER;
        *pWidth = MulDiv(m_nWidth, kHimetricPerInch, kPixelsPerInch);
        return S_OK;
    }
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* pHeight) override
    {
        if (!pHeight)
            return E_POINTER;
        *pHeight = MulDiv(m_nHeight, kHimetricPerInch, kPixelsPerInch);
        return S_OK;
    }

    HRESULT Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                   OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT) override
    {
        if (!hDC)
            return E_INVALIDARG;
        auto px = [](LONG himetric) { return MulDiv(himetric, kPixelsPerInch, kHimetricPerInch); };
        // Source columns left to right; rows from the top, HIMETRIC y counting up from the bottom.
        const int sx0 = px(xSrc), sx1 = px(xSrc + cxSrc);
        // An upright draw of a picture 192 pixels (5080 HIMETRIC) high passes ySrc 5080 and cySrc
        // -5080, giving sy0 = 192 - 192 = 0 and sy1 = 192 - 0 = 192. With sy1 below sy0 the
        // picture is drawn upside down.
        const int sy0 = m_nHeight - px(ySrc), sy1 = m_nHeight - px(ySrc + cySrc);
        if (sx0 == sx1 || sy0 == sy1 || cx == 0 || cy == 0)
            return S_OK;
        HBITMAP source = m_hBitmap;
        HBITMAP flipped = nullptr;
        if (sx1 < sx0 || sy1 < sy0)
            source = flipped = Mirrored(sx1 < sx0, sy1 < sy0);
        const int srcX = std::min(sx0, sx1), srcY = std::min(sy0, sy1);
        const int srcW = std::abs(sx1 - sx0), srcH = std::abs(sy1 - sy0);
        // In the mirrored copy the wanted part lies at the opposite side: columns 10 to 29 of a
        // picture 100 wide start at 100 - 10 - 20 = 70.
        const int flipX = sx1 < sx0 ? m_nWidth - srcX - srcW : srcX;
        const int flipY = sy1 < sy0 ? m_nHeight - srcY - srcH : srcY;
        HDC mem = ::CreateCompatibleDC(hDC);
        HGDIOBJ old = ::SelectObject(mem, source);
        CDC* target = CDC::FromHandle(hDC);
        // The stretch mode belongs to the caller's context, so the old one is put back after the
        // draw.
        const int oldMode = target->SetStretchBltMode(COLORONCOLOR);
        const BOOL done = ::StretchBlt(hDC, x, y, cx, cy, mem, flipX, flipY, srcW, srcH, SRCCOPY);
        target->SetStretchBltMode(oldMode);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
        if (flipped)
            ::DeleteObject(flipped);
        return done ? S_OK : E_FAIL;
    }

private:
    // Private, so that the object can only end through Release.
    ~CBitmapPicture() override { ::DeleteObject(m_hBitmap); }

    // A copy of the picture turned over left-right and/or top-bottom.
    HBITMAP Mirrored(bool horizontal, bool vertical) const
    {
        // The caller owns the returned bitmap and must delete it.
        HBITMAP out = ::CreateBitmap(m_nWidth, m_nHeight, 1, 32, nullptr);
        HDC src = ::CreateCompatibleDC(nullptr);
        HDC dst = ::CreateCompatibleDC(nullptr);
        HGDIOBJ oldSrc = ::SelectObject(src, m_hBitmap);
        HGDIOBJ oldDst = ::SelectObject(dst, out);
        for (int yy = 0; yy < m_nHeight; ++yy)
            ::BitBlt(dst, 0, vertical ? m_nHeight - 1 - yy : yy, m_nWidth, 1, src, 0, yy, SRCCOPY);
        if (horizontal) {
            ::SelectObject(src, oldSrc);
            // Columns are read from a second copy, since mirroring within one bitmap would
            // overwrite columns not yet read: at width 4, column 0 would replace column 3 first.
            HBITMAP rows = ::CreateBitmap(m_nWidth, m_nHeight, 1, 32, nullptr);
            ::SelectObject(src, rows);
            ::BitBlt(src, 0, 0, m_nWidth, m_nHeight, dst, 0, 0, SRCCOPY);
            for (int xx = 0; xx < m_nWidth; ++xx)
                ::BitBlt(dst, m_nWidth - 1 - xx, 0, 1, m_nHeight, src, xx, 0, SRCCOPY);
            ::SelectObject(src, oldSrc);
            ::DeleteObject(rows);
        } else {
            ::SelectObject(src, oldSrc);
        }
        ::SelectObject(dst, oldDst);
        ::DeleteDC(src);
        ::DeleteDC(dst);
        return out;
    }

    HBITMAP m_hBitmap;
    int m_nWidth = 0;
    int m_nHeight = 0;
    // Starts at one, the reference OleLoadPicture hands to its caller without an AddRef.
    std::atomic<ULONG> m_nRefs{1};
};

} // namespace

HRESULT OleLoadPicture(LPSTREAM lpstream, LONG lSize, BOOL, REFIID riid, LPVOID* ppvObj)
{
    if (!ppvObj)
        return E_POINTER;
    *ppvObj = nullptr;
    if (!lpstream)
        return E_POINTER;
    if (!(riid == IID_IPicture) && !(riid == IID_IUnknown))
        return E_NOINTERFACE;
    std::vector<unsigned char> bytes;
    if (lSize > 0) {
        bytes.resize(static_cast<size_t>(lSize));
        ULONG read = 0;
        lpstream->Read(bytes.data(), static_cast<ULONG>(lSize), &read);
        // Cuts the buffer to what arrived, as the stream may hold fewer than lSize bytes.
        bytes.resize(read);
    } else {
        unsigned char chunk[65536];
        ULONG read = 0;
        // A short read ends the loop: 70,000 bytes arrive as 65,536 and then 4,464.
        do {
            lpstream->Read(chunk, sizeof chunk, &read);
            bytes.insert(bytes.end(), chunk, chunk + read);
        } while (read == sizeof chunk);
    }
    HBITMAP h = LoadBitmapFromMemory(bytes.data(), bytes.size());
    if (!h)
        return E_FAIL;
    *ppvObj = static_cast<IPicture*>(new CBitmapPicture(h));
    return S_OK;
}
