/*
 * Checks the bitmap side of the owner-drawn button: placement, transparency, the image for each
 * state, the cursor and the copied parent background. MakePicture supplies small bitmaps with a
 * known red square, Bind attaches the button to a real child window, and Paint runs DrawItem on a
 * memory canvas in a chosen state. The tests then probe single pixels whose colour depends on
 * where the picture landed. The host is shown because the background test paints into it and
 * expects the button to pick those pixels up.
 */
#include "controls/COwnerDrawButton.h"

#include "platform/gdi/CClientDC.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

class CImageButton : public COwnerDrawButton {
public:
    // Writes the hot flag directly, so a test needs no mouse.
    void SetHover(BOOL bHover) { m_bHover = bHover; }
};

// An 8 x 8 picture: magenta with a red 4 x 4 square at (2, 2), or blue all over.
HBITMAP MakePicture(bool bRedSquare)
{
    CClientDC screen(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&screen, 8, 8);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap* old = mem.SelectObject(&bmp);
    if (bRedSquare) {
        mem.FillSolidRect(0, 0, 8, 8, kMagenta);
        mem.FillSolidRect(2, 2, 4, 4, kRed);
    } else {
        mem.FillSolidRect(0, 0, 8, 8, RGB(0, 0, 255));
    }
    // The bitmap must leave this DC before it is handed out, since a bitmap can be selected into
    // one DC at a time.
    mem.SelectObject(old);
    // The caller gets the bare handle; without Detach, bmp would delete the bitmap on return.
    return static_cast<HBITMAP>(bmp.Detach());
}

struct Canvas {
    CDC dc;
    CBitmap bmp;
    CBitmap* pOld = nullptr;
    Canvas()
    {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(80, 30, 1, 32, nullptr);
        pOld = dc.SelectObject(&bmp);
    }
    // Puts the first bitmap back, because bmp is destroyed while dc still exists.
    ~Canvas() { dc.SelectObject(pOld); }
};

class COwnerDrawButtonImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
        host.ShowWindow(SW_SHOW);
    }
    void TearDown() override { host.DestroyWindow(); }

    void Bind(CImageButton& b, DWORD dwStyle, const char* text)
    {
        CWnd raw;
        // Style and caption are given at creation, since binding takes the kind of button from the
        // window's style.
        ASSERT_TRUE(raw.CreateEx(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | dwStyle, CRect(10, 10, 90, 40), &host, 10));
        ASSERT_TRUE(b.SubclassWindow(raw.Detach()));
    }

    static void Paint(CImageButton& b, Canvas& c, UINT state)
    {
        DRAWITEMSTRUCT dis{ODT_BUTTON,         10, 0, ODA_DRAWENTIRE, state, b.m_hWnd, c.dc.GetSafeHdc(),
                           RECT{0, 0, 80, 30}, 0};
        b.DrawItem(&dis);
    }

    CWnd host;
};

} // namespace

