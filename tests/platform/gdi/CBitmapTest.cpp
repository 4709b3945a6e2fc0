/*
 * Checks bitmaps, DIB sections, palettes and registered picture resources, mostly by building raw
 * bytes, drawing them onto a CMemoryCanvas and comparing single pixels. MakeInfo fills a header,
 * CreateDIBSection or LoadBitmapResource makes the handle, and DrawSection selects it into a
 * memory context and copies it. A bitmap is taken out of its context before it is drawn through
 * another one or deleted. DIB data stores blue first while a COLORREF keeps red in its low byte,
 * so colours change order on the way. Registered pictures are looked up by ID, so the tests use
 * separate IDs.
 */
#include "GdiTestSupport.h"

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/private/GdiPrivate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A BITMAPINFO with room for a full colour table.
struct DibInfo {
    // The colour table must follow the header directly, as in BITMAPINFO, because Info() hands out
    // the whole struct under that type.
    BITMAPINFOHEADER header{};
    RGBQUAD colors[256]{};
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(this); }
};

DibInfo MakeInfo(int w, int h, int bpp)
{
    // Fields not set here stay zero. A zero colour count means the full table for the depth, and a
    // positive height means rows run from the bottom up.
    DibInfo info;
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = w;
    info.header.biHeight = h;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bpp);
    info.header.biCompression = BI_RGB;
    return info;
}

// Copies a DIB section to a colour canvas the way the palette bitmap draws it.
void DrawSection(HBITMAP section, CMemoryCanvas& target, int w, int h)
{
    // The section is selected only for the copy. Putting the old bitmap back frees it for another
    // context and lets the caller delete it.
    CDC mem;
    mem.CreateCompatibleDC(&target.DC());
    CBitmap* pOld = mem.SelectObject(CBitmap::FromHandle(section));
    target.DC().BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
}

} // namespace

TEST(CBitmapTest, DibSectionDrawsItsColourTableAndLaterChanges)
{
    DibInfo info = MakeInfo(4, 2, 8);
    // RGBQUAD lists blue, green, red and a reserved byte, so the third value is the red one.
    info.colors[0] = RGBQUAD{0, 0, 255, 0}; // red
    info.colors[1] = RGBQUAD{255, 0, 0, 0}; // blue
    void* pBits = nullptr;
    // The call also returns the address of the pixels. That memory belongs to the section, so it
    // is not freed separately and must not be used after DeleteObject.
    HBITMAP section = CreateDIBSection(nullptr, info.Info(), DIB_RGB_COLORS, &pBits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(pBits, nullptr);
    auto* bits = static_cast<BYTE*>(pBits);
    // Rows are bottom-up and 4-byte aligned: row 0 in memory is the picture's bottom row.
    std::memset(bits, 0, 8);
    bits[4 + 2] = 1; // top row, x = 2

    CMemoryCanvas canvas(4, 2);
    DrawSection(section, canvas, 4, 2);
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(2, 0), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(2, 1), RGB(255, 0, 0));

    // A changed table and changed bits show at the next draw.
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* pOld = mem.SelectObject(CBitmap::FromHandle(section));
    const RGBQUAD green{0, 255, 0, 0};
    // The colour table is reached through the context that holds the section, so the section must
    // be selected here. Both calls return the number of entries handled.
    EXPECT_EQ(SetDIBColorTable(mem, 0, 1, &green), 1u);
    RGBQUAD read[2]{};
    EXPECT_EQ(GetDIBColorTable(mem, 0, 2, read), 2u);
    EXPECT_EQ(read[0].rgbGreen, 255);
    EXPECT_EQ(read[1].rgbBlue, 255);
    // DrawSection selects the section into its own context, and a bitmap can be in only one at a
    // time.
    mem.SelectObject(pOld);
    bits[0] = 1; // bottom row, x = 0
    DrawSection(section, canvas, 4, 2);
    // The bits of this pixel still hold index 0; only the table entry behind it changed from red
    // to green.
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(0, 1), RGB(0, 0, 255));
    DeleteObject(section);
}

