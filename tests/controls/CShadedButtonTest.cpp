/*
 * Checks how a shaded button builds its face images and paints them. SetShadeStyle turns a style
 * number, a noise range and tint values into 8-bit images for the normal and the hover face; the
 * two share their pixel indices and differ in their colour tables. Tests read these images
 * directly, or let the button paint into a memory bitmap and compare colours. The fixture seeds
 * the random numbers because the texture depends on them, and the faces follow the current size of
 * the window.
 */
#include "controls/CShadedButton.h"

#include "platform/core/KpRand.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Opens the hover flag to the tests, so that a state can be set without moving a mouse over the
// window.
class CTestShaded : public CShadedButton {
public:
    void SetHover(BOOL bHover) { m_bHover = bHover; }
};

// The colour an image shows at (x, y), y counted from the top.
COLORREF ColourAt(const CPaletteDib& dib, int x, int y)
{
    // Rows lie bottom up: in a face 30 high, y = 0 is read from memory row 29. The index is taken
    // as one whole byte, so this works for 8-bit images only.
    const BYTE index = dib.GetPixels()[static_cast<size_t>(dib.GetHeight() - 1 - y) * dib.GetRowBytes() + x];
    const auto* table = reinterpret_cast<const RGBQUAD*>(dib.GetBlock() + 40);
    return RGB(table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue);
}

// The table starts straight after the 40-byte header. The index must be below the colour count, as
// nothing checks it here.
RGBQUAD Entry(const CPaletteDib& dib, int i) { return reinterpret_cast<const RGBQUAD*>(dib.GetBlock() + 40)[i]; }

// The result includes any padding at the row ends, so y * width + x finds a pixel only when the
// width is a multiple of 4.
std::vector<BYTE> Pixels(const CPaletteDib& dib)
{
    return {dib.GetPixels(), dib.GetPixels() + dib.GetHeight() * dib.GetRowBytes()};
}

class CShadedButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
        host.ShowWindow(SW_SHOW);
        CWnd raw;
        ASSERT_TRUE(
            raw.CreateEx(0, "BUTTON", "Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 130, 40), &host, 10));
        // Detach takes the handle from raw, which goes out of scope here, and SubclassWindow gives
        // it to button; two objects must not hold the same window.
        ASSERT_TRUE(button.SubclassWindow(raw.Detach()));
        KpSRand(1234);
    }
    // Destroying the host takes the child button window with it while both C++ objects still
    // exist.
    void TearDown() override { host.DestroyWindow(); }

    void Resize(int w, int h) { button.MoveWindow(10, 10, w, h); }

    CWnd host;
    CTestShaded button;
};

} // namespace

