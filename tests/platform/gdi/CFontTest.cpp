/*
 * Creates fonts from LOGFONT descriptions, selects them into the context of a small memory canvas
 * and compares the metrics and text extents that come back with fixed pixel numbers. The tests
 * that measure share one pattern: a table of cases, a fresh canvas and font for each row, and the
 * old font selected back before the row ends. The last test needs no context, because it reads the
 * description back from the font itself. The expected numbers hold only while the registered faces
 * stay the same.
 */
#include "GdiTestSupport.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The zeroed structure leaves the other fields at their defaults and, since at most LF_FACESIZE -
// 1 bytes are copied, also ends a longer face name with a null.
LOGFONT MakeLogFont(const char* face, int height, int weight = FW_NORMAL)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

} // namespace

TEST(CFontTest, ProgramFontsAreRegistered) { EXPECT_TRUE(RegisterProgramFonts()); }

TEST(CFontTest, PositiveHeightIsTheCellNegativeTheCharacter)
{
    struct Case {
        const char* face;
        int height;
    };
    const Case cases[] = {{"Arial", 16},  {"Arial", 17},         {"", 13},
                          {"Tahoma", 11}, {"MS Sans Serif", 13}, {"Times New Roman", 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
        CMemoryCanvas canvas(10, 10);
        CFont cell;
        LOGFONT lf = MakeLogFont(c.face, c.height);
        ASSERT_TRUE(cell.CreateFontIndirect(&lf));
        // The canvas outlives the fonts declared after it, so the previous font is kept here and
        // selected back at the end of the round.
        CFont* pOld = canvas.DC().SelectObject(&cell);
        TEXTMETRIC tm{};
        ASSERT_TRUE(canvas.DC().GetTextMetrics(&tm));
        EXPECT_EQ(tm.tmHeight, c.height);
        EXPECT_EQ(canvas.DC().GetTextExtent("Ag", 2).cy, c.height);

        CFont character;
        // Only the sign changes, so both fonts ask for the same face and the same number of
        // pixels.
        lf.lfHeight = -c.height;
        character.CreateFontIndirect(&lf);
        // The font returned here is the cell font; pOld already holds the one to restore.
        canvas.DC().SelectObject(&character);
        canvas.DC().GetTextMetrics(&tm);
        EXPECT_GE(tm.tmHeight, c.height);
        // The character height is the cell without its internal leading. For "MS Sans Serif" at
        // -13 the cell is 16 and the leading 3, which gives 13 again.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, c.height);
        canvas.DC().SelectObject(pOld);
    }
}

TEST(CFontTest, RasterFaceComesInItsFixedSizes)
{
    // "MS Sans Serif" has cells of 13, 16 and 20 pixels (8, 10 and 12 points); a height picks the
    // largest size that does not exceed it, the smallest when all do.
    struct Case {
        const char* name;
        int height;
        int cell;
        int internalLeading;
    };
    // Negative heights are compared with cell less leading, that is 11, 13 and 16; positive ones
    // with the cells 13, 16 and 20. So -15 takes the 13 pixel character in its 16 cell, while 15
    // takes the 13 cell because 16 would exceed it.
    const Case cases[] = {
        {"8 pt: character 11", -11, 13, 2},       {"10 pt: character 13", -13, 16, 3},
        {"11 pt takes 10 pt", -15, 16, 3},        {"12 pt: character 16", -16, 20, 4},
        {"below all: the smallest", -8, 13, 2},   {"cell 16", 16, 16, 3},
        {"cell 15 takes the 13 cell", 15, 13, 2}, {"beyond all: the largest", -30, 20, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoryCanvas canvas(10, 10);
        CFont font;
        LOGFONT lf = MakeLogFont("MS Sans Serif", c.height);
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        CFont* pOld = canvas.DC().SelectObject(&font);
        TEXTMETRIC tm{};
        ASSERT_TRUE(canvas.DC().GetTextMetrics(&tm));
        EXPECT_EQ(tm.tmHeight, c.cell);
        EXPECT_EQ(tm.tmInternalLeading, c.internalLeading);
        EXPECT_EQ(canvas.DC().GetTextExtent("Ag", 2).cy, c.cell);
        canvas.DC().SelectObject(pOld);
    }
}

TEST(CFontTest, MeasuresComeFromTheRegisteredFaces)
{
    // Pinned widths: the same on every machine with the install script's font packages.
    struct Case {
        const char* face;
        int height;
        const char* text;
        int width;
    };
    const Case cases[] = {
        {"Arial", 16, "Moon phase  N", 95},  {"", 16, "Right ascension", 101},     {"Tahoma", 13, "Horizontal", 48},
        {"MS Sans Serif", 13, "Cancel", 33}, {"Times New Roman", 20, "Kovra", 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        CMemoryCanvas canvas(10, 10);
        CFont font;
        LOGFONT lf = MakeLogFont(c.face, c.height);
        font.CreateFontIndirect(&lf);
        CFont* pOld = canvas.DC().SelectObject(&font);
        const CSize size = canvas.DC().GetTextExtent(c.text);
        // The trace carries only the face, so the text is added to the failure message.
        EXPECT_EQ(size.cx, c.width) << c.text;
        canvas.DC().SelectObject(pOld);
    }
}

TEST(CFontTest, GetLogFontGivesBackTheDescription)
{
    CFont font;
    ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, FW_BOLD, TRUE, FALSE, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma"));
    LOGFONT lf{};
    EXPECT_EQ(font.GetLogFont(&lf), static_cast<int>(sizeof(LOGFONT)));
    // The height comes back as it was asked for, sign included, not as the cell it resolves to.
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_STREQ(lf.lfFaceName, "Tahoma");
}