TEST(CBitmapTest, DibSectionsOfEveryDepthDecode)
{
    struct Case {
        const char* name;
        int bpp;
        std::vector<BYTE> row; // first row in memory (the bottom row)
        COLORREF x0, x1;
    };
    // Up to 8 bits the row holds table indexes, the left pixel in the higher bits: 0x40 is binary
    // 01 and then zeros, so indexes 0 and 1. At 16 bits each colour has five bits, so the
    // little-endian word 0x7C00 is red and 0x001F blue. At 24 and 32 bits the bytes run blue,
    // green, red.
    const Case cases[] = {
        {"1 bit", 1, {0x40, 0, 0, 0}, RGB(255, 0, 0), RGB(0, 0, 255)},
        {"4 bits", 4, {0x01, 0, 0, 0}, RGB(255, 0, 0), RGB(0, 0, 255)},
        {"8 bits", 8, {0, 1, 0, 0}, RGB(255, 0, 0), RGB(0, 0, 255)},
        {"16 bits", 16, {0x00, 0x7C, 0x1F, 0x00}, RGB(255, 0, 0), RGB(0, 0, 255)},
        {"24 bits", 24, {0, 0, 255, 255, 0, 0, 0, 0}, RGB(255, 0, 0), RGB(0, 0, 255)},
        {"32 bits", 32, {0, 0, 255, 0, 255, 0, 0, 0}, RGB(255, 0, 0), RGB(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibInfo info = MakeInfo(2, 1, c.bpp);
        info.colors[0] = RGBQUAD{0, 0, 255, 0};
        info.colors[1] = RGBQUAD{255, 0, 0, 0};
        void* pBits = nullptr;
        HBITMAP section = CreateDIBSection(nullptr, info.Info(), DIB_RGB_COLORS, &pBits, nullptr, 0);
        ASSERT_NE(section, nullptr);
        std::memcpy(pBits, c.row.data(), c.row.size());
        CMemoryCanvas canvas(2, 1);
        DrawSection(section, canvas, 2, 1);
        EXPECT_EQ(canvas.At(0, 0), c.x0);
        EXPECT_EQ(canvas.At(1, 0), c.x1);
        DIBSECTION ds{};
        EXPECT_EQ(GetObject(section, sizeof ds, &ds), static_cast<int>(sizeof ds));
        EXPECT_EQ(ds.dsBmih.biBitCount, c.bpp);
        // Rows are padded to whole 32-bit words. Two pixels at 24 bits are 48 bits, and (48 + 31)
        // / 32 = 2 words, or 8 bytes.
        EXPECT_EQ(ds.dsBm.bmWidthBytes, 4 * ((2 * c.bpp + 31) / 32));
        DeleteObject(section);
    }
}

TEST(CBitmapTest, DrawingIntoADibSectionReachesItsBits)
{
    DibInfo info = MakeInfo(3, 2, 24);
    void* pBits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, info.Info(), DIB_RGB_COLORS, &pBits, nullptr, 0);
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* pOld = mem.SelectObject(CBitmap::FromHandle(section));
    mem.SetPixel(1, 0, RGB(10, 20, 30)); // top row
    mem.SelectObject(pOld);
    const auto* bits = static_cast<const BYTE*>(pBits);
    // The top row is the second row in memory (rows of 12 bytes); blue, green, red.
    EXPECT_EQ(bits[12 + 3], 30);
    EXPECT_EQ(bits[12 + 4], 20);
    EXPECT_EQ(bits[12 + 5], 10);
    DeleteObject(section);
}

TEST(CBitmapTest, GetAndSetDIBitsAt32BitsTopDown)
{
    CMemoryCanvas canvas(3, 2, RGB(1, 2, 3));
    canvas.DC().SetPixel(2, 0, RGB(255, 128, 0));
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 3;
    // A negative height puts the top row first, so pixels[0] is the top left pixel and pixels[3]
    // starts the bottom row.
    h.biHeight = -2;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    // Filled with a non-zero pattern, so the zero expected in the fourth byte proves that
    // GetDIBits writes it.
    std::vector<std::uint32_t> pixels(6, 0xDEADBEEF);
    CClientDC screen(nullptr);
    CBitmap& bmp = canvas.Bitmap();
    // GDI reads and writes bitmaps that no context holds.
    CBitmap spare;
    spare.CreateCompatibleBitmap(&screen, 1, 1);
    // Selecting the spare pushes the canvas bitmap out of its context for the two calls below.
    CBitmap* pHeld = canvas.DC().SelectObject(&spare);
    EXPECT_EQ(GetDIBits(screen, bmp, 0, 2, pixels.data(), reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS), 2);
    EXPECT_EQ(pixels[0], 0x00010203u); // blue 3, green 2, red 1, fourth byte 0
    EXPECT_EQ(pixels[2], 0x00FF8000u);
    pixels[3] = 0xFF00FF00u; // bottom row, x = 0: green, with a fourth byte GDI ignores
    EXPECT_EQ(SetDIBits(screen, bmp, 0, 2, pixels.data(), reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS), 2);
    // The canvas reads its pixels through its context, so its own bitmap must be back before the
    // checks.
    canvas.DC().SelectObject(pHeld);
    EXPECT_EQ(canvas.At(0, 1), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(2, 0), RGB(255, 128, 0));
}

TEST(CBitmapTest, DimensionAndDescription)
{
    CClientDC screen(nullptr);
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, 352, 575));
    // Returns the previous dimension, which starts as 0 by 0. The dimension is a note kept beside
    // the bitmap: the pixel size read below is still 352 by 575.
    EXPECT_EQ(bmp.SetBitmapDimension(325, 574), CSize(0, 0));
    EXPECT_EQ(bmp.GetBitmapDimension(), CSize(325, 574));
    BITMAP bm{};
    EXPECT_EQ(bmp.GetBitmap(&bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 352);
    EXPECT_EQ(bm.bmHeight, 575);
    EXPECT_EQ(bm.bmBitsPixel, 32);
}

