// Bitmaps: device-dependent ones (RGB32 images, or black-and-white ones for monochrome), DIB
// sections with raw bits and colour tables, DIB transfers, and bitmap resources.

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/private/GdiPrivate.h"

#include <QImage>

#include <malloc.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

namespace {

// Rounds a row up to whole 32-bit words, as DIB rows are stored: 3 pixels at 24 bits are 72 bits,
// which need 3 words, so 12 bytes. The product is an int, so MakeDibSection and DibFromBmpFile
// check the width against kMaxBitmapSide before calling.
int RowBytes(int width, int bpp) { return (width * bpp + 31) / 32 * 4; }

// The depths DibPixel and StoreDibPixel can tell apart. Both treat any other value as 32 bits, so
// a depth taken from a header has to pass here first.
bool ValidDepth(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

// Entries in the colour table that follows a header. At 8 bits a biClrUsed of 16 gives 16 entries,
// while 0 or 300 gives the full 256.
int TableSize(const BITMAPINFOHEADER& h)
{
    // Deeper pixels hold their colour themselves and index no table.
    if (h.biBitCount > 8)
        return 0;
    const int full = 1 << h.biBitCount;
    return h.biClrUsed > 0 && static_cast<int>(h.biClrUsed) < full ? static_cast<int>(h.biClrUsed) : full;
}

// The top byte is forced to 0xFF and rgbReserved is ignored, so the result can be compared
// directly with opaque constants, as ToDeviceBitmap does.
std::uint32_t FromQuad(const RGBQUAD& q)
{
    return 0xFF000000u | (static_cast<std::uint32_t>(q.rgbRed) << 16) | (static_cast<std::uint32_t>(q.rgbGreen) << 8) |
           q.rgbBlue;
}

// One pixel of a DIB row, as 0xFFRRGGBB.
std::uint32_t DibPixel(const BYTE* row, int x, int bpp, const RGBQUAD* table, int tableSize)
{
    int index;
    switch (bpp) {
    // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 and shifts it right by 5.
    case 1: index = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
    // Two pixels share a byte, the even one in the high half: x = 5 reads the low half of byte 2.
    case 4: index = (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4); break;
    case 8: index = row[x]; break;
    case 16: {
        // Little-endian word with five bits each of red, green and blue; the top bit is ignored.
        const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
        const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        // Five bits widen to eight by repeating their top three bits below, so the range ends stay
        // exact: 31 becomes 255, 0 stays 0 and 16 becomes 132.
        return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
    }
    case 24:
        // The bytes of a pixel run blue, green, red.
        return 0xFF000000u | (static_cast<std::uint32_t>(row[3 * x + 2]) << 16) | (row[3 * x + 1] << 8) | row[3 * x];
    default:
        // Same byte order as 24 bits; the fourth byte is skipped and the result made opaque.
        return 0xFF000000u | (static_cast<std::uint32_t>(row[4 * x + 2]) << 16) | (row[4 * x + 1] << 8) | row[4 * x];
    }
    // A table may be shorter than the depth allows when biClrUsed is small, so an index past its
    // end reads as black instead of running off the table.
    return index < tableSize ? FromQuad(table[index]) : 0xFF000000u;
}

// Linear search for the smallest squared distance in red, green and blue. With a table of black
// and white, 0x808080 is 49152 from black and 48387 from white, so it gives 1. An empty table
// gives 0.
int NearestIndex(std::uint32_t px, const std::vector<RGBQUAD>& table)
{
    int best = 0;
    long bestD = std::numeric_limits<long>::max();
    const int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
    for (size_t i = 0; i < table.size(); ++i) {
        const long dr = r - table[i].rgbRed, dg = g - table[i].rgbGreen, db = b - table[i].rgbBlue;
        const long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when entries are equally near or
        // duplicated.
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// The reverse of DibPixel. It changes just the bits of pixel x, so pixels sharing its byte survive
// and rows can be written in any order.
void StoreDibPixel(BYTE* row, int x, int bpp, std::uint32_t px, const std::vector<RGBQUAD>& table)
{
    switch (bpp) {
    case 1: {
        const int i = NearestIndex(px, table) & 1;
        // Clears the pixel's bit, then sets it from the index: for x = 10 the mask is 0x20 and the
        // index moves left by 5.
        row[x >> 3] = static_cast<BYTE>((row[x >> 3] & ~(0x80 >> (x & 7))) | (i << (7 - (x & 7))));
        break;
    }
    case 4: {
        const int i = NearestIndex(px, table) & 0xF;
        row[x >> 1] = static_cast<BYTE>((x & 1) ? ((row[x >> 1] & 0xF0) | i) : ((row[x >> 1] & 0x0F) | (i << 4)));
        break;
    }
    case 8: row[x] = static_cast<BYTE>(NearestIndex(px, table)); break;
    case 16: {
        // Keeps the top five bits of each channel: red 135 is stored as 16, which DibPixel reads
        // back as 132.
        const unsigned v = (((px >> 19) & 31) << 10) | (((px >> 11) & 31) << 5) | ((px >> 3) & 31);
        row[2 * x] = static_cast<BYTE>(v);
        row[2 * x + 1] = static_cast<BYTE>(v >> 8);
        break;
    }
    case 24:
        row[3 * x] = static_cast<BYTE>(px);
        row[3 * x + 1] = static_cast<BYTE>(px >> 8);
        row[3 * x + 2] = static_cast<BYTE>(px >> 16);
        break;
    default:
        row[4 * x] = static_cast<BYTE>(px);
        row[4 * x + 1] = static_cast<BYTE>(px >> 8);
        row[4 * x + 2] = static_cast<BYTE>(px >> 16);
        // The spare byte is written as 0 although px carries 0xFF there; SyncFromRaw puts the 0xFF
        // back when it reads the bits.
        row[4 * x + 3] = 0;
        break;
    }
}

// A DIB section of the header's size. Its bits are copied from pBits when given (rowBytes x height
// bytes), else zero; with bKeepBits false the bits are only read into the working image and not kept
// (a device bitmap made from a picture), which spares a copy of the picture.
KpBitmap* MakeDibSection(const BITMAPINFOHEADER& h, const RGBQUAD* table, const BYTE* pBits = nullptr,
                         bool bKeepBits = true)
{
    const int w = h.biWidth;
    // A negative height marks rows stored from the top down; the sign is kept in topDown and the
    // size used without it.
    const int ht = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (w <= 0 || ht <= 0 || !ValidDepth(h.biBitCount) || h.biCompression != BI_RGB || w > kMaxBitmapSide ||
        ht > kMaxBitmapSide)
        return nullptr;
    auto* bm = new KpBitmap();
    bm->dib = true;
    bm->bpp = h.biBitCount;
    bm->topDown = h.biHeight < 0;
    bm->rowBytes = RowBytes(w, bm->bpp);
    const size_t bytes = static_cast<size_t>(bm->rowBytes) * static_cast<size_t>(ht);
    if (pBits == nullptr) {
        // Storage is allocated in words so that SyncFromRaw can read 32-bit rows directly.
        // make_unique zero-fills it, which gives the blank bits of a new section.
        bm->rawStorage = std::make_unique<std::uint32_t[]>((bytes + 3) / 4);
        bm->raw = reinterpret_cast<BYTE*>(bm->rawStorage.get());
    } else if (bKeepBits || (bm->bpp == 32 && reinterpret_cast<std::uintptr_t>(pBits) % alignof(std::uint32_t) != 0)) {
        // Kept bits, or 32-bit bits off a word boundary, which the conversion cannot read in place.
        bm->rawStorage = std::make_unique_for_overwrite<std::uint32_t[]>((bytes + 3) / 4);
        bm->raw = reinterpret_cast<BYTE*>(bm->rawStorage.get());
        // The storage was allocated uninitialised; this copy fills all of it, because rows are
        // whole words and bytes is a multiple of 4.
        std::memcpy(bm->raw, pBits, bytes);
    } else {
        // The caller's bits are borrowed for the length of this call; raw is cleared again before
        // returning, so the bitmap does not keep a pointer into them.
        bm->raw = const_cast<BYTE*>(pBits); // only read, by SyncFromRaw below
    }
    const int n = TableSize(h);
    // Entries start black and stay so when no table is passed.
    bm->colorTable.assign(static_cast<size_t>(n), RGBQUAD{0, 0, 0, 0});
    if (table && n > 0)
        std::memcpy(bm->colorTable.data(), table, static_cast<size_t>(n) * sizeof(RGBQUAD));
    // The image has to exist before SyncFromRaw, which takes the width and height to convert from
    // it.
    bm->image = QImage(w, ht, QImage::Format_RGB32);
    bm->SyncFromRaw();
    if (!bKeepBits) {
        // The bitmap is still marked as a section here but has no bits. Both sync methods return
        // early on a null raw, and ToDeviceBitmap then finishes the change.
        bm->raw = nullptr;
        bm->rawStorage.reset();
    }
    return bm;
}

// A registered picture: a pointer to its encoded bytes, which are not copied and so must outlive
// the table, along with what the last decoding left.
struct Resource {
    const void* data;
    size_t size;
    // The device-dependent pixels of a picture once decoded: panes that load the same picture
    // on every paint share them until they draw on it (the image detaches then).
    QImage decoded;
    // Kept beside the pixels because both kinds of bitmap use the same RGB32 format, so the image
    // itself does not tell them apart.
    bool mono = false;
    // Set by each LoadBitmapResource call that finds the picture, for a section too, and compared
    // by ForgetIdlePictures.
    std::chrono::steady_clock::time_point lastLoad{};
};

// Pictures up to this many pixels (the largest intro picture) keep their decoded pixels, so a
// picture loaded for every paint is decoded once.
constexpr qsizetype kKeptPicturePixels = 1100 * 700;
// A kept picture nothing loaded for this long is let go at the next load of any picture: the
// intro's pictures (3 MB) are not needed once the charts show.
constexpr std::chrono::seconds kKeptPictureIdle{10};

// The table is built on first use, so pictures can be registered while other static objects are
// still being constructed. Map entries stay in place when others are added, so a reference to one
// remains good.
std::map<UINT, Resource>& Resources()
{
    static std::map<UINT, Resource> table;
    return table;
}

// A DIB section from the bytes of a BMP file (uncompressed, any header version); null otherwise.
KpBitmap* DibFromBmpFile(const BYTE* p, size_t size, bool bKeepBits = true)
{
    // The 14-byte file header and the smallest accepted info header, 40 bytes, must both be
    // present before they are read.
    if (size < 14 + 40 || p[0] != 'B' || p[1] != 'M')
        return nullptr;
    BITMAPFILEHEADER fh;
    // Copied out rather than read through a cast pointer, because p may have any alignment.
    std::memcpy(&fh, p, sizeof fh);
    BITMAPINFOHEADER h;
    std::memcpy(&h, p + 14, sizeof h);
    // Longer headers are accepted since they begin with the same 40 bytes; shorter ones have a
    // different layout.
    if (h.biSize < 40 || 14 + static_cast<size_t>(h.biSize) > size)
        return nullptr;
    const int n = TableSize(h);
    // The colour table starts after the whole header as the file gives it: a 124-byte header puts
    // it at byte 138.
    const size_t tableAt = 14 + h.biSize;
    if (tableAt + static_cast<size_t>(n) * 4 > size)
        return nullptr;
    // Has to come after tableAt is computed from the file's own header size.
    h.biSize = 40;
    // The bits are checked against the file before anything is made of them.
    const long long ht = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
    // The height was widened before its sign was dropped, because the lowest int has no positive
    // int. The limits come ahead of RowBytes so that its product stays in range.
    if (h.biWidth <= 0 || ht <= 0 || h.biWidth > kMaxBitmapSide || ht > kMaxBitmapSide || !ValidDepth(h.biBitCount))
        return nullptr;
    const size_t bytes = static_cast<size_t>(RowBytes(h.biWidth, h.biBitCount)) * static_cast<size_t>(ht);
    // The offset is compared first, so the unsigned subtraction cannot wrap below zero.
    if (fh.bfOffBits > size || size - fh.bfOffBits < bytes)
        return nullptr;
    // The compression field is left to MakeDibSection, which returns null for anything but BI_RGB.
    return MakeDibSection(h, reinterpret_cast<const RGBQUAD*>(p + tableAt), p + fh.bfOffBits, bKeepBits);
}

// Converts the bitmap in place and returns the same pointer. The picture survives because
// MakeDibSection has already put it in the image; the bits and the table are dropped.
KpBitmap* ToDeviceBitmap(KpBitmap* dib)
{
    dib->dib = false;
    dib->rawStorage.reset();
    dib->raw = nullptr;
    // Must run before the table and depth are reset below. Just a 1-bit picture with black at
    // index 0 and white at index 1 counts as monochrome; with the two swapped, or other colours,
    // it becomes a colour bitmap.
    const bool bw = dib->bpp == 1 && dib->colorTable.size() == 2 && FromQuad(dib->colorTable[0]) == 0xFF000000u &&
                    FromQuad(dib->colorTable[1]) == 0xFFFFFFFFu;
    dib->mono = bw;
    dib->colorTable.clear();
    dib->bpp = 32;
    return dib;
}

} // namespace

// Rebuilds the image from the raw bits, which a program may have changed through the pointer
// CreateDIBSection gave it. Drawing not yet written back is lost, so callers look at drawn first
// and use SyncToRaw when it is set.
void KpBitmap::SyncFromRaw()
{
    drawn = false;
    if (!dib || !raw)
        return;
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        // Bottom-up bits hold the last row first: in a section 10 rows high, image row 0 is raw
        // row 9.
        const BYTE* row = raw + static_cast<size_t>(topDown ? y : h - 1 - y) * static_cast<size_t>(rowBytes);
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        if (bpp == 32) {
            const auto* in = reinterpret_cast<const std::uint32_t*>(row);
            // The spare byte in raw bits is often 0, so it is forced to 0xFF to match the other
            // pixels of the image.
            for (int x = 0; x < w; ++x)
                out[x] = in[x] | 0xFF000000u;
            continue;
        }
        for (int x = 0; x < w; ++x)
            out[x] = DibPixel(row, x, bpp, colorTable.data(), static_cast<int>(colorTable.size()));
    }
}

// Writes the image back to the raw bits, and just when something was drawn; otherwise a stale
// image would overwrite what the program wrote to the bits. At low depths the bits get the nearest
// table colour while the image keeps the exact one until the next SyncFromRaw.
void KpBitmap::SyncToRaw()
{
    if (!dib || !raw || !drawn)
        return;
    drawn = false;
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        BYTE* row = raw + static_cast<size_t>(topDown ? y : h - 1 - y) * static_cast<size_t>(rowBytes);
        const auto* in = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            StoreDibPixel(row, x, bpp, in[x], colorTable);
    }
}

namespace kpgdi {

// A side of zero or less becomes 1, while one over the limit gives null. The caller owns the
// result.
KpBitmap* MakeBitmap(int w, int h, bool mono)
{
    if (w > kMaxBitmapSide || h > kMaxBitmapSide)
        return nullptr;
    auto bm = std::make_unique<KpBitmap>();
    bm->mono = mono;
    bm->image = QImage(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    if (bm->image.isNull())
        return nullptr; // out of memory: a failed bitmap
    // A new QImage has undefined pixels, so the bitmap is made opaque black here.
    bm->image.fill(0xFF000000u);
    return bm.release();
}

} // namespace kpgdi

HBITMAP CreateCompatibleBitmap(HDC hDC, int nWidth, int nHeight)
{
    if (nWidth < 0 || nHeight < 0 || nWidth > kMaxBitmapSide || nHeight > kMaxBitmapSide)
        return nullptr;
    // An empty size does not fail; it gives a monochrome bitmap of one pixel.
    if (nWidth == 0 || nHeight == 0)
        return kpgdi::MakeBitmap(1, 1, true);
    // Without a context the bitmap is a colour one.
    const bool mono = hDC && hDC->IsMono();
    return kpgdi::MakeBitmap(nWidth, nHeight, mono);
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits)
{
    if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxBitmapSide || nHeight > kMaxBitmapSide)
        return nullptr;
    const bool mono = nPlanes == 1 && nBitCount == 1;
    KpBitmap* bm = kpgdi::MakeBitmap(nWidth, nHeight, mono);
    // Without initial bits the bitmap stays black, as MakeBitmap left it.
    if (!bm || !lpBits)
        return bm;
    const auto* p = static_cast<const BYTE*>(lpBits);
    const int bpp = mono ? 1 : static_cast<int>(nBitCount);
    // Bits of another depth are not read; the caller still gets a black bitmap, not a failure.
    if (bpp != 1 && bpp != 24 && bpp != 32)
        return bm;
    // Not RowBytes, which rounds to 32 bits: 10 monochrome pixels take 2 bytes here and 4 in a
    // DIB.
    const int stride = (nWidth * bpp + 15) / 16 * 2; // rows of whole 16-bit words
    // For 1-bit input a clear bit is black and a set bit white; the deeper formats do not look at
    // this table.
    static const RGBQUAD kBw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    for (int y = 0; y < nHeight; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(bm->image.scanLine(y));
        for (int x = 0; x < nWidth; ++x)
            out[x] = DibPixel(p + static_cast<size_t>(y) * static_cast<size_t>(stride), x, bpp, kBw, 2);
    }
    return bm;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT, void** ppvBits, HANDLE, DWORD)
{
    // Cleared before any check, so the caller finds null here after a failure.
    if (ppvBits)
        *ppvBits = nullptr;
    if (!pbmi || pbmi->bmiHeader.biSize < 40)
        return nullptr;
    KpBitmap* bm = MakeDibSection(pbmi->bmiHeader, pbmi->bmiColors);
    // The bitmap keeps ownership of these bits. The program writes to them without telling anyone,
    // which is why readers call SyncFromRaw when nothing was drawn.
    if (bm && ppvBits)
        *ppvBits = bm->raw;
    return bm;
}

namespace {

// The DIB section a memory context holds, read fresh for use as a source or for its table.
KpBitmap* SelectedDib(HDC hDC) { return hDC && hDC->bitmap && hDC->bitmap->dib ? hDC->bitmap : nullptr; }

} // namespace

UINT GetDIBColorTable(HDC hDC, UINT uStartIndex, UINT cEntries, RGBQUAD* pColors)
{
    KpBitmap* bm = SelectedDib(hDC);
    if (!bm || !pColors)
        return 0;
    UINT n = 0;
    // Stops at the table's end: 10 entries asked from 250 in a table of 256 copy 6. A section
    // above 8 bits has an empty table and gives 0.
    for (; n < cEntries && uStartIndex + n < bm->colorTable.size(); ++n)
        pColors[n] = bm->colorTable[uStartIndex + n];
    return n;
}

UINT SetDIBColorTable(HDC hDC, UINT uStartIndex, UINT cEntries, const RGBQUAD* pColors)
{
    KpBitmap* bm = SelectedDib(hDC);
    if (!bm || !pColors)
        return 0;
    // Pending drawing is turned into indices with the old colours first. After the change,
    // SyncFromRaw shows the same indices in the new colours; in the other order the drawing would
    // be matched against the wrong table or lost.
    bm->SyncToRaw();
    UINT n = 0;
    for (; n < cEntries && uStartIndex + n < bm->colorTable.size(); ++n)
        bm->colorTable[uStartIndex + n] = pColors[n];
    bm->SyncFromRaw();
    return n;
}

int GetDIBits(HDC, HBITMAP hBitmap, UINT uStartScan, UINT cScanLines, LPVOID lpvBits, BITMAPINFO* lpbmi, UINT)
{
    auto* bm = kpgdi::As<KpBitmap>(hBitmap, KpObjKind::Bitmap);
    if (!bm || !lpbmi)
        return 0;
    BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    const int w = bm->Width(), ht = bm->Height();
    // Without a buffer this is a query: the header is filled in and the height returned. The sign
    // of the caller's biHeight is kept, so it still chooses the row order.
    if (!lpvBits) {
        const bool topDown = h.biHeight < 0;
        h.biSize = sizeof(BITMAPINFOHEADER);
        h.biWidth = w;
        h.biHeight = topDown ? -ht : ht;
        h.biPlanes = 1;
        if (h.biBitCount == 0)
            h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(RowBytes(w, h.biBitCount) * ht);
        return ht;
    }
    if (h.biBitCount != 32 && h.biBitCount != 24)
        return 0;
    // Whichever side is newer wins: drawing goes to the bits, otherwise the bits go to the image,
    // which is read below.
    if (bm->dib)
        bm->drawn ? bm->SyncToRaw() : bm->SyncFromRaw();
    const bool topDown = h.biHeight < 0;
    const int rowBytes = RowBytes(w, h.biBitCount);
    int done = 0;
    // The two depths accepted above store colours directly, so StoreDibPixel needs no table.
    static const std::vector<RGBQUAD> kNone;
    for (UINT i = 0; i < cScanLines; ++i) {
        const int k = static_cast<int>(uStartScan + i);
        const int y = topDown ? k : ht - 1 - k;
        if (k >= ht || y < 0 || y >= ht)
            break;
        // Counted from i, not k, so the first requested line lands at the start of the buffer
        // whatever uStartScan is.
        BYTE* out = static_cast<BYTE*>(lpvBits) + static_cast<size_t>(i) * static_cast<size_t>(rowBytes);
        const auto* in = reinterpret_cast<const std::uint32_t*>(bm->image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            StoreDibPixel(out, x, h.biBitCount, in[x], kNone);
        ++done;
    }
    return done;
}

int SetDIBits(HDC, HBITMAP hBitmap, UINT uStartScan, UINT cScanLines, const void* lpvBits, const BITMAPINFO* lpbmi,
              UINT)
{
    auto* bm = kpgdi::As<KpBitmap>(hBitmap, KpObjKind::Bitmap);
    if (!bm || !lpbmi || !lpvBits)
        return 0;
    const BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    if (!ValidDepth(h.biBitCount) || h.biCompression != BI_RGB || h.biWidth <= 0)
        return 0;
    const int dibHeight = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const bool topDown = h.biHeight < 0;
    const int rowBytes = RowBytes(h.biWidth, h.biBitCount);
    // Pixels beyond the narrower of the two are left out; nothing is scaled.
    const int w = std::min<int>(h.biWidth, bm->Width());
    int done = 0;
    for (UINT i = 0; i < cScanLines; ++i) {
        const int k = static_cast<int>(uStartScan + i);
        if (k >= dibHeight)
            break;
        const int y = topDown ? k : dibHeight - 1 - k;
        // Skips rather than stops, because in a bottom-up DIB taller than the bitmap the first
        // lines fall below it and later ones fit. Skipped lines are not counted in the result.
        if (y >= bm->Height())
            continue;
        const BYTE* row = static_cast<const BYTE*>(lpvBits) + static_cast<size_t>(i) * static_cast<size_t>(rowBytes);
        auto* out = reinterpret_cast<std::uint32_t*>(bm->image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::uint32_t px = DibPixel(row, x, h.biBitCount, lpbmi->bmiColors, TableSize(h));
            // A monochrome bitmap must hold just black and white, though it is stored as RGB32.
            out[x] = bm->mono ? kpgdi::ToMono(px) : px;
        }
        ++done;
    }
    if (bm->dib) {
        // SyncToRaw does nothing unless this is set, and the new rows have to reach the raw bits
        // too.
        bm->drawn = true;
        bm->SyncToRaw();
    }
    return done;
}

void RegisterBitmapResource(UINT nID, const void* pData, size_t nSize)
{
    // Registering an ID again replaces its entry and drops the decoded picture. The bytes are
    // pointed to, not copied, and must stay valid for later loads.
    Resources()[nID] = Resource{pData, nSize, QImage(), false};
}

namespace kpgdi {

void ForgetIdlePictures(std::chrono::steady_clock::time_point now)
{
    bool forgot = false;
    for (auto& [id, res] : Resources()) {
        if (!res.decoded.isNull() && now - res.lastLoad > kKeptPictureIdle) {
            // Releases just the table's share; bitmaps still using these pixels keep them alive.
            res.decoded = QImage();
            forgot = true;
        }
    }
    // Large pixels come from the middle of the heap, which keeps freed pages otherwise.
    if (forgot)
        ::malloc_trim(0);
}

} // namespace kpgdi

HBITMAP LoadBitmapResource(UINT nID, BOOL bDibSection)
{
    const auto now = std::chrono::steady_clock::now();
    // Runs before the lookup, so a picture that has itself been idle too long is dropped here and
    // decoded afresh below.
    kpgdi::ForgetIdlePictures(now);
    const auto it = Resources().find(nID);
    if (it == Resources().end() || !it->second.data)
        return nullptr;
    Resource& res = it->second;
    res.lastLoad = now;
    // A section needs raw bits of its own, so it does not use the kept pixels.
    if (!bDibSection && !res.decoded.isNull()) {
        auto* kept = new KpBitmap();
        kept->image = res.decoded;
        kept->mono = res.mono;
        return kept;
    }
    // Passes the handle through, null included, and remembers the pixels of a device bitmap on the
    // way. The limit is 770000 pixels, so a picture of 1024 x 768, at 786432, is decoded at each
    // load.
    const auto keep = [&res](HBITMAP h) {
        const auto* device = static_cast<const KpBitmap*>(h);
        if (device && !device->dib &&
            device->image.width() * static_cast<qsizetype>(device->image.height()) <= kKeptPicturePixels) {
            res.decoded = device->image;
            res.mono = device->mono;
        }
        return h;
    };
    // BMP data is tried here first; whatever this rejects goes to LoadBitmapFromMemory. Raw bits
    // are kept just for a section.
    KpBitmap* bm = DibFromBmpFile(static_cast<const BYTE*>(res.data), res.size, bDibSection != FALSE);
    if (!bm) {
        HBITMAP other = LoadBitmapFromMemory(res.data, res.size);
        if (!other || !bDibSection)
            return keep(other);
        // A picture in another format becomes a 32-bit DIB section.
        auto* src = static_cast<KpBitmap*>(other);
        BITMAPINFOHEADER h{40, src->Width(), src->Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bm = MakeDibSection(h, nullptr);
        bm->image = src->image.copy();
        // The section's raw bits are still zero at this point, so the image is marked as drawn to
        // make SyncToRaw fill them from it.
        bm->drawn = true;
        bm->SyncToRaw();
        ::DeleteObject(other);
        return bm;
    }
    return bDibSection ? bm : keep(ToDeviceBitmap(bm));
}

HBITMAP LoadBitmapFromMemory(const void* pData, size_t nSize)
{
    // The size is passed on as an int, so larger data is refused before the cast.
    if (!pData || nSize == 0 || nSize > static_cast<size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    QImage img = QImage::fromData(static_cast<const uchar*>(pData), static_cast<int>(nSize));
    if (img.isNull())
        return nullptr;
    auto* bm = new KpBitmap();
    // The other functions here read rows as 32-bit 0xFFRRGGBB words, so whatever format was
    // decoded is brought to that one; transparency is lost.
    bm->image = img.convertToFormat(QImage::Format_RGB32);
    return bm;
}

// CBitmap.

BOOL CBitmap::LoadBitmap(UINT nIDResource) { return AttachNew(LoadBitmapResource(nIDResource, FALSE)); }

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    return AttachNew(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    // A null pDC is allowed and gives a colour bitmap.
    return AttachNew(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

// Stores a size for the program's own use and returns the previous one; the pixels and their real
// size do not change.
CSize CBitmap::SetBitmapDimension(int nWidth, int nHeight)
{
    auto* bm = kpgdi::As<KpBitmap>(m_hObject, KpObjKind::Bitmap);
    if (!bm)
        return CSize();
    const CSize old(bm->dimension);
    bm->dimension = SIZE{nWidth, nHeight};
    return old;
}

CSize CBitmap::GetBitmapDimension() const
{
    const auto* bm = kpgdi::As<KpBitmap>(m_hObject, KpObjKind::Bitmap);
    return bm ? CSize(bm->dimension) : CSize();
}
