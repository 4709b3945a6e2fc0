/*
 * Feeds whole chunked bodies to the decoder and checks its state, the stored bytes and how much
 * input it used.
 */
#include "online/CChunkedDecoder.h"

#include <gtest/gtest.h>

#include <string>

TEST(CChunkedDecoder, StoresNothingBeyondItsCapacity)
{
    std::string dest;
    // The first chunk fills 4 of 6 bytes; the second would need 9, so none of it is stored.
    const std::string wire = "4\r\nabcd\r\n5\r\nefghi\r\n0\r\n\r\n";
    CChunkedDecoder decoder(dest, 6);
    decoder.Feed(wire.data(), wire.size());
    EXPECT_EQ(decoder.GetState(), CChunkedDecoder::Failed);
    EXPECT_EQ(decoder.GetCount(), 4u);
    EXPECT_EQ(dest, "abcd");
}

TEST(CChunkedDecoder, LeavesTheBytesAfterTheLastChunk)
{
    std::string dest;
    const std::string wire = "3\r\nabc\r\n000\r\ntrailer";
    CChunkedDecoder decoder(dest, 8);
    const std::size_t used = decoder.Feed(wire.data(), wire.size());
    EXPECT_EQ(decoder.GetState(), CChunkedDecoder::Done);
    EXPECT_EQ(wire.substr(used), "trailer");
    EXPECT_EQ(dest, "abc");
}

TEST(CChunkedDecoder, RefusesAnEndlessSizeLine)
{
    std::string dest;
    // The size 1 is valid, but the extension behind it never ends.
    const std::string wire = "1;" + std::string(2000, 'e');
    CChunkedDecoder decoder(dest, 8);
    decoder.Feed(wire.data(), wire.size());
    EXPECT_EQ(decoder.GetState(), CChunkedDecoder::Failed);
}
