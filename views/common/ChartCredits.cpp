#include "views/common/ChartCredits.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/l10n/LaRuntime.h"
#include "views/common/ViewTexts.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kLeft = 5;
// Smaller than this share of the context's font a credit gets hard to read; it is left out then.
constexpr int kSmallestFontPercent = 75;

int TextWidth(CDC& dc, const CString& text) { return static_cast<int>(dc.GetTextExtent(text).cx); }

// Draws the text at (x, y) whole before right: in the context's font, or where that is too wide in
// the largest smaller size of it that fits; otherwise not at all. Gives the drawn text's right end,
// or x when it was left out.
int TextOutWhole(CDC& dc, int x, int y, const CString& text, int right)
{
    if (x + TextWidth(dc, text) <= right) {
        dc.TextOut(x, y, text);
        return x + TextWidth(dc, text);
    }
    CFont* pCurrent = dc.GetCurrentFont();
    LOGFONT lf{};
    if (pCurrent == nullptr || pCurrent->GetLogFont(&lf) == 0)
        return x;
    // A height of 0 asks for the default 16-pixel cell.
    const int full = lf.lfHeight == 0 ? 16 : std::abs(static_cast<int>(lf.lfHeight));
    for (int height = full - 1; height * 100 >= full * kSmallestFontPercent; --height) {
        lf.lfHeight = lf.lfHeight < 0 ? -height : height;
        CFont smaller;
        smaller.CreateFontIndirect(&lf);
        CFont* pOld = dc.SelectObject(&smaller);
        const int width = TextWidth(dc, text);
        if (x + width <= right)
            dc.TextOut(x, y, text);
        dc.SelectObject(pOld);
        if (x + width <= right)
            return x + width;
    }
    return x;
}

} // namespace

void DrawCreditLines(CDC& dc, int y, int noticeX, std::optional<int> otherLineY, int right)
{
    const CString credit = LaGetStr(kTranslationCredit);
    const CString notice(kMakerNotice);
    const int creditEnd = TextOutWhole(dc, kLeft, y, credit, right);
    // A few pixels read as one text running on; the notice stands a clear gap after the credit.
    if (noticeX >= creditEnd + kCreditGap && noticeX + TextWidth(dc, notice) <= right)
        dc.TextOut(noticeX, y, notice);
    else if (otherLineY.has_value())
        TextOutWhole(dc, std::max(kLeft, std::min(noticeX, right - TextWidth(dc, notice))), *otherLineY, notice,
                     right);
}

void DrawChartCredits(CDC& dc, int width, int height)
{
    constexpr int kRightMargin = 4;
    const CSize noticeSize = dc.GetTextExtent(kMakerNotice);
    const int y = height - 16;
    const int right = width - kRightMargin;
    const int x = std::min(width - 200, right - static_cast<int>(noticeSize.cx));
    DrawCreditLines(dc, y, x, y - static_cast<int>(noticeSize.cy) - kCreditLeading, right);
}
