/*
 * Checks CString formatting, searching, editing and raw buffer access, and its conversion between
 * UTF-8 and Windows-1252. Lengths and positions count bytes, while case mapping and reversal work
 * on whole UTF-8 characters. Out-of-range positions and counts are clamped or answered with -1, an
 * empty string or a zero character. Editing calls change the string in place and return a count or
 * the new length.
 */
#include "platform/core/CString.h"

#include "platform/core/Windows1252.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

TEST(CString, FormatUsesPrintfSemanticsAndAcceptsStrings)
{
    CString name("Sirius");
    CString s;
    // The CString goes into the argument list as it is, without a cast to a character pointer.
    s.Format("%s %0.4f %5d|%-3s|%c%%", name, 12.5, 42, "ab", 'x');
    EXPECT_STREQ(s, "Sirius 12.5000    42|ab |x%");
    s.AppendFormat(" location%d", 3);
    EXPECT_STREQ(s, "Sirius 12.5000    42|ab |x% location3");
}

TEST(CString, FormatIgnoresTheProcessNumericLocale)
{
    // A locale with a decimal comma, when the machine has one; the C locale result must not change.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"};
    // Takes the first locale the machine accepts. With none installed the locale stays as it was
    // and the check still holds.
    for (const char* loc : candidates) {
        if (std::setlocale(LC_NUMERIC, loc))
            break;
    }
    CString s;
    s.Format("%0.4f", -7.25);
    // The locale belongs to the whole process, so it is put back before the result is checked.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_STREQ(s, "-7.2500");
}

TEST(CString, SubstringsClampLikeTheFramework)
{
    const CString s("Andromeda");
    EXPECT_STREQ(s.Left(3), "And");
    EXPECT_STREQ(s.Left(50), "Andromeda");
    // A negative count acts as 0, and a count beyond the end acts as the full length.
    EXPECT_STREQ(s.Left(-1), "");
    EXPECT_STREQ(s.Right(4), "meda");
    EXPECT_STREQ(s.Right(99), "Andromeda");
    EXPECT_STREQ(s.Mid(4), "omeda");
    EXPECT_STREQ(s.Mid(4, 2), "om");
    EXPECT_STREQ(s.Mid(20, 2), "");
    EXPECT_STREQ(s.Mid(7, 10), "da");
}

TEST(CString, SearchReturnsBytePositionsOrMinusOne)
{
    const CString s("9 Alp CMa");
    EXPECT_EQ(s.Find(' '), 1);
    EXPECT_EQ(s.Find(' ', 2), 5);
    EXPECT_EQ(s.Find("CMa"), 6);
    EXPECT_EQ(s.Find("xyz"), -1);
    EXPECT_EQ(s.Find('A', 100), -1);
    EXPECT_EQ(s.ReverseFind(' '), 5);
    EXPECT_EQ(s.ReverseFind('#'), -1);
    // Finds the earliest character from the set, whatever the order of the set: C at 6 comes
    // before M at 7.
    EXPECT_EQ(s.FindOneOf("MC"), 6);
    EXPECT_STREQ(s.SpanIncluding("0123456789"), "9");
    EXPECT_STREQ(s.SpanExcluding("C"), "9 Alp ");
}

TEST(CString, EditingOperations)
{
    CString s("a,b,,c");
    // The result counts replacements, not characters: 3 commas become 6 semicolons, which the next
    // call then counts singly.
    EXPECT_EQ(s.Replace(",", ";;"), 3);
    EXPECT_STREQ(s, "a;;b;;;;c");
    EXPECT_EQ(s.Replace(';', '-'), 6);
    EXPECT_EQ(s.Remove('-'), 6);
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(s.Insert(1, "XY"), 5);
    // A position past the end appends. Insert and Delete both return the new length.
    EXPECT_EQ(s.Insert(99, '!'), 6);
    EXPECT_STREQ(s, "aXYbc!");
    EXPECT_EQ(s.Delete(1, 2), 4);
    // The string is "abc!" here, so a count of 10 from position 3 is cut to the one character
    // left.
    EXPECT_EQ(s.Delete(3, 10), 3);
    EXPECT_STREQ(s, "abc");

    CString t("  \t padded \r\n");
    // Trimming works in place, so copies keep t unchanged for the next check.
    EXPECT_STREQ(CString(t).TrimLeft(), "padded \r\n");
    EXPECT_STREQ(CString(t).TrimRight(), "  \t padded");
    EXPECT_STREQ(t.Trim(), "padded");
    EXPECT_STREQ(CString("xxaxx").Trim('x'), "a");
    EXPECT_STREQ(CString("   ").Trim(), "");
}

