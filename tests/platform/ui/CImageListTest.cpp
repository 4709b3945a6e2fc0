// The toolbar and the drawing calls share one image list class: this program uses both.

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CClientDC.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CImageList.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/StringTable.h"

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

constexpr UINT kFrame = 9301;
constexpr UINT kStrip = 9302;
constexpr UINT kCommand = 9310;
// The strip's background, given to Add as the colour that becomes transparent.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A strip of two 16 x 16 images on magenta: image 0 red in its middle, image 1 silver (192).
const QByteArray& StripBmp()
{
    // Built once and kept for the whole run, so the address handed to RegisterBitmapResource stays
    // valid.
    static const QByteArray bytes = [] {
        QImage img(32, 16, QImage::Format_RGB32);
        img.fill(0xFFFF00FFu);
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x) {
                // The loops run from 4 to 11, which leaves a magenta rim of four pixels around
                // each 8 x 8 square.
                img.setPixel(x, y, 0xFFFF0000u);
                // The second image begins at column 16, so its square covers columns 20 to 27.
                img.setPixel(16 + x, y, 0xFFC0C0C0u);
            }
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "BMP");
        return out;
    }();
    return bytes;
}

} // namespace

TEST(CImageList, OneListServesTheToolbarAndTheDrawingCalls)
{
    RegisterBitmapResource(kStrip, StripBmp().constData(), static_cast<size_t>(StripBmp().size()));
    static const MENUTEMPLATEITEM menu[] = {
        {MENUTEMPLATEITEM::Popup, 0, "&File", 0},
        {MENUTEMPLATEITEM::Item, kCommand, "&Alpha", 0},
        {MENUTEMPLATEITEM::End, 0, nullptr, 0},
        {MENUTEMPLATEITEM::End, 0, nullptr, 0},
    };
    AfxRegisterMenu(kFrame, menu);
    AfxRegisterString(kFrame, "Image list frame");

    CBitmap strip;
    ASSERT_TRUE(strip.LoadBitmap(kStrip));
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 1));
    // Add returns the index of the first new image; the 32-pixel strip gives two images of 16.
    ASSERT_EQ(list.Add(&strip, kMagenta), 0);
    CSize size;
    ASSERT_TRUE(list.GetImageSize(size));
    EXPECT_EQ(size, CSize(16, 16));

    // The toolbar shows image 0 on its button, transparent where the strip was magenta.
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(kFrame, WS_OVERLAPPEDWINDOW));
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(frame));
    bar.SetSizes(CSize(23, 22), CSize(16, 16));
    const UINT buttons[] = {kCommand};
    ASSERT_TRUE(bar.SetButtons(buttons, 1));
    bar.GetToolBarCtrl().SetImageList(&list);
    QToolButton* button = nullptr;
    // The button is found from outside, by window title and command number, as bar offers no
    // widget here.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowTitle() == QStringLiteral("Image list frame"))
            for (QToolButton* b : top->findChildren<QToolButton*>())
                if (b->property("kpCommand").toUInt() == kCommand)
                    button = b;
    ASSERT_NE(button, nullptr);
    const QImage face = button->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    // (8, 8) lies in the red square, (1, 1) in the magenta rim.
    EXPECT_EQ(face.pixel(8, 8), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(face.pixel(1, 1)), 0);

    // ImageList_DrawIndirect draws image 1 of the same list, cut to 6 x 6 from (4, 4) of the image.
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(&screen, 20, 20);
    CBitmap* old = dc.SelectObject(&canvas);
    // A colour found nowhere in the strip, so untouched pixels can be told from drawn ones.
    dc.FillSolidRect(0, 0, 20, 20, RGB(0, 0, 128));
    IMAGELISTDRAWPARAMS p{};
    p.cbSize = sizeof p;
    p.himl = list;
    p.i = 1;
    p.hdcDst = dc.GetSafeHdc();
    p.x = 2;
    p.y = 3;
    p.cx = 6;
    p.cy = 6;
    p.xBitmap = 4;
    p.yBitmap = 4;
    p.rgbBk = CLR_NONE;
    p.rgbFg = CLR_DEFAULT;
    p.fStyle = ILD_NORMAL;
    p.dwRop = SRCCOPY;
    ASSERT_TRUE(ImageList_DrawIndirect(&p));
    // The 6 x 6 cut covers columns 2 to 7 and rows 3 to 8, so these are its first and last pixels.
    EXPECT_EQ(dc.GetPixel(2, 3), RGB(192, 192, 192));
    EXPECT_EQ(dc.GetPixel(7, 8), RGB(192, 192, 192));
    // Just outside the cut. Without the limit, image pixel (10, 10) would land here, and that is
    // silver too.
    EXPECT_EQ(dc.GetPixel(8, 9), RGB(0, 0, 128));

    // CreateMappedBitmap turns the silver into the button face colour.
    const COLORMAP map[] = {{RGB(192, 192, 192), RGB(1, 2, 3)}};
    CBitmap mapped;
    ASSERT_TRUE(mapped.Attach(CreateMappedBitmap(nullptr, kStrip, 0, map, 1)));
    dc.SelectObject(&mapped);
    // Column 20 is the first of the silver square; the red at (5, 5) is not in the map and must
    // stay.
    EXPECT_EQ(dc.GetPixel(20, 5), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 0, 0));
    // The first bitmap goes back in before mapped and canvas are destroyed, since GDI does not
    // delete a bitmap still selected into a context.
    dc.SelectObject(old);

    EXPECT_TRUE(list.Remove(0));
    EXPECT_EQ(list.GetImageCount(), 1);
    // Destroyed while bar and list are still in scope, so the window never outlives the images it
    // shows.
    frame->DestroyWindow();
}
