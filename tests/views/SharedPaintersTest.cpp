#include "ViewTestSupport.h"

#include "platform/gdi/CFont.h"
#include "platform/l10n/LaRuntime.h"
#include "res/ViewsResources.h"
#include "views/common/ChartCredits.h"
#include "views/common/CMoonPhaseBitmap.h"
#include "views/common/COffscreenDC.h"
#include "views/common/CPlanetSymbolPainter.h"
#include "views/common/ViewTexts.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

// The bounding box of the pixels that are not black, within the area (whole canvas by default).
CRect PaintedBox(const CCanvas& canvas, int width, int height, CRect area = CRect())
{
    if (area.IsRectEmpty())
        area = CRect(0, 0, width, height);
    CRect box(width, height, -1, -1);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (canvas.At(x, y) != kBlack) {
                box.left = std::min<int>(box.left, x);
                box.top = std::min<int>(box.top, y);
                box.right = std::max<int>(box.right, x + 1);
                box.bottom = std::max<int>(box.bottom, y + 1);
            }
    return box;
}

class SharedPaintersTest : public GlobalStateFixture {
protected:
    static void SetUpTestSuite() { KpRegisterViewsResources(); }
};

TEST_F(SharedPaintersTest, OffscreenSurfaceCopiesOnlyTheClipBoxAndStartsInTheBackground)
{
    CCanvas canvas(60, 40);
    canvas.dc.FillSolidRect(0, 0, 60, 40, RGB(0, 0, 255));
    canvas.dc.SetBkColor(kBlack);
    canvas.dc.IntersectClipRect(10, 10, 30, 20);
    {
        COffscreenDC surface(&canvas.dc);
        EXPECT_TRUE(surface.IsOffscreen());
        surface.FillSolidRect(0, 0, 60, 40, RGB(255, 0, 0)); // mostly outside the clip box
        surface.SetPixel(12, 12, RGB(0, 255, 0));
        surface.SetPixel(15, 15, RGB(0, 255, 0));
        surface.FillSolidRect(20, 10, 10, 10, RGB(0, 0, 0)); // the background colour is left as black
        surface.SetPixel(25, 15, RGB(255, 255, 255));
        EXPECT_EQ(canvas.dc.GetPixel(15, 15), RGB(0, 0, 255)); // nothing reaches the target before the end
    }
    canvas.dc.SelectClipRgn(nullptr);
    EXPECT_EQ(canvas.At(15, 15), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(11, 11), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(25, 15), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 0, 255)); // outside the clip box: kept
    EXPECT_EQ(canvas.At(35, 15), RGB(0, 0, 255));
}

TEST_F(SharedPaintersTest, OffscreenSurfaceOfAnEmptyAreaCopiesNothing)
{
    CCanvas canvas(20, 20);
    canvas.dc.FillSolidRect(0, 0, 20, 20, RGB(0, 0, 255));
    const CRect empty(5, 5, 5, 15);
    {
        COffscreenDC surface(&canvas.dc, &empty);
        surface.SetPixel(8, 8, RGB(255, 0, 0));
    }
    EXPECT_EQ(canvas.At(5, 8), RGB(0, 0, 255));
}

TEST_F(SharedPaintersTest, OffscreenSurfaceOnAPrinterPassesThroughAndLeavesTheHandles)
{
    const std::string pdf = ::testing::TempDir() + "offscreen.pdf";
    CDC printer;
    ASSERT_TRUE(printer.CreateDC(nullptr, nullptr, pdf.c_str(), nullptr));
    printer.m_bPrinting = TRUE;
    printer.StartDoc("offscreen");
    printer.StartPage();
    printer.SetBkColor(RGB(10, 20, 30));
    const HDC handle = printer.m_hDC;
    {
        const CRect area(0, 0, 50, 50);
        COffscreenDC surface(&printer, &area);
        EXPECT_FALSE(surface.IsOffscreen());
        EXPECT_EQ(surface.m_hDC, handle);
        EXPECT_EQ(printer.GetPixel(10, 10), RGB(10, 20, 30)); // filled straight on the page
        surface.SetPixel(20, 20, RGB(255, 0, 0));
        EXPECT_EQ(printer.GetPixel(20, 20), RGB(255, 0, 0));
    }
    EXPECT_EQ(printer.m_hDC, handle);
    printer.SetPixel(30, 30, RGB(0, 255, 0)); // still valid after the surface went
    EXPECT_EQ(printer.GetPixel(30, 30), RGB(0, 255, 0));
    EXPECT_GT(printer.EndPage(), 0);
    printer.EndDoc();
    EXPECT_TRUE(std::filesystem::remove(pdf)); // the page was written, and goes
}