TEST(CBitmapTest, BitmapsBeyondTheBoundAreRefusedUnallocated)
{
    CClientDC screen(nullptr);
    struct Case {
        int cx, cy;
        bool bMade;
    };
    // 20,000 x 20,000 would be 1.6 GB; one side too long is enough to refuse.
    const Case cases[] = {{kMaxBitmapSide, 1, true},
                          {1, kMaxBitmapSide, true},
                          {kMaxBitmapSide + 1, 1, false},
                          {1, kMaxBitmapSide + 1, false},
                          {20000, 20000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cx) + " x " + std::to_string(c.cy));
        CBitmap compatible;
        // The three ways to create a bitmap must share the same bound.
        EXPECT_EQ(compatible.CreateCompatibleBitmap(&screen, c.cx, c.cy), c.bMade);
        CBitmap plain;
        EXPECT_EQ(plain.CreateBitmap(c.cx, c.cy, 1, 32, nullptr), c.bMade);
        DibInfo info;
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = c.cx;
        info.header.biHeight = -c.cy;
        info.header.biPlanes = 1;
        info.header.biBitCount = 32;
        info.header.biCompression = BI_RGB;
        void* pBits = nullptr;
        const HBITMAP hSection = CreateDIBSection(screen.GetSafeHdc(), info.Info(), DIB_RGB_COLORS, &pBits, nullptr, 0);
        EXPECT_EQ(hSection != nullptr, c.bMade);
        // A refused section must leave the pixel pointer null as well, so a caller cannot write
        // through it.
        EXPECT_EQ(pBits != nullptr, c.bMade);
        if (hSection)
            DeleteObject(hSection);
    }
}

TEST(CBitmapTest, ResourcesLoadWithTheirDepthAndTable)
{
    // A 2 x 2, 4-bit BMP file with a 16-entry table: entry 3 red, entry 9 white.
    std::vector<BYTE> file(14 + 40 + 64 + 8, 0);
    BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(file.size()), 0, 0, 14 + 40 + 64};
    std::memcpy(file.data(), &fh, sizeof fh);
    DibInfo info = MakeInfo(2, 2, 4);
    std::memcpy(file.data() + 14, &info.header, 40);
    // Byte 2 of a table entry is red. The next line sets the first three bytes of entry 9, which
    // makes it white.
    file[14 + 40 + 3 * 4 + 2] = 255;
    std::memset(file.data() + 14 + 40 + 9 * 4, 255, 3);
    // Each byte holds two pixels with the left one in the high half, so 0x39 is entry 3 and then
    // entry 9.
    file[14 + 40 + 64] = 0x39;     // bottom row: 3, 9
    file[14 + 40 + 64 + 4] = 0x93; // top row: 9, 3
    RegisterBitmapResource(9001, file.data(), file.size());

    // TRUE asks for a DIB section, which keeps the 4-bit table readable through a context.
    HBITMAP dib = LoadBitmapResource(9001, TRUE);
    ASSERT_NE(dib, nullptr);
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* pOld = mem.SelectObject(CBitmap::FromHandle(dib));
    RGBQUAD table[16]{};
    EXPECT_EQ(GetDIBColorTable(mem, 0, 16, table), 16u);
    EXPECT_EQ(table[3].rgbRed, 255);
    mem.SelectObject(pOld);
    DeleteObject(dib);

    CBitmap ddb;
    // The same resource loaded as a plain bitmap must show the table's colours once it is drawn.
    ASSERT_TRUE(ddb.LoadBitmap(9001));
    CMemoryCanvas canvas(2, 2);
    CDC src;
    src.CreateCompatibleDC(nullptr);
    pOld = src.SelectObject(&ddb);
    canvas.DC().BitBlt(0, 0, 2, 2, &src, 0, 0, SRCCOPY);
    src.SelectObject(pOld);
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(0, 1), RGB(255, 0, 0));
    // An ID that was not registered makes the load fail.
    EXPECT_FALSE(CBitmap().LoadBitmap(9002));
}

