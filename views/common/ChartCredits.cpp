#include "views/common/ChartCredits.h"

#include "platform/gdi/CDC.h"
#include "platform/l10n/LaRuntime.h"
#include "views/common/ViewTexts.h"

#include <algorithm>

namespace {

constexpr int kLeft = 5;

} // namespace

void DrawCreditLines(CDC& dc, int y, int noticeX, std::optional<int> otherLineY)
{
    const CString credit = LaGetStr(kTranslationCredit);
    const CString notice(kMakerNotice);
    dc.TextOut(kLeft, y, credit);
    // A few pixels read as one text running on; the notice stands a clear gap after the credit.
    if (noticeX >= kLeft + static_cast<int>(dc.GetTextExtent(credit).cx) + kCreditGap)
        dc.TextOut(noticeX, y, notice);
    else if (otherLineY.has_value())
        dc.TextOut(std::max(kLeft, noticeX), *otherLineY, notice);
}

void DrawChartCredits(CDC& dc, int width, int height)
{
    constexpr int kRightMargin = 4;
    const CSize noticeSize = dc.GetTextExtent(kMakerNotice);
    const int y = height - 16;
    const int x = std::min(width - 200, width - kRightMargin - static_cast<int>(noticeSize.cx));
    DrawCreditLines(dc, y, x, y - static_cast<int>(noticeSize.cy) - kCreditLeading);
}