TEST_F(CShadedButtonTest, RampRunsFromShadowThroughFaceToHighlightAndOnlyTheFaceIsTinted)
{
    // The arguments are, in order, the style, the noise range, the percentage by which the hover
    // face moves toward the highlight, the tint percentage and the tint colour.
    button.SetShadeStyle(8, 8, 16, 30, RGB(255, 0, 0));
    const CPaletteDib& strip = button.GetDotsH();
    ASSERT_NE(strip.GetBlock(), nullptr);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), face = ::GetSysColor(COLOR_BTNFACE),
                   light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    EXPECT_EQ(Entry(strip, 0).rgbRed, GetRValue(shadow));
    EXPECT_EQ(Entry(strip, 255).rgbRed, GetRValue(light));
    // The checked entries fit a ramp of two halves with 128 steps each. In the lower half entry i
    // is (shadow * (128 - i) + face * i) / 128, so entry 127 is one step short of the face and
    // entry 128 is one step past it.
    EXPECT_EQ(Entry(strip, 127).rgbRed, (GetRValue(shadow) + 127 * GetRValue(face)) / 128);
    EXPECT_EQ(Entry(strip, 128).rgbRed, (127 * GetRValue(face) + GetRValue(light)) / 128);
    // Tinted 30 % toward red; the hover face 16 % further toward the highlight.
    const RGBQUAD normal = Entry(button.GetNormalFace(), 0);
    // With a shadow of 128 in both channels, for example, red becomes (8960 + 7650) / 100 = 166
    // and green becomes 8960 / 100 = 89.
    EXPECT_EQ(normal.rgbRed, (GetRValue(shadow) * 70 + 255 * 30) / 100);
    EXPECT_EQ(normal.rgbGreen, (GetGValue(shadow) * 70) / 100);
    // The hover colour starts from the tinted value after it was rounded down: a green of 89 gives
    // (7476 + 4080) / 100 = 115.
    EXPECT_EQ(Entry(button.GetHoverFace(), 0).rgbGreen, (normal.rgbGreen * 84 + 255 * 16) / 100);
    EXPECT_EQ(Pixels(button.GetHoverFace()), Pixels(button.GetNormalFace()));
    // The dotted strips alternate 0 and 255.
    EXPECT_EQ(strip.GetPixels()[0], 0);
    EXPECT_EQ(strip.GetPixels()[1], 255);
    // The vertical strip alternates from row to row, so its second dot lies one row length further
    // in memory.
    EXPECT_EQ(button.GetDotsV().GetPixels()[button.GetDotsV().GetRowBytes()], 255);
}

TEST_F(CShadedButtonTest, MetalStyleStaysInRangeAndDiffersFromRunToRun)
{
    button.SetShadeStyle(8, 8, 16, 32, RGB(255, 255, 0));
    const CPaletteDib& face = button.GetNormalFace();
    ASSERT_EQ(face.GetWidth(), 120u);
    ASSERT_EQ(face.GetHeight(), 30u);
    // Only the visible pixels are gathered, so row padding could not affect the maximum.
    std::vector<BYTE> first;
    for (DWORD y = 0; y < 30; ++y)
        for (DWORD x = 0; x < 120; ++x)
            first.push_back(face.GetPixels()[y * face.GetRowBytes() + x]);
    EXPECT_LE(*std::max_element(first.begin(), first.end()), 253);
    // Light at the top left, dark at the bottom right.
    EXPECT_GT(face.GetPixels()[29 * face.GetRowBytes() + 1], face.GetPixels()[118]);

    // Each build uses up random numbers, so the seed has to be set again right before the call
    // whose texture should repeat.
    KpSRand(1234);
    button.SetShadeStyle(8, 8, 16, 32, RGB(255, 255, 0));
    const std::vector<BYTE> again = Pixels(button.GetNormalFace());
    button.SetShadeStyle(8, 8, 16, 32, RGB(255, 255, 0));
    EXPECT_NE(Pixels(button.GetNormalFace()), again); // new random numbers, new texture
    KpSRand(1234);
    button.SetShadeStyle(8, 8, 16, 32, RGB(255, 255, 0));
    EXPECT_EQ(Pixels(button.GetNormalFace()), again); // a fixed seed repeats it
}

TEST_F(CShadedButtonTest, EveryStyleFillsFacesOfAnyWorkableSize)
{
    struct Row {
        const char* name;
        int w, h;
    };
    // The small sizes leave a style hardly any inner area, yet each one has to produce a face of
    // exactly that size.
    const Row sizes[] = {{"one pixel", 1, 1}, {"one row", 40, 1}, {"narrow", 3, 40}, {"usual", 120, 30}};
    for (const Row& s : sizes) {
        Resize(s.w, s.h);
        // The values -1, 0 and 9 give the flat pattern that is checked further down.
        for (int style : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
            SCOPED_TRACE(testing::Message() << s.name << " style " << style);
            button.SetShadeStyle(style, 8, 16, 30, 0x404040);
            EXPECT_EQ(button.GetNormalFace().GetWidth(), static_cast<DWORD>(s.w));
            EXPECT_EQ(button.GetNormalFace().GetHeight(), static_cast<DWORD>(s.h));
        }
    }
    // The flat pattern: 128 plus noise of the granularity.
    Resize(120, 30);
    for (int style : {0, 9, -1}) {
        button.SetShadeStyle(style, 8, 16, 0, 0);
        const std::vector<BYTE> px = Pixels(button.GetNormalFace());
        for (DWORD y = 0; y < 30; ++y)
            for (DWORD x = 0; x < 120; ++x) {
                const BYTE v = px[y * 120 + x];
                // The noise goes 8 either way, from 128 - 8 = 120 to 128 + 8 = 136. Rows of 120
                // bytes need no padding, so y * 120 + x finds the pixel.
                ASSERT_TRUE(v >= 120 && v <= 136) << style << " " << int(v);
            }
    }
}

