#include "views/common/ChartCredits.h"

#include "platform/gdi/CDC.h"
#include "platform/l10n/LaRuntime.h"
#include "views/common/ViewTexts.h"

#include <algorithm>

void DrawChartCredits(CDC& dc, int width, int height)
{
    constexpr int kLeft = 5;
    constexpr int kRightMargin = 4;
    constexpr int kGap = 8;
    const CString credit = LaGetStr(kTranslationCredit);
    const CString notice(kMakerNotice);
    const CSize creditSize = dc.GetTextExtent(credit);
    const CSize noticeSize = dc.GetTextExtent(notice);

    const int y = height - 16;
    dc.TextOut(kLeft, y, credit);
    const int x = std::min(width - 200, width - kRightMargin - static_cast<int>(noticeSize.cx));
    const bool touches = x < kLeft + static_cast<int>(creditSize.cx) + kGap;
    dc.TextOut(std::max(kLeft, x), touches ? y - static_cast<int>(noticeSize.cy) : y, notice);
}
