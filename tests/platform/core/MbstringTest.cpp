/*
 * Checks that _mbsnbcpy writes exactly the requested number of bytes, fills the rest with zeros
 * and replaces a character that would be cut in half by zeros.
 */
#include "platform/core/Mbstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(Mbstring, CopiesAtMostCountBytesWithoutSplittingACharacter)
{
    struct Case {
        const char* name;
        const char* src;
        std::size_t count;
        std::string expected; // the count bytes written, then the untouched guard
    };
    const Case cases[] = {
        {"shorter source is zero-filled", "ab", 5, std::string("ab\0\0\0#", 6)},
        {"exactly count: no terminator", "abcde", 5, "abcde#"},
        {"longer source is cut", "abcdefg", 3, "abc#"},
        {"two-byte letter whole", "a\xC3\xA4", 3, "a\xC3\xA4#"},
        {"two-byte letter cut", "ab\xC3\xA4", 3, std::string("ab\0#", 4)},
        {"three-byte sign cut after two", "a\xE2\x82\xAC", 3, std::string("a\0\0#", 4)},
        {"zero count", "abc", 0, "#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char buf[16];
        // The guard fill shows a write past the count, since the comparison below takes in one
        // byte more. It also shows that no terminator is added when the source fills the count.
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(_mbsnbcpy(buf, reinterpret_cast<const unsigned char*>(c.src), c.count), buf);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), c.count + 1), c.expected);
    }
}