TEST_F(COwnerDrawButtonImageTest, BitmapIsPlacedByAlignmentAndShownThroughItsMask)
{
    CImageButton b;
    Bind(b, BS_PUSHBUTTON, "");
    HBITMAP pic = MakePicture(true);
    ASSERT_EQ(b.SetStateBitmaps(pic, kMagenta), ODB_SUCCESS);
    // The caller's bitmap now has black where it had the transparent colour.
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    // FromHandle gives a wrapper that does not own the bitmap, so pic stays valid for the button.
    CBitmap* old = mem.SelectObject(CBitmap::FromHandle(pic));
    EXPECT_EQ(mem.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(mem.GetPixel(3, 3), kRed);
    mem.SelectObject(old);

    struct Row {
        const char* name;
        UINT state;
        int left, top;
    };
    // An 8 x 8 picture in 80 x 30 starts at ((80 - 8) / 2, (30 - 8) / 2) = (36, 11).
    const Row rows[] = {
        {"no caption: centred", 0, 36, 11},
        {"pressed: one pixel right and down", ODS_SELECTED, 37, 12},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Canvas c;
        Paint(b, c, r.state);
        // The red square covers 2 to 5 in the picture, so (2, 2) and (5, 5) are its corners and
        // (1, 1) is just outside.
        EXPECT_EQ(c.dc.GetPixel(r.left + 2, r.top + 2), kRed);
        EXPECT_EQ(c.dc.GetPixel(r.left + 5, r.top + 5), kRed);
        EXPECT_EQ(c.dc.GetPixel(r.left + 1, r.top + 1), ::GetSysColor(COLOR_BTNFACE)); // transparent
    }
    EXPECT_EQ(b.SetImageAlign(3), ODB_ERR_ALIGN);
}

TEST_F(COwnerDrawButtonImageTest, CaptionMakesRoomBesideOrBelowTheImage)
{
    CImageButton b;
    Bind(b, BS_PUSHBUTTON, "Go");
    ASSERT_EQ(b.SetStateBitmaps(MakePicture(true), kMagenta), ODB_SUCCESS);
    struct Row {
        const char* name;
        BYTE align;
        int left, top;
    };
    // With a caption, the image keeps 3 pixels from its own edge and stays centred along the other
    // axis: right alignment gives 80 - 8 - 3 = 69.
    const Row rows[] = {{"left", ODB_IMAGE_LEFT, 3, 11},
                        {"top", ODB_IMAGE_TOP, 36, 3},
                        {"right", ODB_IMAGE_RIGHT, 80 - 8 - 3, 11}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(b.SetImageAlign(r.align, FALSE), ODB_SUCCESS);
        Canvas c;
        Paint(b, c, 0);
        EXPECT_EQ(c.dc.GetPixel(r.left + 2, r.top + 2), kRed);
        EXPECT_EQ(c.dc.GetPixel(r.left + 1, r.top + 1), ::GetSysColor(COLOR_BTNFACE));
    }
}

TEST_F(COwnerDrawButtonImageTest, ActiveAndNormalImagesAndTheEmbossedDisabledLook)
{
    CImageButton b;
    Bind(b, BS_PUSHBUTTON, "");
    // The first pair is the active image and its transparent colour, the second pair the normal
    // one.
    ASSERT_EQ(b.SetStateBitmaps(MakePicture(true), kMagenta, MakePicture(false), kMagenta), ODB_SUCCESS);
    Canvas normal, hot, disabled;
    Paint(b, normal, 0);
    EXPECT_EQ(normal.dc.GetPixel(36, 11), RGB(0, 0, 255));
    b.SetHover(TRUE);
    Paint(b, hot, 0);
    // The point (38, 13) is offset (2, 2) in the picture: red in the active image and blue in the
    // normal one.
    EXPECT_EQ(hot.dc.GetPixel(38, 13), kRed);
    b.SetHover(FALSE);
    Paint(b, disabled, ODS_DISABLED);
    // The disabled look keeps neither picture's own colour at this point.
    const COLORREF embossed = disabled.dc.GetPixel(38, 13);
    EXPECT_NE(embossed, RGB(0, 0, 255));
    EXPECT_NE(embossed, kRed);

    // With only the active image, the normal state shows it too.
    ASSERT_EQ(b.SetStateBitmaps(MakePicture(true), kMagenta), ODB_SUCCESS);
    Canvas only;
    Paint(b, only, 0);
    EXPECT_EQ(only.dc.GetPixel(38, 13), kRed);
    // A null active bitmap removes the images.
    ASSERT_EQ(b.SetStateBitmaps(static_cast<HBITMAP>(nullptr), 0), ODB_SUCCESS);
    Canvas none;
    Paint(b, none, 0);
    EXPECT_EQ(none.dc.GetPixel(38, 13), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(COwnerDrawButtonImageTest, CheckBoxImageDoesNotMoveWhenPressed)
{
    CImageButton b;
    Bind(b, BS_AUTOCHECKBOX, "");
    ASSERT_EQ(b.SetStateBitmaps(MakePicture(true), kMagenta), ODB_SUCCESS);
    Canvas c;
    Paint(b, c, ODS_SELECTED);
    // Had the image moved by one pixel, the red would start at (39, 14) and this point would be
    // transparent.
    EXPECT_EQ(c.dc.GetPixel(38, 13), kRed);
    EXPECT_EQ(c.dc.GetPixel(37, 12), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(COwnerDrawButtonImageTest, CursorLoadsOrReportsTheFailure)
{
    CImageButton b;
    Bind(b, BS_PUSHBUTTON, "Go");
    EXPECT_EQ(b.SetButtonCursor(32649), ODB_SUCCESS); // the hand
    // Zero is accepted as a cursor number, whereas an unknown number is reported as a resource
    // error.
    EXPECT_EQ(b.SetButtonCursor(0), ODB_SUCCESS);
    EXPECT_EQ(b.SetButtonCursor(31999), ODB_ERR_RESOURCE);
}

TEST_F(COwnerDrawButtonImageTest, CopiedBackgroundIsTakenAtTheFirstPaintAndRetakenWhenAsked)
{
    CImageButton b;
    Bind(b, BS_PUSHBUTTON, "");
    // Colours the host's pixels directly, with no paint message, so that each later copy can be
    // told by its colour.
    const auto paintParent = [this](COLORREF c) {
        CClientDC dc(&host);
        dc.FillSolidRect(0, 0, 300, 200, c);
    };
    // The host must be coloured before the first Paint, which is when the button takes its copy.
    paintParent(RGB(200, 0, 0));
    b.SetTransparent(FALSE);
    Canvas first;
    Paint(b, first, 0);
    EXPECT_EQ(first.dc.GetPixel(40, 15), RGB(200, 0, 0));
    paintParent(RGB(0, 0, 200));
    Canvas kept;
    Paint(b, kept, 0);
    EXPECT_EQ(kept.dc.GetPixel(40, 15), RGB(200, 0, 0)); // the copy of the first paint
    // This message makes the button drop its copy, so the next paint takes the blue that the host
    // shows by now.
    b.SendMessage(WM_SYSCOLORCHANGE);
    Canvas fresh;
    Paint(b, fresh, 0);
    EXPECT_EQ(fresh.dc.GetPixel(40, 15), RGB(0, 0, 200));
    paintParent(RGB(0, 200, 0));
    // A second call drops the copy as well, even though the mode was already on.
    b.SetTransparent(FALSE);
    Canvas again;
    Paint(b, again, 0);
    EXPECT_EQ(again.dc.GetPixel(40, 15), RGB(0, 200, 0));
}
