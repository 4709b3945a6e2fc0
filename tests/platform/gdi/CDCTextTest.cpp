// Text output of CDC: opaque and transparent cells, alignment and DrawText's formats.

#include "GdiTestSupport.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/private/GdiPrivate.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Three different colours let a test tell untouched canvas, glyph ink and the filled cell behind
// the text apart.
constexpr COLORREF kBack = RGB(0, 0, 0);
constexpr COLORREF kText = RGB(255, 255, 255);
constexpr COLORREF kCell = RGB(0, 0, 200);

// A black canvas with a font and the text colours already selected. It owns the font, so the font
// lives as long as it is in use.
class CTextCanvas : public CMemoryCanvas {
public:
    // A positive height asks for the height of the whole character cell, a negative one for that
    // of the characters without internal leading.
    CTextCanvas(int w, int h, const char* face = "Arial", int height = 16) : CMemoryCanvas(w, h, kBack)
    {
        LOGFONT lf{};
        lf.lfHeight = height;
        lf.lfWeight = FW_NORMAL;
        // Copies at most LF_FACESIZE - 1 characters; the structure was zeroed above, so the name
        // is terminated even when it is cut.
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        m_font.CreateFontIndirect(&lf);
        m_pOld = DC().SelectObject(&m_font);
        DC().SetTextColor(kText);
        DC().SetBkColor(kCell);
    }
    // Runs before the members and the base canvas are destroyed, so the context still exists and
    // lets go of the font in time.
    ~CTextCanvas() { DC().SelectObject(m_pOld); }

private:
    CFont m_font;
    CFont* m_pOld = nullptr;
};

} // namespace

TEST(CDCTextTest, OpaqueTextFillsItsCell)
{
    CTextCanvas canvas(200, 40);
    EXPECT_EQ(canvas.DC().GetBkMode(), OPAQUE);
    ASSERT_TRUE(canvas.DC().TextOut(10, 5, CString("Moon phase")));
    const CSize size = canvas.DC().GetTextExtent(CString("Moon phase"));
    // The opaque background covers the whole cell, so the changed area must be exactly the
    // measured extent placed at the output point, whatever the shape of the glyphs.
    EXPECT_EQ(canvas.ChangedBox(kBack), CRect(CPoint(10, 5), size));
    int ink = 0;
    for (int y = 5; y < 5 + size.cy; ++y)
        for (int x = 10; x < 10 + size.cx; ++x) {
            const COLORREF c = canvas.At(x, y);
            EXPECT_TRUE(c == kCell || c == kText) << x << "," << y << " " << std::hex << c; // no antialiased shades
            ink += c == kText;
        }
    // Guards against a cell that was filled without any glyphs in it.
    EXPECT_GT(ink, 20);
}

TEST(CDCTextTest, ExtentsStayTheSameWhenMeasuredAgain)
{
    // Widths are kept per font: a text measured again, also after the kept list ran over, measures
    // as the first time; texts differing in one character keep their own widths.
    CTextCanvas canvas(200, 40);
    CDC& dc = canvas.DC();
    const CSize first = dc.GetTextExtent(CString("Moon phase"));
    const CSize wider = dc.GetTextExtent(CString("Moon phases"));
    EXPECT_GT(wider.cx, first.cx);
    // The products are all different, so each pass measures a new text and none of the 600 can be
    // answered from an earlier one.
    for (int i = 0; i < 600; ++i) {
        CString text;
        text.Format("%d", i * 7919);
        dc.GetTextExtent(text);
    }
    // Asks for the two similar texts in turn, so a width stored under the wrong one would show up.
    EXPECT_EQ(dc.GetTextExtent(CString("Moon phase")), first);
    EXPECT_EQ(dc.GetTextExtent(CString("Moon phases")), wider);
    EXPECT_EQ(dc.GetTextExtent(CString("Moon phase")), first);
}