TEST(CBitmapTest, ResourcePicturesStayAsRegisteredWhateverIsDrawnOnACopy)
{
    // 2 x 1, 24 bits: left and right pixel, the row padded to 8 bytes.
    const auto bmp = [](COLORREF left, COLORREF right) {
        std::vector<BYTE> file(14 + 40 + 8, 0);
        BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(file.size()), 0, 0, 14 + 40};
        std::memcpy(file.data(), &fh, sizeof fh);
        DibInfo info = MakeInfo(2, 1, 24);
        std::memcpy(file.data() + 14, &info.header, 40);
        const COLORREF px[2] = {left, right};
        for (int x = 0; x < 2; ++x) {
            // File pixels run blue, green, red, so the parts of the COLORREF are written in
            // reverse.
            file[14 + 40 + 3 * x] = GetBValue(px[x]);
            file[14 + 40 + 3 * x + 1] = GetGValue(px[x]);
            file[14 + 40 + 3 * x + 2] = GetRValue(px[x]);
        }
        return file;
    };
    const auto loadedPixel = [](int x) {
        // Loads the resource afresh on each call, so the pixel comes from the registered picture
        // and not from a copy made earlier.
        CBitmap picture;
        EXPECT_TRUE(picture.LoadBitmap(9003));
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        CBitmap* pOld = mem.SelectObject(&picture);
        const COLORREF c = mem.GetPixel(x, 0);
        mem.SelectObject(pOld);
        return c;
    };
    const std::vector<BYTE> first = bmp(RGB(255, 0, 0), RGB(0, 0, 255));
    RegisterBitmapResource(9003, first.data(), first.size());
    {
        // The block ends the life of the drawn copy, so the checks run once beside it and once
        // after it is gone.
        CBitmap drawnOn;
        ASSERT_TRUE(drawnOn.LoadBitmap(9003));
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        CBitmap* pOld = mem.SelectObject(&drawnOn);
        mem.SetPixel(0, 0, RGB(0, 255, 0));
        EXPECT_EQ(mem.GetPixel(0, 0), RGB(0, 255, 0));
        EXPECT_EQ(loadedPixel(0), RGB(255, 0, 0)); // while the drawn copy lives
        mem.SelectObject(pOld);
    }
    EXPECT_EQ(loadedPixel(0), RGB(255, 0, 0));
    EXPECT_EQ(loadedPixel(1), RGB(0, 0, 255));
    const std::vector<BYTE> second = bmp(RGB(255, 255, 255), RGB(0, 0, 0));
    RegisterBitmapResource(9003, second.data(), second.size()); // the new bytes count from now on
    EXPECT_EQ(loadedPixel(0), RGB(255, 255, 255));
    RegisterBitmapResource(9003, nullptr, 0);
}

