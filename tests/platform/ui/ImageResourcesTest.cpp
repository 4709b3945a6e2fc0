/*
 * Checks that icons, bitmaps and cursors can be loaded by numeric id, and that the handles work in
 * frames and device contexts. The three tests start with RegisterPictures, which encodes small
 * one-colour images in memory and registers them under the ids below. They then go through the
 * Win32-style calls and compare sizes, pixels and handles. Qt serves only to make the images and
 * to look at the icon the frame's widget really shows.
 */
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ImageResources.h"
#include "platform/ui/ResourceTable.h"
#include "platform/ui/StringTable.h"

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr UINT kIcon = 9201;
constexpr UINT kBitmap = 9202;
constexpr UINT kCursor = 9203;
constexpr UINT kFrame = 9204;

// Writes the image through a QBuffer into the returned array, so the result is a complete file
// image, headers included. The depth check in the first test depends on that when it reads a
// header byte of the BMP.
QByteArray Encoded(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

// A 24 x 24 icon, opaque red; a 10 x 6 blue bitmap with a colour table.
const QByteArray& BitmapBytes()
{
    // Static, so the bytes stay at one address until the program ends. That keeps the pointer
    // handed to RegisterBitmapResource valid, and lets the depth check read the very bytes that
    // were registered.
    static const QByteArray bitmap = [] {
        QImage img(10, 6, QImage::Format_RGB32);
        img.fill(0xFF0000FFu);
        return Encoded(img.convertToFormat(QImage::Format_Indexed8), "BMP");
    }();
    return bitmap;
}

// Called at the start of the tests, so that one can run alone or in any order. Within one run the
// same ids are therefore registered again with the same bytes, which the tables have to accept.
void RegisterPictures()
{
    static const QByteArray icon = [] {
        QImage img(24, 24, QImage::Format_ARGB32);
        img.fill(0xFFFF0000u);
        return Encoded(img, "PNG");
    }();
    const QByteArray& bitmap = BitmapBytes();
    RegisterIconResource(kIcon, icon.constData(), static_cast<size_t>(icon.size()));
    RegisterIconResource(kFrame, icon.constData(), static_cast<size_t>(icon.size()));
    RegisterBitmapResource(kBitmap, bitmap.constData(), static_cast<size_t>(bitmap.size()));
    AfxRegisterCursor(kCursor, CURSORRESOURCE{0, 0, {"#.", ".#"}});
}

// The type must be the one the handle was loaded with, since it decides the cast. Other kinds, and
// a bitmap that GetObject cannot describe, give 0 x 0, which matches none of the sizes the tests
// expect.
SIZE SizeOf(HANDLE h, UINT type)
{
    SIZE s{0, 0};
    if (type == IMAGE_ICON) {
        KpGetIconSize(static_cast<HICON>(h), &s);
    } else if (type == IMAGE_BITMAP) {
        BITMAP bm{};
        if (GetObject(static_cast<HBITMAP>(h), sizeof bm, &bm) != 0)
            s = SIZE{bm.bmWidth, bm.bmHeight};
    }
    return s;
}

} // namespace