// Numbers, angles and times are measured from per-character advances: every text of three of their
// characters, in each face and a spread of sizes the program uses, must measure what the shaper
// gives it (a ligature, a kerned pair or a fractional advance would differ).
TEST(CDCTextTest, AddedUpWidthsAreTheShapersWidths)
{
    struct Face {
        const char* name;
        int height;
        int weight;
    };
    const Face faces[] = {
        {"Arial", 16, FW_NORMAL},         {"Arial", -11, FW_BOLD},
        {"Arial", -24, FW_NORMAL},        {"Tahoma", -11, FW_NORMAL},
        {"Tahoma", -13, FW_BOLD},         {"MS Sans Serif", -11, FW_NORMAL},
        {"MS Sans Serif", 16, FW_NORMAL}, {"Small Fonts", -9, FW_NORMAL},
        {"System", 16, FW_BOLD},          {"Times New Roman", -13, FW_NORMAL},
        {"Courier New", -13, FW_NORMAL},
    };
    // These are 24 characters, giving 24 * 24 * 24 = 13824 texts per face. The degree sign is
    // written as its two UTF-8 bytes.
    const QString chars = QString::fromUtf8("0123456789 .,:;'\"+-()/%\xC2\xB0");
    for (const Face& face : faces) {
        CTextCanvas canvas(8, 8);
        LOGFONT lf{};
        lf.lfHeight = face.height;
        lf.lfWeight = face.weight;
        std::strncpy(lf.lfFaceName, face.name, LF_FACESIZE - 1);
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* pOld = canvas.DC().SelectObject(&font);
        canvas.DC().GetTextExtent(CString("0"));
        // Reaches through the font handle to the QFont behind it, so both widths come from the
        // same font. This is why the private header is included.
        const QFontMetrics shaper(static_cast<KpFont*>(static_cast<HFONT>(font))->font);
        int mismatches = 0;
        for (const QChar a : chars)
            for (const QChar b : chars)
                for (const QChar c : chars) {
                    const QString text = QString(a) + b + c;
                    const QByteArray utf8 = text.toUtf8();
                    // The length is in bytes, not characters: a text with a degree sign is one
                    // byte longer for each.
                    const int width = canvas.DC().GetTextExtent(utf8.constData(), static_cast<int>(utf8.size())).cx;
                    // The counter is raised only on a mismatch, and after three messages a face
                    // stays quiet, since one wrong advance could otherwise report thousands of
                    // texts.
                    if (width != shaper.horizontalAdvance(text) && ++mismatches <= 3)
                        ADD_FAILURE() << face.name << " " << face.height << ": [" << utf8.constData() << "]";
                }
        // A longer text in the style of real output, to show that the sums also hold beyond three
        // characters.
        const char* angle = "-359\xC2\xB0 59' 59.9\" 12:05 (1.52)";
        EXPECT_EQ(canvas.DC().GetTextExtent(CString(angle)).cx, shaper.horizontalAdvance(QString::fromUtf8(angle)))
            << face.name;
        // The font belongs to this pass of the loop and is deselected before it is destroyed.
        canvas.DC().SelectObject(pOld);
    }
}

// Measures a tab against a space first, then checks the drawn result: the rightmost ink of the
// text with a tab must lie about where it would with a space.
TEST(CDCTextTest, ATabIsOneCharacterNotAJumpToATabStop)
{
    CTextCanvas c(200, 30);
    EXPECT_EQ(c.DC().GetTextExtent("a\tb", 3).cx, c.DC().GetTextExtent("a b", 3).cx);
    c.DC().TextOut(0, 0, "\t9h", 3);
    const int blank = c.DC().GetTextExtent(" 9h", 3).cx;
    int right = -1;
    // Only the text colour is searched for, because the opaque cell changes pixels without ink
    // too.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x)
            if (c.DC().GetPixel(x, y) == kText)
                right = std::max(right, x);
    // The two extra pixels allow for ink reaching slightly past the advance width; a jump to a tab
    // stop would go further.
    EXPECT_LT(right, blank + 2);
}

TEST(CDCTextTest, TransparentTextLeavesTheBackground)
{
    CTextCanvas canvas(200, 40);
    canvas.DC().SetBkMode(TRANSPARENT);
    canvas.DC().TextOut(10, 5, CString("Moon phase"));
    // Neither the cell colour nor a blended shade may appear. The check after the loop makes sure
    // that there was something to look at.
    for (const POINT& p : canvas.Changed(kBack))
        EXPECT_EQ(canvas.At(p.x, p.y), kText);
    EXPECT_FALSE(canvas.Changed(kBack).empty());
}

// With these flags the output point is the bottom right corner of the cell rather than the top
// left, so the cell ends at (150, 50) exclusive.
TEST(CDCTextTest, AlignmentMovesTheCell)
{
    CTextCanvas canvas(200, 60);
    const CSize size = canvas.DC().GetTextExtent(CString("Mars"));
    canvas.DC().SetTextAlign(TA_RIGHT | TA_BOTTOM);
    canvas.DC().TextOut(150, 50, CString("Mars"));
    EXPECT_EQ(canvas.ChangedBox(kBack), CRect(150 - size.cx, 50 - size.cy, 150, 50));
}

