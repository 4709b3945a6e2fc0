/*
 * Checks a background tile that is loaded from a bitmap resource, repeated over a rectangle and
 * used by a dialog to erase itself. Small BMP files are built in memory and registered under ids
 * before the first test of the fixture, and LoadTile then finds them by id. Painting goes to a
 * memory canvas, where a red corner pixel in an otherwise blue tile shows where each copy starts.
 * The last test sends erase messages to a live dialog before and after a tile is loaded.
 */
#include "controls/CTiledBkDialog.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/DialogTemplate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr UINT kTile4 = 9401;  // 4 bits, no colour count
constexpr UINT kTile8 = 9402;  // 8 bits, colour count 20
constexpr UINT kTile24 = 9403; // 24 bits
constexpr UINT kTile32x32 = 9404;
constexpr UINT kTemplate = 9410;

// The bytes go out in the machine's own order, which must be little-endian as the BMP format is.
// memcpy is needed because fields such as the one at offset 2 are not aligned.
void Put32(std::vector<BYTE>& v, size_t at, DWORD x) { std::memcpy(v.data() + at, &x, 4); }
void Put16(std::vector<BYTE>& v, size_t at, WORD x) { std::memcpy(v.data() + at, &x, 2); }

// A BMP file: the colour table gives entry i the colour (i, 2i, 3i); pixel(x, y) (y from the top)
// is an index, or a 0xRRGGBB colour for 24 bits.
std::vector<BYTE> MakeBmp(int w, int h, WORD bits, DWORD clrUsed, const std::function<DWORD(int, int)>& pixel)
{
    // A count of 0 stands for a full table, which is 16 entries at 4 bits. Above 8 bits there is
    // no table.
    const DWORD colours = bits > 8 ? 0 : (clrUsed != 0 ? clrUsed : (1u << bits));
    // Rows are rounded up to 4 bytes: 8 pixels of 24 bits take 24 bytes, and 8 pixels of 4 bits
    // take 4.
    const DWORD stride = (static_cast<DWORD>(w) * bits + 31) / 32 * 4;
    // The two headers take 14 + 40 = 54 bytes; with 20 colours the pixels begin at 54 + 80 = 134.
    const DWORD offset = 54 + 4 * colours;
    // The vector starts out as zeros, which the header fields left unset and the |= for 4-bit
    // pixels rely on.
    std::vector<BYTE> v(offset + stride * static_cast<DWORD>(h));
    v[0] = 'B';
    v[1] = 'M';
    Put32(v, 2, static_cast<DWORD>(v.size()));
    Put32(v, 10, offset);
    Put32(v, 14, 40);
    Put32(v, 18, static_cast<DWORD>(w));
    // A positive height marks the rows as bottom up, which is why the row loop turns y round.
    Put32(v, 22, static_cast<DWORD>(h));
    Put16(v, 26, 1);
    Put16(v, 28, bits);
    Put32(v, 46, clrUsed);
    // Entries are stored as blue, green, red, so entry 5 reads back as red 5, green 10, blue 15.
    for (DWORD i = 0; i < colours; ++i) {
        v[54 + 4 * i] = static_cast<BYTE>(3 * i);
        v[55 + 4 * i] = static_cast<BYTE>(2 * i);
        v[56 + 4 * i] = static_cast<BYTE>(i);
    }
    for (int y = 0; y < h; ++y) {
        BYTE* row = v.data() + offset + stride * static_cast<DWORD>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const DWORD p = pixel(x, y);
            if (bits == 24) {
                row[3 * x] = static_cast<BYTE>(p);
                row[3 * x + 1] = static_cast<BYTE>(p >> 8);
                row[3 * x + 2] = static_cast<BYTE>(p >> 16);
            } else if (bits == 8) {
                row[x] = static_cast<BYTE>(p);
            } else {
                // Two pixels share a byte, with the even x in the high half. Any depth other than
                // 24 and 8 ends up here, so 4 is the only other one a caller may pass.
                row[x / 2] |= static_cast<BYTE>((p & 0xF) << (x % 2 == 0 ? 4 : 0));
            }
        }
    }
    return v;
}

class CTiledBitmapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The images are static so that their bytes outlive this function and the pointers
        // registered below stay valid.
        static const auto b4 = MakeBmp(8, 8, 4, 0, [](int, int) { return 3u; });
        static const auto b8 = MakeBmp(8, 8, 8, 20, [](int, int) { return 5u; });
        static const auto b24 = MakeBmp(8, 8, 24, 0, [](int, int) { return 0x102030u; });
        // The tile's top-left pixel is red (24-bit 0xFF0000), the rest blue.
        static const auto b32 = MakeBmp(32, 32, 24, 0,
                                        [](int x, int y) { return x == 0 && y == 0 ? 0xFF0000u : 0x0000FFu; });
        RegisterBitmapResource(kTile4, b4.data(), b4.size());
        RegisterBitmapResource(kTile8, b8.data(), b8.size());
        RegisterBitmapResource(kTile24, b24.data(), b24.size());
        RegisterBitmapResource(kTile32x32, b32.data(), b32.size());
    }
};

struct Canvas {
    CDC dc;
    CBitmap bmp;
    CBitmap* pOld = nullptr;
    Canvas(int w, int h)
    {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(w, h, 1, 32, nullptr);
        pOld = dc.SelectObject(&bmp);
        // No tile contains pure green, so a pixel that was never painted stands out.
        dc.FillSolidRect(0, 0, w, h, RGB(0, 255, 0));
    }
    ~Canvas() { dc.SelectObject(pOld); }
};

} // namespace

