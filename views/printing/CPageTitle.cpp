#include "views/printing/CPageTitle.h"

#include "platform/gdi/CDC.h"
#include "views/printing/CPageTools.h"

#include <algorithm>
#include <cstdlib>

namespace {

const char* const kEllipsis = "\xE2\x80\xA6";

// The current font of a context in another cell height while the object lives.
class CSizedFont {
public:
    CSizedFont(CDC& dc, int height) : m_dc(dc)
    {
        LOGFONT lf{};
        dc.GetCurrentFont()->GetLogFont(&lf);
        lf.lfHeight = lf.lfHeight < 0 ? -height : height;
        m_Font.CreateFontIndirect(&lf);
        m_pOld = dc.SelectObject(&m_Font);
    }
    ~CSizedFont() { m_dc.SelectObject(m_pOld); }
    CSizedFont(const CSizedFont&) = delete;
    CSizedFont& operator=(const CSizedFont&) = delete;

    CSize Extent(const CString& text) const { return CPageTools::PrintedExtent(m_dc, text); }
    int Ascent() const
    {
        TEXTMETRIC tm{};
        m_dc.GetTextMetrics(&tm);
        return static_cast<int>(tm.tmAscent);
    }

private:
    CDC& m_dc;
    CFont m_Font;
    CFont* m_pOld;
};

int FontHeight(CDC& dc)
{
    LOGFONT lf{};
    dc.GetCurrentFont()->GetLogFont(&lf);
    return std::abs(static_cast<int>(lf.lfHeight));
}

// The largest cell height from `least` to `most` at which the text is at most `width` wide;
// `least` where none is.
int FittingHeight(CDC& dc, const CString& text, int least, int most, int width)
{
    while (least < most) {
        const int mid = (least + most + 1) / 2;
        if (CSizedFont(dc, mid).Extent(text).cx <= width)
            least = mid;
        else
            most = mid - 1;
    }
    return least;
}

// Byte counts at which a UTF-8 text may be cut: after each whole character.
std::vector<int> CharacterEnds(const CString& text)
{
    std::vector<int> ends;
    const int n = text.GetLength();
    for (int i = 1; i <= n; ++i)
        if (i == n || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ends.push_back(i);
    return ends;
}

CString Trimmed(CString text)
{
    text.Trim();
    return text;
}

} // namespace

CPageTitle::CPageTitle(CDC& dc, CPoint at, const CString& lead, const CString& place, const CString& tail,
                       const CRect& room, int minHeight)
    : m_dc(dc)
{
    const int full = FontHeight(dc);
    int fullAscent = 0, fullCell = 0;
    {
        const CSizedFont font(dc, full);
        fullAscent = font.Ascent();
        fullCell = static_cast<int>(font.Extent("X").cy);
    }
    // A piece of height h stands on the full-size line's baseline; its box holds its words, and
    // the next piece follows after its trailing blanks.
    auto onBaseline = [&](const CString& text, int x, int h) {
        const CSizedFont font(dc, h);
        CString words = text;
        words.TrimRight();
        m_Pieces.push_back({text, CRect(CPoint(x, at.y + fullAscent - font.Ascent()), font.Extent(words)), h});
        return static_cast<int>(m_Pieces.back().box.right + dc.GetTextExtent(text).cx - dc.GetTextExtent(words).cx);
    };
    const CString whole = place + tail;
    const CString line = lead + whole;
    if (CSizedFont(dc, full).Extent(line).cx <= room.right - at.x) {
        if (!line.IsEmpty())
            onBaseline(line, at.x, full);
        return;
    }

    // The lead is whole; only where it alone is wider than the room does it get smaller.
    int x = at.x;
    if (!lead.IsEmpty())
        x = onBaseline(lead, x, FittingHeight(dc, lead, std::min(minHeight, full), full, room.right - at.x));
    const int width = room.right - x;
    const int one = FittingHeight(dc, whole, std::min(minHeight, full), full, width);
    if (CSizedFont(dc, one).Extent(whole).cx <= width) {
        if (!place.IsEmpty() || !tail.IsEmpty())
            onBaseline(whole, x, one);
        return;
    }

    // Two lines in the least size, lower where the room is lower than that.
    int h = std::min(minHeight, full);
    while (h > 4 && 2 * CSizedFont(dc, h).Extent("X").cy > room.Height())
        --h;
    const CSizedFont font(dc, h);
    const int cell = static_cast<int>(font.Extent("X").cy);
    auto fits = [&](const CString& text) { return font.Extent(text).cx <= width; };
    // The first line ends at the last blank where it still fits, else after the last character
    // that does.
    const std::vector<int> ends = CharacterEnds(place);
    int cut = 0;
    for (int end : ends)
        if ((end == place.GetLength() || place[end] == ' ') && fits(place.Left(end)))
            cut = end;
    if (cut == 0)
        for (int end : ends)
            if (fits(place.Left(end)))
                cut = end;
    const CString first = place.Left(cut);
    CString rest = Trimmed(place.Mid(cut));
    CString second = rest + tail;
    if (!fits(second)) {
        second = CString(kEllipsis) + tail;
        for (int end : CharacterEnds(rest)) {
            const CString shorter = Trimmed(rest.Left(end)) + kEllipsis + tail;
            if (!fits(shorter))
                break;
            second = shorter;
        }
    }
    int top = std::max(static_cast<int>(room.top), at.y + fullCell - 2 * cell);
    top = std::min(top, static_cast<int>(room.bottom) - 2 * cell);
    m_Pieces.push_back({first, CRect(CPoint(x, top), font.Extent(first)), h});
    m_Pieces.push_back({second, CRect(CPoint(x, top + cell), font.Extent(second)), h});
}

void CPageTitle::Print() const
{
    for (const Piece& piece : m_Pieces) {
        const CSizedFont font(m_dc, piece.height);
        m_dc.TextOut(piece.box.left, piece.box.top, piece.text);
    }
}