TEST(ImageResources, LoadImageKindsSizesAndFlags)
{
    RegisterPictures();
    struct Case {
        const char* name;
        UINT id;
        UINT type;
        int cx, cy;
        UINT flags;
        bool loads;
        SIZE size; // 0 x 0: not checked
    };
    // With 0 x 0 asked, the picture keeps its own size, 24 x 24, unless LR_DEFAULTSIZE turns that
    // into the 32 x 32 default. An asked size need not keep the proportions: the 10 x 6 bitmap
    // becomes 20 x 3. The failing rows use an id nobody registered, an id registered as another
    // kind, a file load and a kind that does not exist.
    const Case cases[] = {
        {"icon, own size", kIcon, IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR, true, {24, 24}},
        {"icon, default size", kIcon, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE, true, {32, 32}},
        {"icon, asked size", kIcon, IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR, true, {16, 16}},
        {"bitmap, device-dependent", kBitmap, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR, true, {10, 6}},
        {"bitmap, stretched", kBitmap, IMAGE_BITMAP, 20, 3, LR_DEFAULTCOLOR, true, {20, 3}},
        {"bitmap, DIB section", kBitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION, true, {10, 6}},
        {"cursor", kCursor, IMAGE_CURSOR, 0, 0, LR_DEFAULTCOLOR, true, {0, 0}},
        {"unknown icon", 9299, IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR, false, {0, 0}},
        {"unknown bitmap", 9299, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR, false, {0, 0}},
        {"icon id as bitmap", kIcon, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR, false, {0, 0}},
        {"from a file", kIcon, IMAGE_ICON, 0, 0, LR_LOADFROMFILE, false, {0, 0}},
        {"unknown kind", kIcon, 7, 0, 0, LR_DEFAULTCOLOR, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HANDLE h = LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(c.id), c.type, c.cx, c.cy, c.flags);
        EXPECT_EQ(h != nullptr, c.loads);
        // The check above does not stop the test, so a row that gave no handle has to leave here,
        // before its size is read.
        if (h == nullptr)
            continue;
        if (c.size.cx != 0) {
            const SIZE s = SizeOf(h, c.type);
            EXPECT_EQ(s.cx, c.size.cx);
            EXPECT_EQ(s.cy, c.size.cy);
        }
        if (c.type == IMAGE_ICON) {
            EXPECT_TRUE(DestroyIcon(static_cast<HICON>(h)));
        } else if (c.type == IMAGE_BITMAP) {
            EXPECT_TRUE(DeleteObject(static_cast<HBITMAP>(h)));
        }
    }
    DIBSECTION ds{};
    HANDLE dib = LoadImage(nullptr, MAKEINTRESOURCE(kBitmap), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    // GetObject fills a whole DIBSECTION only for a DIB section; for a plain bitmap it stops at
    // the smaller BITMAP. The returned size thus proves which kind was made.
    ASSERT_EQ(GetObject(static_cast<HBITMAP>(dib), sizeof ds, &ds), static_cast<int>(sizeof ds));
    // A BMP file starts with a 14-byte file header, and the bit count lies 14 bytes into the info
    // header after it: 14 + 14 = 28. Its low byte is enough for such small depths.
    EXPECT_EQ(ds.dsBmih.biBitCount, static_cast<BYTE>(BitmapBytes()[28])); // the file's own depth
    EXPECT_LE(ds.dsBmih.biBitCount, 8);
    DeleteObject(static_cast<HBITMAP>(dib));
    // The application object's LoadIcon gives the shared icon, a real handle.
    CWinApp* app = AfxGetApp();
    HICON shared = ::LoadIcon(nullptr, MAKEINTRESOURCE(kIcon));
    ASSERT_NE(shared, nullptr);
    // A test program may run without an application object; the comparison is then left out.
    if (app != nullptr) {
        EXPECT_EQ(app->LoadIcon(kIcon), shared);
    }
}

TEST(ImageResources, FrameShowsItsIconToTheWindowManager)
{
    RegisterPictures();
    static const MENUTEMPLATEITEM menu[] = {
        {MENUTEMPLATEITEM::Popup, 0, "&File", 0},
        {MENUTEMPLATEITEM::Item, 100, "&Alpha", 0},
        {MENUTEMPLATEITEM::End, 0, nullptr, 0},
        {MENUTEMPLATEITEM::End, 0, nullptr, 0},
    };
    // LoadFrame gets a single id and finds the menu, the title and the icon under it, so all three
    // are registered as kFrame.
    AfxRegisterMenu(kFrame, menu);
    AfxRegisterString(kFrame, "Icon frame");
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(kFrame, WS_OVERLAPPEDWINDOW));
    const HICON big = frame->GetIcon(TRUE);
    EXPECT_EQ(big, ::LoadIcon(nullptr, MAKEINTRESOURCE(kFrame)));
    // One picture serves both sizes, so asking for the small icon gives the big one's handle.
    EXPECT_EQ(frame->GetIcon(FALSE), big);
    // The widget is found by the title that came from the string table, so a frame that missed its
    // string fails here too.
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QStringLiteral("Icon frame"))
            shown = w;
    ASSERT_NE(shown, nullptr);
    const QImage img = shown->windowIcon().pixmap(24, 24).toImage();
    ASSERT_FALSE(img.isNull());
    // The mask drops the alpha byte: opaque red 0xFFFF0000 becomes 0xFF0000.
    EXPECT_EQ(img.pixel(12, 12) & 0xFFFFFFu, 0xFF0000u);
    // SetIcon gives back the icon it replaces.
    EXPECT_EQ(frame->SetIcon(nullptr, TRUE), big);
    EXPECT_EQ(frame->GetIcon(TRUE), nullptr);
    frame->DestroyWindow();
}

TEST(ImageResources, ResourceModuleBitmapsAndScreenContext)
{
    RegisterPictures();
    HINSTANCE module = AfxGetResourceHandle();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(kIcon), RT_GROUP_ICON), module);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(9299), RT_BITMAP), module); // fails where it loads

    HBITMAP bitmap = ::LoadBitmap(module, MAKEINTRESOURCE(kBitmap));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(SizeOf(bitmap, IMAGE_BITMAP).cx, 10);
    EXPECT_EQ(::LoadBitmap(module, MAKEINTRESOURCE(9299)), nullptr);
    EXPECT_EQ(::LoadBitmap(module, "named"), nullptr);

    // The screen's context: usable for compatible contexts and measuring, then given back.
    HDC screen = ::GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bitmap);
    // The QImage fill 0xFF0000FF is blue with full alpha. A COLORREF keeps red in the low byte
    // instead, so the expected value is built with RGB.
    EXPECT_EQ(GetPixel(mem, 3, 3), RGB(0, 0, 255));
    // The bitmap has to leave the context before either is deleted; GDI does not delete a bitmap
    // that is still selected.
    SelectObject(mem, old);
    DeleteDC(mem);
    EXPECT_EQ(::ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(::ReleaseDC(nullptr, nullptr), 0);
    DeleteObject(bitmap);

    // A window's context draws into the window.
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Context frame"));
    HDC dc = ::GetDC(frame->GetSafeHwnd());
    ASSERT_NE(dc, nullptr);
    SetPixel(dc, 2, 2, RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(1, 2, 3));
    EXPECT_EQ(::ReleaseDC(frame->GetSafeHwnd(), dc), 1);
    frame->DestroyWindow();
    // The address of a local variable is not null, which would mean the screen, yet it is no
    // window's handle.
    EXPECT_EQ(::GetDC(reinterpret_cast<HWND>(&module)), nullptr);
}