TEST_F(CTiledBitmapTest, PaletteComesFromTheColourTableOrTheHalftoneCube)
{
    struct Row {
        const char* name;
        UINT id;
        int entries;
    };
    const Row rows[] = {{"4 bits: 16 entries", kTile4, 16},
                        {"8 bits, count 20", kTile8, 20},
                        {"24 bits: halftone", kTile24, 256}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CTiledBitmap tile;
        ASSERT_EQ(tile.LoadTile(r.id), 1u);
        EXPECT_EQ(tile.GetPalette().GetEntryCount(), r.entries);
        EXPECT_EQ(tile.GetTileSize(), CSize(8, 8));
        // The 24-bit tile has no table of its own to compare with.
        if (r.id != kTile24) {
            PALETTEENTRY e{};
            tile.GetPalette().GetPaletteEntries(5, 1, &e);
            EXPECT_EQ(e.peRed, 5);
            EXPECT_EQ(e.peGreen, 10);
            EXPECT_EQ(e.peBlue, 15);
        }
    }
}

TEST_F(CTiledBitmapTest, TilesStartAtTheTargetOriginAndCoverTheRectangle)
{
    CTiledBitmap tile;
    ASSERT_EQ(tile.LoadTile(kTile32x32), 1u);
    // The second rectangle starts at (10, 10), yet the red corners are expected at the same
    // multiples of 32, because the tiles line up with the target's origin and not with the
    // rectangle.
    for (CRect rect : {CRect(0, 0, 100, 50), CRect(10, 10, 110, 60)}) {
        SCOPED_TRACE(rect.left);
        Canvas c(120, 70);
        EXPECT_EQ(tile.PaintTiles(&c.dc, rect), 1u);
        for (int x : {0, 32, 64, 96})
            for (int y : {0, 32})
                EXPECT_EQ(c.dc.GetPixel(x, y), RGB(255, 0, 0)) << x << "," << y;
        // Column 119 lies to the right of both rectangles, which end at 100 and 110, but inside
        // the tile that spans 96 to 127. Tiles are therefore not clipped to the rectangle.
        EXPECT_EQ(c.dc.GetPixel(127 - 8, 50), RGB(0, 0, 255)); // the last column drawn whole
        EXPECT_EQ(c.dc.GetPixel(10, 60), RGB(0, 0, 255));      // and the last row
    }
}

TEST_F(CTiledBitmapTest, NullOrUnknownNamesLeaveNoTile)
{
    CTiledBitmap tile;
    ASSERT_EQ(tile.LoadTile(kTile32x32), 1u);
    // A null name is a request for no tile: it succeeds and drops the one that was loaded.
    EXPECT_EQ(tile.LoadTile(static_cast<LPCTSTR>(nullptr)), 1u);
    EXPECT_FALSE(tile.HasTile());
    Canvas c(10, 10);
    EXPECT_EQ(tile.PaintTiles(&c.dc, CRect(0, 0, 10, 10)), 0u);
    // A pane's background that is missing draws nothing (and never loops on a zero tile size).
    CBitmap none;
    EXPECT_FALSE(CTiledBitmap::TileBitmap(&c.dc, nullptr, CRect(0, 0, 10, 10)));
    EXPECT_FALSE(CTiledBitmap::TileBitmap(&c.dc, &none, CRect(0, 0, 10, 10)));
    // An id or a name that cannot be found returns 0, unlike the null name.
    EXPECT_EQ(tile.LoadTile(9499), 0u);
    EXPECT_EQ(tile.LoadTile("named"), 0u);
    EXPECT_FALSE(tile.HasTile());
}

namespace {

class CTiledDlg : public CTiledBkDialog {
public:
    CTiledDlg() : CTiledBkDialog(kTemplate, nullptr) {}
    // This has to be set before DoModal, as calling an empty function object throws.
    std::function<void(CTiledDlg&)> onInit;
    BOOL OnInitDialog() override
    {
        // The base class runs first, so that its setup is done when the callback sends messages to
        // the window. Ending the dialog right afterwards lets DoModal return without a user.
        CTiledBkDialog::OnInitDialog();
        onInit(*this);
        EndDialog(IDOK);
        return TRUE;
    }
};

} // namespace

TEST_F(CTiledBitmapTest, DialogErasesWithTilesOnceOneIsLoaded)
{
    // The template has to be registered before DoModal, which needs it to build the window.
    AfxRegisterDialogTemplate(
        DIALOGTEMPLATE{kTemplate, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 100, 60, "Tiles", 8, "MS Sans Serif", {}});
    CTiledDlg dlg;
    dlg.onInit = [](CTiledDlg& d) {
        Canvas c(40, 40);
        d.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(c.dc.GetSafeHdc()));
        // The dialog keeps the DC of the last erase, and it can still be read after the message
        // has returned.
        EXPECT_EQ(d.m_pEraseDC->GetSafeHdc(), c.dc.GetSafeHdc());
        EXPECT_NE(c.dc.GetPixel(0, 0), RGB(255, 0, 0)); // ordinary erase without a tile
        // A failed ASSERT leaves only the lambda, so the dialog still ends and DoModal returns.
        ASSERT_EQ(d.LoadTile(kTile32x32), 1u);
        EXPECT_TRUE(d.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(c.dc.GetSafeHdc())));
        EXPECT_EQ(c.dc.GetPixel(0, 0), RGB(255, 0, 0));
        // This is the corner of the next tile across and down, so the tile was repeated and not
        // just drawn once.
        EXPECT_EQ(c.dc.GetPixel(32, 32), RGB(255, 0, 0));
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
}
