// A control shows text in the font the drawing layer makes of its LOGFONT, so a control and the
// drawing calls measure the same text alike.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CClientDC.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/QtBridge.h"

#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>

// Measures one text twice for each font, once with the metrics of the label's Qt widget and once
// through a device context with the same CFont selected, and requires equal widths.
TEST(ControlFont, ControlAndTextExtentMeasureAlike)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    CStatic label;
    ASSERT_TRUE(label.Create("Planets", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(0, 0, 200, 40), &host, 11));
    struct Case {
        const char* name;
        const char* face;
        LONG height;
        LONG weight;
    };
    // The sign of the height matters: 16 and 19 ask for a cell height, while -11 asks for
    // characters 11 units high.
    const Case cases[] = {
        {"cell height", "MS Sans Serif", 16, FW_NORMAL},
        {"character height", "Tahoma", -11, FW_NORMAL},
        {"bold Arial cell height", "Arial", 19, FW_BOLD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LOGFONT lf{};
        lf.lfHeight = c.height;
        lf.lfWeight = c.weight;
        // Copies at most LF_FACESIZE - 1 characters into a zeroed structure, so the name stays
        // terminated.
        std::strncpy(lf.lfFaceName, c.face, LF_FACESIZE - 1);
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        label.SetFont(&font);
        const QFontMetrics shown(AfxGetWidget(&label)->font());
        CClientDC dc(&label);
        CFont* old = dc.SelectObject(&font);
        const CSize extent = dc.GetTextExtent("Jupiter and Saturn");
        dc.SelectObject(old);
        EXPECT_EQ(shown.horizontalAdvance(QStringLiteral("Jupiter and Saturn")), extent.cx);
        // The label must let go of the font before it is destroyed at the end of this pass.
        label.SetFont(nullptr, FALSE);
    }
    host.DestroyWindow();
}