TEST(CString, CaseMappingCoversLatinLetters)
{
    CString s("Größe ÄÖÜ abc");
    s.MakeUpper();
    // The sharp s has no single-letter capital in this mapping and stays as it is.
    EXPECT_STREQ(s, "GRÖßE ÄÖÜ ABC");
    s.MakeLower();
    EXPECT_STREQ(s, "größe äöü abc");
    EXPECT_EQ(CString("ÄRGER").CompareNoCase("ärger"), 0);
    EXPECT_LT(CString("abc").Compare("abd"), 0);
    EXPECT_GT(CString("b").Compare("a"), 0);
    // Reversal must keep the two bytes of the umlaut in order, or the result would be broken
    // UTF-8.
    EXPECT_STREQ(CString("aÖb").MakeReverse(), "bÖa");
}

TEST(CString, ComparisonAndConcatenation)
{
    CString a("Mars");
    EXPECT_TRUE(a == "Mars");
    EXPECT_TRUE("Mars" == a);
    EXPECT_TRUE(a != CString("Venus"));
    EXPECT_TRUE(a < CString("Venus"));
    EXPECT_TRUE(a < "Venus");
    CString b = a + " and " + CString("Venus") + '!';
    EXPECT_STREQ(b, "Mars and Venus!");
    b += 'x';
    b += CString("y");
    b += "z";
    EXPECT_EQ(b.GetLength(), 18);
    EXPECT_EQ(b[0], 'M');
    EXPECT_EQ(b.GetAt(99), '\0');
    b.SetAt(0, 'm');
    EXPECT_EQ(b.Left(4), "mars");
    b.Empty();
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
}

TEST(CString, BufferAccess)
{
    CString s;
    char* p = s.GetBuffer(16);
    std::strcpy(p, "hello");
    // Without an argument the length is taken from the terminator strcpy wrote.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 5);
    // The length is fixed at 3 and the old text kept, so changing the first letter gives "Hel".
    p = s.GetBufferSetLength(3);
    p[0] = 'H';
    EXPECT_STREQ(s, "Hel");
    s.GetBuffer(10);
    s.ReleaseBuffer(2);
    EXPECT_STREQ(s, "He");
}

TEST(CString, TokenizeSkipsEmptyFields)
{
    const CString s(",a,,b c,");
    // The position carries the state between calls and turns to -1 once no token is left. Comma
    // and space are both separators, and a run of them counts as one.
    int pos = 0;
    EXPECT_STREQ(s.Tokenize(", ", pos), "a");
    EXPECT_STREQ(s.Tokenize(", ", pos), "b");
    EXPECT_STREQ(s.Tokenize(", ", pos), "c");
    EXPECT_STREQ(s.Tokenize(", ", pos), "");
    EXPECT_EQ(pos, -1);
}

TEST(CString, Windows1252RoundTrip)
{
    // Degree sign, umlauts, euro sign and a curly quote from the 0x80..0x9F block.
    const std::string bytes = "\xB0 \xE4\xF6\xFC\xDF \x80 \x93";
    const CString text = CString::FromWindows1252(bytes);
    EXPECT_STREQ(text, "° äöüß € “");
    EXPECT_EQ(text.ToWindows1252(), bytes);

    // Every byte survives the trip, including the unassigned ones.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);

    // A character without a place in the code page becomes one question mark, and so does each
    // byte of a broken sequence.
    EXPECT_EQ(Utf8ToWindows1252("Ω"), "?");
    EXPECT_EQ(Utf8ToWindows1252("a\xC3"), "a?");
    EXPECT_EQ(Utf8ToWindows1252("\xE2\x82"), "??");
}
