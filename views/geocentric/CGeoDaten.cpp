#include "views/geocentric/CGeoDaten.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/l10n/LaRuntime.h"
#include "views/common/COffscreenDC.h"
#include "views/common/ChartCredits.h"
#include "views/common/ViewTexts.h"

#include <algorithm>
#include <optional>

IMPLEMENT_DYNCREATE(CGeoDaten, CView)

BEGIN_MESSAGE_MAP(CGeoDaten, CView)
    ON_WM_ERASEBKGND()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {

struct Layout {
    int rowHeight;
    int raX, decX, distanceX, signX, degreesX;
    int footerY;
};
constexpr Layout kNormal = {15, 90, 195, 290, 370, 450, 162};
constexpr Layout kCompact = {13, 80, 165, 250, 320, 390, 142};
constexpr int kFirstRowY = 20;
constexpr int kHeadingY = 3;
constexpr int kEdgeMargin = 2; // pixels kept free before the pane's right edge
constexpr int kColumnGap = 6;  // the least gap between two columns' texts

constexpr int kRows[] = {BODY_SUN,    BODY_MERCURY, BODY_VENUS,   BODY_MARS, BODY_JUPITER,
                         BODY_SATURN, BODY_URANUS,  BODY_NEPTUNE, BODY_MOON};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

} // namespace

int CGeoDaten::FontHeight(bool bCompact, int nLanguage)
{
    if (bCompact)
        return 13;
    return nLanguage == 1049 || nLanguage == 1029 || nLanguage == 1025 ? 13 : 15;
}

CString CGeoDaten::FormatDistance(int body, double distance)
{
    CString text;
    if (body == BODY_MOON) {
        text.Format("%0.0f MI", distance / 1.609);
        return text;
    }
    text.Format(distance < 10.0 ? " %6.4f " : " %6.3f ", distance);
    return text + LaGetStr("AU");
}

std::vector<int> CGeoDaten::ColumnStarts(const std::vector<int>& positions, const std::vector<int>& widths,
                                        const std::vector<int>& gaps, int edge)
{
    const size_t n = std::min({positions.size(), widths.size(), gaps.size() + 1});
    std::vector<int> starts(positions);
    for (size_t c = 1; c < n; ++c)
        starts[c] = std::max(positions[c], starts[c - 1] + widths[c - 1] + gaps[c - 1]);
    // Where the last column would pass the edge, the columns give up the room they have beyond
    // their gaps, the nearest first, so that it may still show.
    int over = n > 0 ? starts[n - 1] + widths[n - 1] - edge : 0;
    for (size_t c = n - 1; c >= 1 && over > 0; --c) {
        const int spare = starts[c] - (starts[c - 1] + widths[c - 1] + gaps[c - 1]);
        const int shift = std::min(spare, over);
        for (size_t k = c; k < n; ++k)
            starts[k] -= shift;
        over -= shift;
    }
    return starts;
}

void CGeoDaten::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetBkColor(RGB(0, 0, 0));
    pDC->SetMapMode(MM_TEXT);
    CView::OnPrepareDC(pDC, pInfo);
}

BOOL CGeoDaten::OnEraseBkgnd(CDC*) { return TRUE; }

void CGeoDaten::OnKeyDown(UINT, UINT, UINT) { Default(); }