TEST_F(CShadedButtonTest, DegenerateSizesDrawTheFlatTintedFace)
{
    // With no width, no height or a width this large, no image is built and the button falls back
    // to one plain colour.
    for (CSize size : {CSize(0, 30), CSize(120, 0), CSize(40000, 20)}) {
        SCOPED_TRACE(size.cx);
        Resize(size.cx, size.cy);
        button.SetShadeStyle(8, 8, 16, 100, RGB(0, 0, 255));
        EXPECT_EQ(button.GetNormalFace().GetBlock(), nullptr);
        // A tint of 100 percent leaves nothing of the system face colour, so the expected value
        // does not depend on the desktop theme.
        EXPECT_EQ(button.GetFlatFaceColor(), RGB(0, 0, 255));
        CDC dc;
        CBitmap bmp;
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(10, 10, 1, 32, nullptr);
        CBitmap* old = dc.SelectObject(&bmp);
        CRect r(0, 0, 10, 10);
        button.PaintBackground(&dc, &r);
        EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 255));
        dc.SelectObject(old);
    }
}

TEST_F(CShadedButtonTest, ResizedButtonRebuildsItsFacesAtTheNewSize)
{
    button.SetShadeStyle(8, 8, 16, 30, 0x808080);
    // There is no second SetShadeStyle here: the size change alone has to apply the stored style
    // again.
    Resize(75, 23);
    EXPECT_EQ(button.GetNormalFace().GetWidth(), 75u);
    EXPECT_EQ(button.GetHoverFace().GetHeight(), 23u);
}