TEST(CDCTextTest, DrawTextPlacesSingleLines)
{
    struct Case {
        const char* name;
        UINT format;
        int dx; // expected left offset from the rectangle's left: 0 left, 1 centre, 2 right
        int dy; // 0 top, 1 centre, 2 bottom
    };
    const Case cases[] = {
        {"top left", DT_SINGLELINE, 0, 0},
        {"centred", DT_SINGLELINE | DT_CENTER | DT_VCENTER, 1, 1},
        {"right bottom", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTextCanvas canvas(200, 60);
        const CSize size = canvas.DC().GetTextExtent(CString("Venus"));
        CRect r(20, 10, 180, 50);
        canvas.DC().DrawText(CString("Venus"), &r, c.format);
        // The rectangle is 160 wide and 40 high, and centring halves what the text leaves over. A
        // cell 16 high, for example, would start at 10 + (40 - 16) / 2 = 22.
        const int x = c.dx == 0 ? 20 : c.dx == 1 ? 20 + (160 - size.cx) / 2 : 180 - size.cx;
        const int y = c.dy == 0 ? 10 : c.dy == 1 ? 10 + (40 - size.cy) / 2 : 50 - size.cy;
        EXPECT_EQ(canvas.ChangedBox(kBack), CRect(CPoint(x, y), size));
    }
}

TEST(CDCTextTest, DrawTextCalculatesWrappedRectangles)
{
    CTextCanvas canvas(300, 100);
    const int line = canvas.DC().GetTextExtent(CString("x")).cy;
    const int oneWord = canvas.DC().GetTextExtent(CString("Constellation")).cx;
    // Five pixels more than one word is too narrow for two, so each of the three words gets its
    // own line.
    CRect r(0, 0, oneWord + 5, 0);
    const int h = canvas.DC().DrawText(CString("Constellation Constellation Constellation"), &r,
                                       DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    EXPECT_EQ(h, 3 * line);
    EXPECT_EQ(r.Height(), 3 * line);
    // The calculated rectangle shrinks to the widest line: the spare five pixels are gone, and the
    // spaces at the breaks do not count.
    EXPECT_EQ(r.Width(), oneWord);
    EXPECT_TRUE(canvas.Changed(kBack).empty()); // measuring draws nothing

    CRect one(0, 0, 1000, 0);
    canvas.DC().DrawText(CString("Sun"), &one, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(one.Size(), canvas.DC().GetTextExtent(CString("Sun")));
}

// A single & marks the next character and takes no width itself, && stands for one visible &, and
// DT_NOPREFIX leaves the text as it is. The widths of the plain texts serve as the measure.
TEST(CDCTextTest, MnemonicsAreUnderlinedUnlessNoPrefix)
{
    CTextCanvas canvas(200, 40);
    CRect calc(0, 0, 1000, 0);
    canvas.DC().DrawText(CString("&Print"), &calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(calc.Width(), canvas.DC().GetTextExtent(CString("Print")).cx);
    CRect keep(0, 0, 1000, 0);
    canvas.DC().DrawText(CString("&Print"), &keep, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(keep.Width(), canvas.DC().GetTextExtent(CString("&Print")).cx);
    CRect amp(0, 0, 1000, 0);
    canvas.DC().DrawText(CString("A && B"), &amp, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(amp.Width(), canvas.DC().GetTextExtent(CString("A & B")).cx);

    // The underline: a row of text colour under the "P", one pixel below the baseline.
    canvas.DC().SetBkMode(TRANSPARENT);
    CRect r(10, 5, 190, 35);
    canvas.DC().DrawText(CString("&Print"), &r, DT_SINGLELINE);
    TEXTMETRIC tm{};
    canvas.DC().GetTextMetrics(&tm);
    const int pWidth = canvas.DC().GetTextExtent(CString("P")).cx;
    // Ink is expected in each column of the letter's advance, from 10 up to 10 + pWidth exclusive,
    // which a glyph alone would not give below the baseline.
    for (int x = 10; x < 10 + pWidth; ++x)
        EXPECT_EQ(canvas.At(x, 5 + tm.tmAscent + 1), kText) << x;
}

TEST(CDCTextTest, EndEllipsisFitsTheRectangle)
{
    CTextCanvas canvas(200, 40);
    canvas.DC().SetBkMode(TRANSPARENT);
    const int full = canvas.DC().GetTextExtent(CString("Right ascension of the Moon")).cx;
    // The rectangle has half the needed width, and DT_NOCLIP below turns clipping off. Only a text
    // that was really shortened can therefore stay left of the edge.
    CRect r(0, 0, full / 2, 20);
    canvas.DC().DrawText(CString("Right ascension of the Moon"), &r,
                         DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP | DT_END_ELLIPSIS);
    const CRect drawn = canvas.ChangedBox(kBack);
    EXPECT_LE(drawn.right, full / 2);
    EXPECT_GT(drawn.Width(), 0);
}

// The text is much wider than the 20 pixels offered. Without DT_NOCLIP both the glyphs and their
// opaque cell must be cut at the rectangle's sides.
TEST(CDCTextTest, DrawTextClipsToItsRectangle)
{
    CTextCanvas canvas(200, 40);
    CRect r(10, 5, 30, 25);
    canvas.DC().DrawText(CString("Saturn and Jupiter"), &r, DT_SINGLELINE);
    const CRect drawn = canvas.ChangedBox(kBack);
    EXPECT_GE(drawn.left, 10);
    EXPECT_LE(drawn.right, 30);
}