TEST(CBitmapTest, KeptPicturesGoOnceNothingLoadsThemForAWhile)
{
    // A 1 x 1 24-bit picture.
    std::vector<BYTE> file(14 + 40 + 4, 0);
    file[0] = 'B';
    file[1] = 'M';
    const DWORD offset = 14 + 40;
    // Bytes 10 to 13 of the file header say where the pixels start; memcpy is used because that
    // place need not be aligned for a DWORD.
    std::memcpy(&file[10], &offset, 4);
    const BITMAPINFOHEADER h{40, 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(&file[14], &h, sizeof h);
    file[offset + 2] = 255; // red
    RegisterBitmapResource(9004, file.data(), file.size());
    // Whether the loaded picture's pixels are still shared with the decoded ones kept for it.
    const auto shared = [](HBITMAP hBitmap) { return !static_cast<KpBitmap*>(hBitmap)->image.isDetached(); };

    HBITMAP first = LoadBitmapResource(9004, FALSE);
    ASSERT_NE(first, nullptr);
    // The loaded bitmap and the kept decoded picture share one pixel buffer until either side lets
    // go of it.
    EXPECT_TRUE(shared(first));
    // The time is an argument, so the test can play a later moment without waiting for it.
    kpgdi::ForgetIdlePictures(std::chrono::steady_clock::now()); // just loaded: kept
    EXPECT_TRUE(shared(first));
    kpgdi::ForgetIdlePictures(std::chrono::steady_clock::now() + std::chrono::minutes(1));
    // The kept picture is gone and this bitmap is the only holder of the pixels, so the image
    // counts as detached.
    EXPECT_FALSE(shared(first));
    // The pixel value runs alpha, red, green, blue: fully opaque red.
    EXPECT_EQ(static_cast<KpBitmap*>(first)->image.pixel(0, 0), 0xFFFF0000u); // the copy out stays whole
    DeleteObject(first);

    HBITMAP again = LoadBitmapResource(9004, FALSE); // decoded anew, and kept again
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(shared(again));
    EXPECT_EQ(static_cast<KpBitmap*>(again)->image.pixel(0, 0), 0xFFFF0000u);
    DeleteObject(again);
    RegisterBitmapResource(9004, nullptr, 0);
}

TEST(CBitmapTest, PalettesKeepTheirEntries)
{
    // LOGPALETTE already contains one entry, so 19 more make room for 20.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + 19 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 20;
    lp->palPalEntry[19] = PALETTEENTRY{1, 2, 3, 0};
    CPalette pal;
    ASSERT_TRUE(pal.CreatePalette(lp));
    EXPECT_EQ(pal.GetEntryCount(), 20);
    PALETTEENTRY e{};
    // Reads one entry from index 19, the last, which fails if the palette keeps fewer than were
    // passed in.
    EXPECT_EQ(pal.GetPaletteEntries(19, 1, &e), 1u);
    EXPECT_EQ(e.peBlue, 3);
    CPalette half;
    ASSERT_TRUE(half.CreateHalftonePalette(nullptr));
    EXPECT_EQ(half.GetEntryCount(), 256);
}

TEST(CBitmapTest, TrueColourResourcesLoadAtAnyBitsOffset)
{
    // A 3 x 2 picture, bottom row first: the bits may start anywhere in the file, aligned or not.
    struct Row {
        const char* name;
        int bpp;
        DWORD offBits;
    };
    // Offsets 54 and 55 are not multiples of 4 and 56 is, so a loader that reads whole pixels
    // straight from the file meets both situations.
    const Row rows[] = {
        {"24-bit, bits right after the header", 24, 54},
        {"32-bit, bits at an odd place", 32, 55},
        {"32-bit, bits on a word boundary", 32, 56},
    };
    const COLORREF colours[2][3] = {{RGB(10, 20, 30), RGB(40, 50, 60), RGB(70, 80, 90)}, // top
                                    {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}};   // bottom
    UINT nId = 9100;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Three pixels take 12 bytes at either depth: 72 bits are padded up to 96, and three
        // 32-bit pixels fill 96 exactly.
        const int rowBytes = (3 * row.bpp + 31) / 32 * 4;
        // The file sits one byte into its buffer, so "odd" and "aligned" mean what they say.
        std::vector<BYTE> buffer(4 + row.offBits + 2 * rowBytes, 0);
        // Moves forward by 0 to 3 bytes to an address divisible by 4, which the 4 spare bytes of
        // the buffer allow. From there offBits alone decides how the pixels are aligned.
        BYTE* file = buffer.data() + (4 - reinterpret_cast<std::uintptr_t>(buffer.data()) % 4) % 4;
        const size_t size = row.offBits + 2 * rowBytes;
        BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(size), 0, 0, row.offBits};
        std::memcpy(file, &fh, sizeof fh);
        DibInfo info = MakeInfo(3, 2, row.bpp);
        std::memcpy(file + 14, &info.header, 40);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // The file begins with the bottom row, so file row 0 takes its colours from index
                // 1.
                const COLORREF c = colours[1 - y][x];
                BYTE* px = file + row.offBits + y * rowBytes + x * (row.bpp / 8);
                px[0] = GetBValue(c);
                px[1] = GetGValue(c);
                px[2] = GetRValue(c);
            }
        // Each row registers under a new ID, so a picture kept from the row before cannot be
        // mistaken for this one.
        RegisterBitmapResource(++nId, file, size);

        // Both kinds of bitmap must give the same picture, whatever the offset of the bits.
        for (const BOOL bDib : {FALSE, TRUE}) {
            SCOPED_TRACE(bDib ? "DIB section" : "device bitmap");
            HBITMAP h = LoadBitmapResource(nId, bDib);
            ASSERT_NE(h, nullptr);
            CMemoryCanvas canvas(3, 2);
            DrawSection(h, canvas, 3, 2);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x)
                    EXPECT_EQ(canvas.At(x, y), colours[y][x]) << x << "," << y;
            DeleteObject(h);
        }
    }
}
