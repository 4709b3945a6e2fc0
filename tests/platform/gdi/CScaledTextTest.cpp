// The lines of text a context draws on pixels that show enlarged: shown again at the finer
// resolution while they stand as drawn, forgotten once drawn over or replaced.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CDrawSurface.h"
#include "platform/gdi/CScaledText.h"
#include "platform/gdi/GdiApi.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstring>

namespace {

constexpr int W = 200, H = 40;

class CTestSurface : public CDrawSurface {
public:
    CTestSurface() { image.fill(Qt::white); }
    QImage* GetSurfaceImage() override { return &image; }
    CScaledText* GetScaledText() override { return &text; }

    QImage image{W, H, QImage::Format_RGB32};
    CScaledText text;
};

// Draws on the surface through a context of its own, as a window's paint does.
template <typename Draw>
void OnSurface(CTestSurface& s, Draw draw)
{
    HDC hdc = CreateSurfaceDC(&s, nullptr);
    CDC* pDC = CDC::FromHandle(hdc);
    ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    draw(*pDC);
    ::DeleteDC(hdc);
}

void Line(CDC& dc, int y, const char* text) { dc.TextOut(10, y, text, static_cast<int>(std::strlen(text))); }

// The surface as a window at a ratio of 2 shows it: its pixels enlarged, then its lines.
QImage ShownTwice(CTestSurface& s)
{
    QImage out(2 * W, 2 * H, QImage::Format_RGB32);
    out.setDevicePixelRatio(2);
    QPainter painter(&out);
    painter.drawImage(0, 0, s.image);
    s.text.Show(painter, s.image, QPoint(0, 0), s.image.rect());
    return out;
}

// Black pixels in the rows given (screen pixels), and whether some 2x2 block there is part black.
struct Ink {
    int pixels = 0;
    bool finer = false;
};
Ink InkIn(const QImage& shown, int top, int bottom)
{
    Ink ink;
    for (int y = top; y + 1 < bottom; y += 2)
        for (int x = 0; x + 1 < shown.width(); x += 2) {
            int n = 0;
            for (int d = 0; d < 4; ++d)
                n += (shown.pixel(x + d % 2, y + d / 2) & 0xFFFFFFu) == 0 ? 1 : 0;
            ink.pixels += n;
            ink.finer = ink.finer || (n > 0 && n < 4);
        }
    return ink;
}

} // namespace

TEST(CScaledTextTest, LinesShowFinerUntilDrawnOverAndAreReplacedWhenDrawnAgain)
{
    CTestSurface s;
    OnSurface(s, [](CDC& dc) {
        Line(dc, 5, "Preferences");
        Line(dc, 22, "Ready");
    });
    EXPECT_EQ(s.text.GetCount(), 2u);
    Ink first = InkIn(ShownTwice(s), 0, 40), second = InkIn(ShownTwice(s), 40, 80);
    EXPECT_TRUE(first.finer);
    EXPECT_TRUE(second.finer);

    // The same line drawn again where it stood replaces the one noted before.
    OnSurface(s, [](CDC& dc) { Line(dc, 22, "Ready"); });
    EXPECT_EQ(s.text.GetCount(), 2u);

    // Drawn over, the first line is no longer shown; the second still is, finer.
    OnSurface(s, [](CDC& dc) { dc.FillSolidRect(0, 0, W, 20, RGB(0, 128, 0)); });
    const QImage shown = ShownTwice(s);
    first = InkIn(shown, 0, 40);
    second = InkIn(shown, 40, 80);
    EXPECT_EQ(first.pixels, 0);
    EXPECT_TRUE(second.finer);
    EXPECT_EQ(s.text.GetCount(), 1u);

    s.text.Clear();
    EXPECT_EQ(s.text.GetCount(), 0u);
}
