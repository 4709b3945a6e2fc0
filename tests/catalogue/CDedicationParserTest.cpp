/*
 * Fixes how dedication records are cut out of a text, including the results for malformed input,
 * where the parser still reports a record instead of dropping it. A helper gathers what the
 * parser's callback receives, and tables of cases compare those lists, the star number conversion
 * and the cut at the first zero byte.
 */
#include "catalogue/CDedicationParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Record = std::tuple<std::int64_t, std::string, std::string>;

// Copies the name and body views into strings, so the records stay valid whatever the views
// pointed to.
std::vector<Record> ParseAll(std::string_view text)
{
    std::vector<Record> records;
    CDedicationParser::Parse(text, [&](std::int64_t nStar, std::string_view name, std::string_view body) {
        records.emplace_back(nStar, std::string(name), std::string(body));
    });
    return records;
}

} // namespace

TEST(CDedicationParser, RecordsAndTheirQuirks)
{
    struct Case {
        const char* pszName;
        std::string text;
        std::vector<Record> expected;
    };
    // In "|***|" the first two stars close one record and the third opens the next. The parser
    // neither merges nor filters: star 7 is reported twice, in order, and -1 is passed on, so
    // range checks and overriding are left to the caller.
    const Case cases[] = {
        {"well formed", "*|x|12|Anna|Hello there|**", {{12, "Anna", "Hello there"}}},
        {"two records in order", "*|x|7|A|a|***|x|7|B|b|**", {{7, "A", "a"}, {7, "B", "b"}}},
        {"empty name and text", "*|x|9|||**", {{9, "", ""}}},
        {"blanks and trailing non-digits", "*|x|  42abc|N|T|**", {{42, "N", "T"}}},
        {"sign", "*|x|+8|N|T|***|x|-1|N|T|**", {{8, "N", "T"}, {-1, "N", "T"}}},
        {"no digits", "*|x|abc|N|T|**", {{0, "N", "T"}}},
        {"empty star number", "*|x||N|T|**", {{0, "N", "T"}}},
        {"opening bar is the closing bar", "*|**", {{0, "", ""}}},
        // The first separator search starts at the body's second character.
        {"empty leading field", "*||12|Anna|Hello|**", {{0, "Hello", ""}}},
        // A failed search starts again at the body's first character.
        {"leading field and number only", "*|lead|12|**", {{12, "", "lead"}}},
        // "*" and the separator after it form an opening marker.
        {"name ending in a star", "*|lead|12|Ann*|Hello|**", {{0, "Hello", ""}}},
        {"closing without opening", "abc|5|N|T|**", {{5, "N", "T"}}},
        {"text around records", "hello\r\n*|a|3|N|T|**\r\nworld *|b|4|M|U|** bye", {{3, "N", "T"}, {4, "M", "U"}}},
        {"closing marker cut at the end", "*|a|3|N|T|*", {}},
        {"nothing", "", {}},
        {"lone markers", "|**", {{0, "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(ParseAll(c.text), c.expected) << c.text;
    }
}

TEST(CDedicationParser, StarNumbers)
{
    struct Case {
        const char* pszField;
        std::int64_t nExpected;
    };
    // Values are held to plus or minus 2147483648. The upper limit is one above the largest 32-bit
    // int, so the result must stay 64 bits wide: narrowed to int, it could turn negative.
    const Case cases[] = {{"0", 0},
                          {"11042", 11042},
                          {" \t 17x", 17},
                          {"-1", -1},
                          {"+", 0},
                          {"", 0},
                          {"x12", 0},
                          {"2147483647", 2147483647},
                          {"2147483648", 2147483648LL},
                          {"99999999999999999999999", 2147483648LL},
                          {"-99999999999999999999", -2147483648LL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszField);
        EXPECT_EQ(CDedicationParser::ParseStarNumber(c.pszField), c.nExpected);
    }
}

TEST(CDedicationParser, RecordTextEndsAtTheFirstZeroByte)
{
    using namespace std::string_view_literals;
    // The sv suffix keeps the whole literal, zero bytes included; converted from a plain pointer,
    // the view would already end at the first zero.
    EXPECT_EQ(CDedicationParser::RecordText("ab\0cd\0"sv), "ab");
    EXPECT_EQ(CDedicationParser::RecordText("abcd"sv), "abcd");
    EXPECT_EQ(CDedicationParser::RecordText("\0abc"sv), "");
}
