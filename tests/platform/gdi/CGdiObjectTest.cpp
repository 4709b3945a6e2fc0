/*
 * Checks the ties between wrapper objects, the handles they hold and the contexts that select
 * them. Selecting hands back the wrapper selected before, a handle leads to one wrapper, and
 * ownership moves with Detach and Attach. Pixels on a memory canvas show which pen a context
 * really uses after its wrapper is gone. The last test compares the system colours and their
 * brushes with one fixed table.
 */
#include "GdiTestSupport.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"

#include <gtest/gtest.h>

#include <memory>

TEST(CGdiObjectTest, SelectReturnsThePreviousObject)
{
    CMemoryCanvas canvas(4, 4);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen blue(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* pDefault = canvas.DC().SelectObject(&red);
    ASSERT_NE(pDefault, nullptr);
    // A new context already holds the stock black pen. The wrapper returned for it is not one the
    // test made, so it is identified by its handle.
    EXPECT_EQ(pDefault->m_hObject, GetStockObject(BLACK_PEN));
    EXPECT_EQ(canvas.DC().SelectObject(&blue), &red); // the attached wrapper itself
    EXPECT_EQ(canvas.DC().GetCurrentPen(), &blue);
    EXPECT_TRUE(blue.IsKindOf(RUNTIME_CLASS(CGdiObject)));
    EXPECT_FALSE(blue.IsKindOf(RUNTIME_CLASS(CBrush)));
    EXPECT_TRUE(canvas.DC().IsKindOf(RUNTIME_CLASS(CDC)));
    // With the default pen back, neither local pen is selected any more when it is destroyed.
    EXPECT_EQ(canvas.DC().SelectObject(pDefault), &blue);
    // A handle without a wrapper gets one that lives as long as the object.
    HPEN raw = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
    CPen* pWrap = CPen::FromHandle(raw);
    EXPECT_EQ(CPen::FromHandle(raw), pWrap);
    LOGPEN lp{};
    EXPECT_EQ(pWrap->GetLogPen(&lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnWidth.x, 2);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    // The test created this pen by handle and so deletes it by handle; pWrap must not be used
    // afterwards.
    EXPECT_TRUE(DeleteObject(raw));
}

TEST(CGdiObjectTest, AnObjectDeletedWhileSelectedStaysUsable)
{
    CMemoryCanvas canvas(6, 1, RGB(0, 0, 0));
    CPen* pOld = nullptr;
    {
        auto pen = std::make_unique<CPen>(PS_SOLID, 1, RGB(0, 255, 0));
        pOld = canvas.DC().SelectObject(pen.get());
    } // the wrapper deletes its pen while the context still holds it
    canvas.DC().MoveTo(0, 0);
    // LineTo leaves out its end point, so pixels 0 to 2 are drawn and the one read at x = 1 lies
    // inside the line.
    canvas.DC().LineTo(3, 0);
    EXPECT_EQ(canvas.At(1, 0), RGB(0, 255, 0));
    // Letting go of it frees it; the context then holds the default pen again.
    canvas.DC().SelectObject(pOld);
    canvas.DC().MoveTo(0, 0);
    canvas.DC().LineTo(3, 0);
    // The pixel was green before, so black here comes from the default pen and not from the canvas
    // background.
    EXPECT_EQ(canvas.At(1, 0), RGB(0, 0, 0));
}

TEST(CGdiObjectTest, AttachDetachAndStockObjects)
{
    CBrush brush;
    EXPECT_TRUE(brush.CreateSolidBrush(RGB(9, 8, 7)));
    // The refused call leaves the first brush in place; its colour is read back further down
    // through the other wrapper.
    EXPECT_FALSE(brush.CreateSolidBrush(RGB(1, 1, 1))); // holds one already
    // After Detach the first wrapper no longer owns the handle, so only the second one deletes it.
    HGDIOBJ h = brush.Detach();
    EXPECT_EQ(brush.GetSafeHandle(), nullptr);
    CBrush other;
    EXPECT_TRUE(other.Attach(h));
    EXPECT_EQ(CBrush::FromHandle(h), &other);
    LOGBRUSH lb{};
    other.GetLogBrush(&lb);
    EXPECT_EQ(lb.lbColor, RGB(9, 8, 7));

    CBrush stock;
    EXPECT_TRUE(stock.CreateStockObject(NULL_BRUSH));
    // Deleting a stock object reports success but only empties the wrapper: the query that follows
    // still finds the shared brush.
    EXPECT_TRUE(stock.DeleteObject());
    EXPECT_EQ(GetObject(GetStockObject(NULL_BRUSH), sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_NULL));
}

TEST(CGdiObjectTest, SystemColoursAreTheClassicScheme)
{
    struct Case {
        int index;
        COLORREF colour;
    };
    const Case cases[] = {
        {COLOR_BTNFACE, RGB(192, 192, 192)},
        {COLOR_BTNSHADOW, RGB(128, 128, 128)},
        {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
        {COLOR_3DDKSHADOW, RGB(0, 0, 0)},
        {COLOR_BTNTEXT, RGB(0, 0, 0)},
        {COLOR_HIGHLIGHT, RGB(0, 0, 128)},
        {COLOR_WINDOW, RGB(255, 255, 255)},
        {COLOR_GRAYTEXT, RGB(128, 128, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(GetSysColor(c.index), c.colour);
        LOGBRUSH lb{};
        // The system owns this brush, so the test does not delete it.
        GetObject(GetSysColorBrush(c.index), sizeof lb, &lb);
        EXPECT_EQ(lb.lbColor, c.colour);
    }
    EXPECT_FALSE(DeleteObject(nullptr));
}