TEST_F(SharedPaintersTest, SymbolExtentsFollowTheMode)
{
    struct Case {
        const char* name;
        int mode;
        CRect box;
    };
    const Case cases[] = {
        {"big", SYMBOL_BIG, CRect(91, 91, 107, 107)},
        {"small", SYMBOL_SMALL, CRect(96, 96, 104, 104)},
        {"dot", SYMBOL_DOT, CRect(97, 97, 103, 103)},
        {"unknown mode", 3, CRect(200, 200, -1, -1)},
    };
    CPlanetSymbolPainter painter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCanvas canvas(200, 200);
        painter.DrawSymbol(&canvas.dc, BODY_SUN, 100, 100, c.mode); // the Sun's glyph touches all four sides
        EXPECT_EQ(PaintedBox(canvas, 200, 200), c.box);
    }
}

TEST_F(SharedPaintersTest, SymbolsUseTheGlyphAndTheBodyColour)
{
    CPlanetSymbolPainter painter;
    CCanvas canvas(40, 40);
    painter.DrawSymbol(&canvas.dc, BODY_MARS, 20, 20, SYMBOL_SMALL);
    // Mars row 1 is "...####.": columns 3..6 set, the rest clear.
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        const bool set = c >= 3 && c <= 6;
        EXPECT_EQ(canvas.At(16 + c, 17), set ? RGB(200, 40, 40) : kBlack);
    }
    CCanvas big(40, 40);
    painter.DrawSymbol(&big.dc, BODY_PLUTO, 20, 20, SYMBOL_BIG); // Pluto row 0 ".###....": cell 1 -> 2x2 block
    EXPECT_EQ(big.At(11 + 2, 11), RGB(20, 20, 200));
    EXPECT_EQ(big.At(11 + 3, 12), RGB(20, 20, 200));
    EXPECT_EQ(big.At(11 + 1, 11), kBlack);
}

