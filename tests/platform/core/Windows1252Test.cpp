/*
 * Checks which byte sequences count as valid UTF-8, and that text converted from Windows-1252
 * passes the same test.
 */
#include "platform/core/Windows1252.h"

#include <gtest/gtest.h>

#include <string>

TEST(Windows1252, IsValidUtf8)
{
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    // The refused rows cover stray and missing continuation bytes, encodings longer than needed,
    // surrogates and values above the Unicode limit. The embedded zero needs an explicit length,
    // as a plain literal would end there.
    const Case cases[] = {
        {"empty", "", true},
        {"ASCII", "Saturn", true},
        {"two-byte letter", "M\xC3\xBCnchen", true},
        {"euro sign", "\xE2\x82\xAC", true},
        {"four-byte character", "\xF0\x9F\x8C\x99", true},
        {"embedded zero", std::string("a\0b", 3), true},
        {"Windows-1252 byte", "M\xFCnchen", false},
        {"stray continuation", "\x80", false},
        {"cut at the end", "\xC3", false},
        {"cut in the middle", "\xE2\x82x", false},
        {"overlong two bytes", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"invalid lead byte", "\xFF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidUtf8(c.text), c.valid);
    }
    // Every conversion from the code page gives valid UTF-8.
    std::string all;
    // Starts at 1, so the zero byte is left out of this round.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_TRUE(IsValidUtf8(Windows1252ToUtf8(all)));
}
