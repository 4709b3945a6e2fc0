/*
 * Checks an image that keeps its header, colour table and pixel rows in one memory block. Tests
 * build an image with Create, change it through Fill, PutPixel or the palette calls, and then read
 * the raw block, a drawn canvas or a saved file. The raw reads rest on one layout: a 40-byte
 * header, 4 bytes for each colour, then rows padded to 4 bytes with the bottom row first. Drawing
 * has a rule of its own, since the first Draw fixes the colours that later draws show.
 */
#include "controls/CPaletteDib.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// A 32-bit memory canvas to draw images on and read back.
struct Canvas {
    CDC dc;
    CBitmap bmp;
    CBitmap* pOld = nullptr;
    Canvas(int w, int h)
    {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(w, h, 1, 32, nullptr);
        pOld = dc.SelectObject(&bmp);
    }
    // The bitmap has to leave the DC before the members go: bmp is destroyed before dc, and a
    // bitmap that is still selected cannot be deleted.
    ~Canvas() { dc.SelectObject(pOld); }
};

std::vector<char> ReadFile(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

} // namespace

TEST(CPaletteDibTest, CreateSizesTheBlockByBitCount)
{
    struct Row {
        const char* name;
        DWORD w, h;
        WORD bits;
        DWORD rowBytes;
        WORD colors;
    };
    // Row bytes are the bits of a row rounded up to units of 32: 75 * 8 = 600 bits take 19 units,
    // or 76 bytes, and 33 bits at depth 1 take two units, or 8 bytes.
    const Row rows[] = {
        {"75x23 at 8 bits", 75, 23, 8, 76, 256}, {"width 1 at 8 bits", 1, 1, 8, 4, 256},
        {"width 9 at 4 bits", 9, 2, 4, 8, 16},   {"width 33 at 1 bit", 33, 2, 1, 8, 2},
        {"24 bits, no table", 5, 3, 24, 16, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPaletteDib dib;
        ASSERT_NE(dib.Create(r.w, r.h, r.bits), nullptr);
        EXPECT_EQ(dib.GetRowBytes(), r.rowBytes);
        EXPECT_EQ(dib.GetColorCount(), r.colors);
        EXPECT_EQ(dib.GetBlockSize(), 40 + 4u * r.colors + r.rowBytes * r.h);
        EXPECT_EQ(dib.GetPixels(), dib.GetBlock() + 40 + 4 * r.colors);
    }
    CPaletteDib dib;
    dib.Create(75, 23, 8);
    // 40 + 4 * 256 + 76 * 23 = 2812.
    EXPECT_EQ(dib.GetBlockSize(), 2812u);
    dib.Release();
    EXPECT_EQ(dib.GetWidth(), 0u);
    // Release clears the size and the block but leaves the colour count of the last Create.
    EXPECT_EQ(dib.GetColorCount(), 256);
    EXPECT_EQ(dib.GetPixels(), nullptr);
}

TEST(CPaletteDibTest, HugeSizesAreRefusedWithoutABlock)
{
    CPaletteDib dib;
    // The byte count of this size does not fit in 32 bits, so a wrapped product must not lead to a
    // small block.
    EXPECT_EQ(dib.Create(0x7FFFFFFF, 0x7FFFFFFF, 8), nullptr);
    EXPECT_EQ(dib.GetPixels(), nullptr);
    dib.Fill(1); // an empty image ignores every edit
    dib.PutPixel(0, 0, 1);
    EXPECT_EQ(dib.SaveAsBmp("/tmp/never.bmp"), 0u);
}

TEST(CPaletteDibTest, BlendPaletteMovesEveryEntryTowardTheColour)
{
    CPaletteDib dib;
    dib.Create(2, 2, 8);
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(dib.GetBlock() + 40);
    dib.SetPaletteEntry(0, 10, 20, 200);
    dib.BlendPalette(RGB(0, 0, 100), 30);
    EXPECT_EQ(table[0].rgbBlue, 170); // (200 * 70 + 100 * 30) / 100
    EXPECT_EQ(table[0].rgbRed, 7);
    dib.BlendPalette(RGB(1, 2, 3), 150); // counts as 100
    EXPECT_EQ(table[0].rgbRed, 1);
    EXPECT_EQ(table[0].rgbGreen, 2);
    EXPECT_EQ(table[0].rgbBlue, 3);
    dib.SetPaletteEntry(5, 9, 9, 9);
    dib.BlendPalette(RGB(255, 255, 255), 0);
    EXPECT_EQ(table[5].rgbGreen, 9);
}

TEST(CPaletteDibTest, PutPixelAddressesRowsFromTheTopAndStaysInside)
{
    CPaletteDib dib;
    dib.Create(4, 3, 8);
    dib.Fill(0);
    dib.PutPixel(0, 0, 7);
    // Row 0 from the top is row 2 in memory here, at offset 2 * 4 = 8.
    EXPECT_EQ(dib.GetPixels()[2 * dib.GetRowBytes()], 7); // the last row in memory
    dib.PutPixel(4, 0, 9);
    dib.PutPixel(-1, 0, 9);
    dib.PutPixel(0, 3, 9);
    for (DWORD i = 0; i < 3 * dib.GetRowBytes(); ++i)
        EXPECT_NE(dib.GetPixels()[i], 9) << i;

    // Packed depths write their own bits only, never past the block.
    CPaletteDib four;
    four.Create(3, 1, 4);
    four.Fill(0);
    four.PutPixel(0, 0, 0xA);
    four.PutPixel(1, 0, 0x5);
    four.PutPixel(2, 0, 0xF);
    // The left pixel takes the high four bits, so 0xA and 0x5 share byte 0; the third pixel fills
    // the high half of byte 1 and leaves the low half 0.
    EXPECT_EQ(four.GetPixels()[0], 0xA5);
    EXPECT_EQ(four.GetPixels()[1], 0xF0);
    CPaletteDib one;
    one.Create(33, 1, 1);
    one.Fill(0);
    one.PutPixel(32, 0, 1);
    one.PutPixel(1, 0, 1);
    // Bits count from the top of each byte: pixel 1 is 0x80 >> 1 = 0x40, and pixel 32 is the first
    // bit of byte 4.
    EXPECT_EQ(one.GetPixels()[0], 0x40);
    EXPECT_EQ(one.GetPixels()[4], 0x80);
    EXPECT_EQ(one.GetPixels()[5], 0);

    CPaletteDib deep;
    deep.Create(2, 2, 24);
    deep.Fill(3);
    deep.PutPixel(0, 0, 9);
    EXPECT_EQ(deep.GetPixels()[0], 3);
}

TEST(CPaletteDibTest, GreyPaletteEndsInWhite)
{
    CPaletteDib dib;
    dib.Create(1, 1, 4);
    dib.MakeGreyPalette();
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(dib.GetBlock() + 40);
    // Entry i is plain i, not scaled up to the full range, so entry 14 stays 14 and the last entry
    // jumps to 255.
    EXPECT_EQ(table[14].rgbRed, 14);
    EXPECT_EQ(table[15].rgbRed, 255);
    EXPECT_EQ(table[0].rgbBlue, 0);
}

TEST(CPaletteDibTest, DrawKeepsTheTableOfTheFirstDrawUntilCopied)
{
    Canvas canvas(8, 4);
    CPaletteDib dib;
    dib.Create(2, 2, 8);
    dib.Fill(1);
    dib.SetPaletteEntry(1, 255, 0, 0);
    dib.Draw(canvas.dc, 3, 1);
    EXPECT_EQ(canvas.dc.GetPixel(3, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.dc.GetPixel(4, 2), RGB(255, 0, 0));
    dib.BlendPalette(RGB(0, 0, 255), 100);
    dib.PutPixel(0, 0, 1);
    dib.Draw(canvas.dc, 0, 0);
    EXPECT_EQ(canvas.dc.GetPixel(0, 0), RGB(255, 0, 0)); // the table of the first Draw

    CPaletteDib copy;
    // CopyFrom carries over the pixels and the current table but not what the first Draw fixed, so
    // the copy's own first Draw picks up the blue.
    copy.CopyFrom(dib);
    copy.Draw(canvas.dc, 0, 0);
    EXPECT_EQ(canvas.dc.GetPixel(0, 0), RGB(0, 0, 255)); // the copy takes the blended table

    CPaletteDib empty;
    copy.CopyFrom(empty); // an empty source leaves an empty image
    EXPECT_EQ(copy.GetPixels(), nullptr);
    EXPECT_EQ(copy.GetWidth(), 0u);
}

TEST(CPaletteDibTest, SaveAsBmpWritesTheWholeFileOrNothing)
{
    const auto dir = std::filesystem::temp_directory_path() / "kp_palette_dib_test";
    std::filesystem::create_directories(dir);
    CPaletteDib dib;
    EXPECT_EQ(dib.SaveAsBmp((dir / "empty.bmp").c_str()), 0u);
    dib.Create(75, 23, 8);
    dib.Fill(0x42);
    EXPECT_EQ(dib.SaveAsBmp(""), 0u);
    EXPECT_EQ(dib.SaveAsBmp(nullptr), 0u);
    const auto path = dir / "face.bmp";
    ASSERT_EQ(dib.SaveAsBmp(path.c_str()), 1u);
    const std::vector<char> bytes = ReadFile(path);
    // 14 bytes of file header come before the 2812-byte block.
    ASSERT_EQ(bytes.size(), 2826u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // The pixels start at 14 + 40 + 1024 = 1078, stored low byte first as 0x36, 0x04.
    EXPECT_EQ(static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8, 1078);
    EXPECT_EQ(bytes[1078], 0x42);
    EXPECT_FALSE(std::filesystem::exists(dir / "face.bmp.tmp"));
    // A folder that does not exist: nothing is written and 0 comes back.
    EXPECT_EQ(dib.SaveAsBmp((dir / "missing" / "x.bmp").c_str()), 0u);
    std::filesystem::remove_all(dir);
}