TEST_F(SharedPaintersTest, MoonPhaseFollowsTheRightAscensionDifference)
{
    struct Case {
        const char* name;
        double moonRA, sunRA;
        bool southern;
        double phase;
    };
    const Case cases[] = {
        {"conjunction", 5.0, 5.0, false, 1.0},       {"opposition", 17.0, 5.0, false, 0.5},
        {"east of the Sun", 11.0, 5.0, false, 0.25}, {"east of the Sun, south", 11.0, 5.0, true, 0.75},
        {"west of the Sun", 5.0, 11.0, false, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(CPlanetSymbolPainter::MoonPanelPhase(c.moonRA, c.sunRA, c.southern), c.phase);
    }
}

TEST_F(SharedPaintersTest, MoonLitColumnsPerPhase)
{
    struct Case {
        const char* name;
        double phase;
        int first, last; // lit columns of the middle row, inclusive; first > last for none
    };
    const Case cases[] = {
        {"new", 1.0, 1, 0},
        {"full", 0.5, 0, 119},
        {"first quarter", 0.25, 59, 119},
        {"last quarter", 0.75, 0, 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int left = 0;
        int right = 0;
        CMoonPhaseBitmap::LitColumns(0, c.phase, left, right);
        const int first = std::max(left, 0);
        const int last = std::min(right, 120) - 1;
        if (c.first > c.last) {
            EXPECT_GT(first, last);
        } else {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
        }
    }
}

TEST_F(SharedPaintersTest, MoonPanelDrawsThePictureInItsPhaseAndTheCaption)
{
    struct Case {
        const char* name;
        double moonRA;
        int southern;
        int litFrom, litTo; // lit columns of the picture's middle row
    };
    const Case cases[] = {
        {"first quarter, north", 12.0, 0, 59, 119},
        {"first quarter, south", 12.0, 1, 0, 58},
        {"full", 18.0, 0, 0, 119},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ProgramState.m_bSouthern = c.southern;
        CSkyState sky;
        sky.m_dRA[BODY_SUN] = 6.0;
        sky.m_dRA[BODY_MOON] = c.moonRA;
        CCanvas canvas(300, 180);
        CPlanetSymbolPainter().DrawMoonPanel(&canvas.dc, sky);
        const int row = 10 + 60;
        EXPECT_NE(canvas.At(10 + (c.litFrom + c.litTo) / 2, row), kBlack);
        if (c.litFrom > 2) {
            EXPECT_EQ(canvas.At(10 + c.litFrom - 2, row), kBlack);
        }
        if (c.litTo < 118) {
            EXPECT_EQ(canvas.At(10 + c.litTo + 2, row), kBlack);
        }
        EXPECT_EQ(canvas.At(5, 5), kBlack);
        EXPECT_LT(PaintedBox(canvas, 300, 180).left, 150); // the picture
    }
    // The caption stands at (150, 10); nothing lies below the picture without daylight saving.
    CCanvas canvas(300, 180);
    CSkyState sky;
    CPlanetSymbolPainter().DrawMoonPanel(&canvas.dc, sky);
    bool caption = false;
    for (int x = 150; x < 300 && !caption; ++x)
        for (int y = 10; y < 30 && !caption; ++y)
            caption = canvas.At(x, y) == RGB(255, 255, 255);
    EXPECT_TRUE(caption);
    for (int x = 0; x < 300; ++x)
        for (int y = 140; y < 180; ++y)
            ASSERT_EQ(canvas.At(x, y), kBlack);
    sky.m_nDst = 1;
    CPlanetSymbolPainter().DrawMoonPanel(&canvas.dc, sky);
    EXPECT_GT(PaintedBox(canvas, 300, 180).bottom, 152);

    SCOPED_TRACE("a caption too long for a narrow pane breaks between words inside it");
    sky.m_nDst = 0;
    CCanvas narrow(220, 140);
    CPlanetSymbolPainter().DrawMoonPanel(&narrow.dc, sky, 220);
    const CRect painted = PaintedBox(narrow, 220, 140);
    EXPECT_LE(painted.right, 218);
    bool secondLine = false;
    for (int x = 150; x < 218 && !secondLine; ++x)
        for (int y = 28; y < 50 && !secondLine; ++y)
            secondLine = narrow.At(x, y) == RGB(255, 255, 255);
    EXPECT_TRUE(secondLine);
}

// Both credit texts stay whole inside the chart at every width, as a window made smaller after the
// start leaves it: beside each other with a clear gap, or the notice a line higher (in a smaller
// size of the font where the chart is narrower than it), or left out where it cannot be whole.
TEST_F(SharedPaintersTest, ChartCreditsStayInsideThePaneAndApart)
{
    constexpr int kHeight = 60;
    // The charts' font: a 16-pixel cell of the default face.
    LOGFONT lf{};
    lf.lfHeight = 16;
    CFont font;
    font.CreateFontIndirect(&lf);
    // The width at which the notice, ending 4 pixels inside the chart, would start 9 pixels after
    // the credit: close enough to read as one text running on.
    int runOn = 0;
    int noticeWidth = 0;
    {
        CCanvas probe(10, 10);
        probe.dc.SelectObject(&font);
        noticeWidth = static_cast<int>(probe.dc.GetTextExtent(kMakerNotice).cx);
        runOn = 5 + static_cast<int>(probe.dc.GetTextExtent(LaGetStr(kTranslationCredit)).cx) + 9 + noticeWidth + 4;
    }
    enum class Notice { kBeside, kAbove, kLeftOut };
    struct Case {
        const char* name;
        int width;
        Notice notice;
    };
    const Case cases[] = {
        {"wide chart", 1400, Notice::kBeside},
        {"chart of a 1024 screen", 760, Notice::kBeside},
        {"notice a few pixels after the credit", runOn, Notice::kAbove},
        {"narrow chart", 300, Notice::kAbove},
        {"chart a little narrower than the notice", 5 + noticeWidth * 9 / 10 + 4, Notice::kAbove},
        // The normal layout kept in a window made 500 x 400 after the start: narrower than both.
        {"chart of a window made 500 x 400", 176, Notice::kLeftOut},
    };
    const CRect bottomLine(0, kHeight - 16, 0, kHeight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCanvas canvas(c.width, kHeight);
        canvas.dc.SelectObject(&font);
        canvas.dc.SetTextColor(RGB(240, 240, 240));
        DrawChartCredits(canvas.dc, c.width, kHeight);
        const CRect all = PaintedBox(canvas, c.width, kHeight);
        EXPECT_GE(all.left, 5);
        EXPECT_LE(all.right, c.width - 3) << "a credit text is cut at the right edge";
        const CRect below = PaintedBox(canvas, c.width, kHeight, CRect(0, bottomLine.top, c.width, kHeight));
        EXPECT_LT(below.left, 10) << "no credit at the foot's left end";
        const CRect above = PaintedBox(canvas, c.width, kHeight, CRect(0, 0, c.width, bottomLine.top - 1));
        EXPECT_EQ(!above.IsRectEmpty() && above.right > 0, c.notice == Notice::kAbove);
        if (c.notice == Notice::kAbove) {
            EXPECT_GE(below.top - above.bottom, 3) << "the two lines touch";
        }
        if (c.notice != Notice::kBeside)
            continue;
        // At the foot's right end: from width - 200 on, or less where it is wider than that.
        const CRect right = PaintedBox(canvas, c.width, kHeight,
                                       CRect(c.width / 2, bottomLine.top, c.width, bottomLine.bottom));
        EXPECT_GE(right.left, c.width - 300);
        EXPECT_GE(right.right, c.width - 8);
        // A clear gap between the two texts: no ink in the columns before the notice.
        const int gapStart = right.left - 12;
        EXPECT_TRUE(PaintedBox(canvas, c.width, kHeight, CRect(gapStart, 0, right.left, kHeight)).IsRectEmpty());
    }
}

TEST_F(SharedPaintersTest, MoonPanelDaylightSavingNoteStaysInsideThePane)
{
    struct Case {
        const char* name;
        int height;
        bool belowPicture; // at (10, 152); otherwise beside the picture at the pane's foot
    };
    const Case cases[] = {
        {"compact pane", 137, false},
        {"normal pane", 140, false},
        {"tall pane", 180, true},
    };
    constexpr int kWidth = 313;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ProgramState.m_bSouthern = 0;
        CSkyState sky;
        sky.m_nDst = 1;
        CCanvas canvas(kWidth, c.height);
        CPlanetSymbolPainter().DrawMoonPanel(&canvas.dc, sky, kWidth, c.height);
        const CRect below = PaintedBox(canvas, kWidth, c.height, CRect(0, 140, kWidth, c.height));
        const CRect beside = PaintedBox(canvas, kWidth, c.height, CRect(150, 40, kWidth, std::min(c.height, 140)));
        if (c.belowPicture) {
            EXPECT_GE(below.top, 152);
            EXPECT_LT(below.left, 20);
            EXPECT_TRUE(beside.IsRectEmpty());
        } else {
            ASSERT_FALSE(beside.IsRectEmpty()) << "no note inside the pane";
            EXPECT_GE(beside.left, 150);
            EXPECT_LE(beside.bottom, c.height - 2);
        }
    }
}

} // namespace