TEST_F(CShadedButtonTest, FaceFollowsHoverAndPressed)
{
    button.SetShadeStyle(8, 8, 16, 30, RGB(0, 0, 255));
    struct Row {
        const char* name;
        BOOL hover;
        UINT state;
        bool hoverFace;
        int shift;
    };
    // Hover alone picks the face, while the shift needs both hover and pressed. A press from the
    // keyboard without hover therefore keeps the normal face in place.
    const Row rows[] = {
        {"normal", FALSE, 0, false, 0},
        {"hot", TRUE, 0, true, 0},
        {"hot and pressed: shifted hover face", TRUE, ODS_SELECTED, true, 1},
        {"pressed from the keyboard", FALSE, ODS_SELECTED, false, 0},
        {"default", FALSE, 0, false, 0},
        {"focused", FALSE, ODS_FOCUS, false, 0},
        {"disabled", FALSE, ODS_DISABLED, false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The hover state comes from the button itself and not from the item state, so a row has
        // to set both.
        button.SetHover(r.hover);
        CDC dc;
        CBitmap bmp;
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(120, 30, 1, 32, nullptr);
        CBitmap* old = dc.SelectObject(&bmp);
        DRAWITEMSTRUCT dis{ODT_BUTTON,          10, 0, ODA_DRAWENTIRE, r.state, button.m_hWnd, dc.GetSafeHdc(),
                           RECT{0, 0, 120, 30}, 0};
        button.DrawItem(&dis);
        // A shifted face moves one pixel right and down, so canvas pixel (6, 6) then shows face
        // pixel (5, 5).
        const CPaletteDib& face = r.hoverFace ? button.GetHoverFace() : button.GetNormalFace();
        // A pixel away from the caption and the border.
        EXPECT_EQ(dc.GetPixel(5 + r.shift, 5 + r.shift), ColourAt(face, 5, 5));
        // The border appears while the button is hot or pressed. Its top left corner is dark when
        // pressed, even if also hot, and light when only hot.
        const bool border = r.hover || (r.state & ODS_SELECTED);
        if (border)
            EXPECT_EQ(dc.GetPixel(0, 0),
                      ::GetSysColor((r.state & ODS_SELECTED) ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
        else
            EXPECT_EQ(dc.GetPixel(0, 0), ColourAt(face, 0, 0));
        dc.SelectObject(old);
    }
    button.SetHover(FALSE);
}

TEST_F(CShadedButtonTest, FocusShowsADottedRectangleThreePixelsInsideTheEdgeInEveryState)
{
    button.SetShadeStyle(8, 8, 16, 30, RGB(0, 0, 255));
    struct Row {
        const char* name;
        BOOL hover;
        UINT state;
        bool makeDefault;
    };
    const Row rows[] = {
        {"normal", FALSE, 0, false},
        {"default", FALSE, 0, true},
        {"pressed", FALSE, ODS_SELECTED, false},
        {"hot and pressed", TRUE, ODS_SELECTED, false},
    };
    constexpr int W = 120, H = 30;
    // The item drawn in the state given, with or without the focus, as its pixels.
    const auto paint = [&](const Row& r, bool focused) {
        CDC dc;
        CBitmap bmp;
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(W, H, 1, 32, nullptr);
        CBitmap* old = dc.SelectObject(&bmp);
        const UINT state = r.state | (focused ? ODS_FOCUS : 0u);
        DRAWITEMSTRUCT dis{ODT_BUTTON, 10, 0, ODA_DRAWENTIRE, state, button.m_hWnd, dc.GetSafeHdc(), {0, 0, W, H}, 0};
        button.DrawItem(&dis);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                pixels.push_back(dc.GetPixel(x, y));
        dc.SelectObject(old);
        return pixels;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        button.SetHover(r.hover);
        // The default look is a button style and not an item state here, so it is set by message.
        // Each row sets it, so that none inherits it from the row before.
        button.SendMessage(BM_SETSTYLE, r.makeDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, FALSE);
        // The two pictures differ in the focus bit alone. Painting must reuse the stored face,
        // since a new random texture would show up as differences outside the ring.
        const std::vector<COLORREF> plain = paint(r, false), focused = paint(r, true);
        // The pixels that differ: every other one of the rectangle (3, 3) - (W - 4, H - 4), no other.
        int onRing = 0, elsewhere = 0, ringDots = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // The ring runs from (3, 3) to (116, 26) and has 2 * (114 + 24) - 4 = 272 pixels.
                // It stays there even when the face is shifted.
                const bool ring = (x == 3 || x == W - 4 || y == 3 || y == H - 4) && x >= 3 && x <= W - 4 && y >= 3 &&
                                  y <= H - 4;
                // Parity picks the dots: (3, 3) has the sum 6 and is one, (4, 3) has 7 and is not.
                // That makes 136 dots.
                const bool dot = ring && (x + y) % 2 == 0;
                ringDots += dot ? 1 : 0;
                const bool differs = plain[static_cast<size_t>(y * W + x)] != focused[static_cast<size_t>(y * W + x)];
                onRing += differs && dot ? 1 : 0;
                elsewhere += differs && !dot ? 1 : 0;
            }
        // Equality means that each dot changed visibly; one that came out in the colour of the
        // face below it would fail here.
        EXPECT_EQ(onRing, ringDots);
        EXPECT_EQ(elsewhere, 0);
    }
    button.SetHover(FALSE);
}