void CGeoDaten::OnDraw(CDC* pDC)
{
    COffscreenDC surface(pDC);
    const bool compact = g_ProgramState.m_bCompact == 1;
    const Layout& lay = compact ? kCompact : kNormal;

    LOGFONT lf{};
    lf.lfHeight = FontHeight(compact, g_ProgramState.m_nLanguage);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOldFont = surface.SelectObject(&font);

    // The cells first, so that a column can make room for a wider one before it.
    enum { kRa, kDec, kDistance, kSign, kDegrees, kColumns };
    constexpr int kRowCount = static_cast<int>(std::size(kRows));
    CString cells[kRowCount][kColumns];
    for (int r = 0; r < kRowCount; ++r) {
        const int body = kRows[r];
        CString sign;
        double degrees = 0.0;
        m_Engine.GetZodiacSign(g_SkyState.m_dRA[body], sign, degrees);
        cells[r][kRa] = m_Engine.FormatAngle(g_SkyState.m_dRA[body], 2);
        cells[r][kDec] = m_Engine.FormatAngle(g_SkyState.m_dDec[body], 1);
        cells[r][kDistance] = FormatDistance(body, g_SkyState.m_dDistance[body]);
        cells[r][kSign] = sign;
        cells[r][kDegrees] = MidChars(m_Engine.FormatAngle(degrees, 0), 1, 13);
    }
    const CString headings[] = {LaGetStr("Right Ascension"), LaGetStr("Declination"), LaGetStr("Distance")};
    std::vector<int> widths(kColumns, 0);
    auto widen = [&](int column, const CString& text, int offset) {
        widths[column] = std::max(widths[column], offset + static_cast<int>(surface.GetTextExtent(text).cx));
    };
    for (int c = kRa; c <= kDistance; ++c)
        widen(c, headings[c], c == kDistance ? 2 : 0);
    for (const auto& row : cells)
        for (int c = 0; c < kColumns; ++c)
            widen(c, row[c], 0);
    // The degrees follow their sign with twice the usual gap: a value with word spaces inside,
    // after a word, reads as running on from it at a gap the size of those spaces.
    CRect client;
    GetClientRect(&client);
    const int edge = client.right - kEdgeMargin;
    const std::vector<int> x = ColumnStarts({lay.raX, lay.decX, lay.distanceX, lay.signX, lay.degreesX}, widths,
                                            {kColumnGap, kColumnGap, kColumnGap, 2 * kColumnGap}, edge);

    // A narrow pane shows the columns that fit whole, from the left: a number cut at the pane's
    // edge would read as another number. The zodiac heading spans the sign and the degrees.
    const CString zodiacHeading = LaGetStr("Horoscope Data");
    bool shown[kColumns] = {};
    for (int c = 0; c < kColumns; ++c) {
        int end = x[c] + widths[c];
        if (c == kSign)
            end = std::max(end, x[kSign] + static_cast<int>(surface.GetTextExtent(zodiacHeading).cx));
        shown[c] = (c == 0 || shown[c - 1]) && end <= edge;
    }

    surface.SetTextColor(kWhite);
    if (shown[kRa])
        surface.TextOut(x[kRa], kHeadingY, headings[kRa]);
    if (shown[kDec])
        surface.TextOut(x[kDec], kHeadingY, headings[kDec]);
    if (shown[kDistance])
        surface.TextOut(x[kDistance] + 2, kHeadingY, headings[kDistance]);
    if (shown[kSign])
        surface.TextOut(x[kSign], kHeadingY, zodiacHeading);

    for (int r = 0; r < kRowCount; ++r) {
        const int body = kRows[r];
        const int y = kFirstRowY + r * lay.rowHeight;
        surface.SetTextColor(m_Engine.GetBodyColor(body));
        surface.TextOut(20, y, g_SkyState.m_strBodyName[body]);
        surface.SetTextColor(r % 2 == 0 ? kWhite : kYellow);
        m_Painter.DrawSymbol(&surface, body, 10, y + 7, SYMBOL_SMALL);
        for (int c = 0; c < kColumns; ++c)
            if (shown[c])
                surface.TextOut(x[c], y, cells[r][c]);
    }

    surface.SetTextColor(kWhite);
    const CSize notice = surface.GetTextExtent(kMakerNotice);
    // The pane row comes out lower than its stored height by the frame's bars; on a low screen
    // the footer rises to stay whole, but never onto the last row.
    const int lineHeight = static_cast<int>(notice.cy);
    const int lastRowBottom = kFirstRowY + static_cast<int>(std::size(kRows)) * lay.rowHeight;
    const int footerY = std::max(lastRowBottom, std::min(lay.footerY, client.Height() - lineHeight));
    // In a narrow pane the notice takes the line below the credit where the pane has one.
    const int belowY = footerY + lineHeight + kCreditLeading;
    std::optional<int> spareLine;
    if (belowY + lineHeight <= client.Height())
        spareLine = belowY;
    // The notice ends 10 pixels inside the pane's column, or inside the pane where a window made
    // smaller than the layout has narrowed it.
    const int noticeEnd = std::min(g_ProgramState.m_nGeoDataWidth, static_cast<int>(client.right)) - 10;
    DrawCreditLines(surface, footerY, noticeEnd - static_cast<int>(notice.cx), spareLine, client.right - kEdgeMargin);
    surface.SelectObject(pOldFont);
}
