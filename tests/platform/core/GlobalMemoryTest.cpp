/*
 * Checks MulDiv rounding, the handle-based memory blocks and the stream built on such a block. A
 * block is allocated, locked to get its address, unlocked and freed by handle; a stream can take
 * over the freeing when its last reference goes.
 */
#include "platform/core/GlobalMemory.h"
#include "platform/core/HGlobalStream.h"
#include "platform/core/MulDiv.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

TEST(GlobalMemory, MulDivRoundsToNearestAndReportsOverflow)
{
    struct Case {
        const char* name;
        int a, b, c;
        int expected;
    };
    // 13 * 96 / 2540 is about 0.49 and gives 0, while 14 * 96 / 2540 is about 0.53 and gives 1.
    // Exact halves go away from zero, so -2.5 becomes -3. A zero divisor or a result too large for
    // an int gives -1.
    const Case cases[] = {
        {"one inch of HIMETRIC", 2540, 96, 2540, 96},
        {"just under rounds up", 2539, 96, 2540, 96},
        {"under half a pixel", 13, 96, 2540, 0},
        {"half a pixel rounds up", 2540 / 192 + 1, 96, 2540, 1},
        {"pixels to HIMETRIC", 101, 2540, 96, 2672},
        {"negative half away from zero", -5, 1, 2, -3},
        {"negative divisor", 5, 1, -2, -3},
        {"big product fits 64 bits", 1000000, 1000000, 1000000, 1000000},
        {"division by zero", 1, 1, 0, -1},
        {"result too big", INT_MAX, 2, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected);
    }
    // Also keeps MulDiv usable in constant expressions.
    static_assert(MulDiv(101, 2540, 96) == 2672);
}

TEST(GlobalMemory, BlocksLockUnlockAndFreeByHandle)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 16u);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[15], 0);
    std::memcpy(p, "abc", 3);
    EXPECT_EQ(GlobalLock(h), p); // a block never moves
    // Locks are counted. Two were taken, so the first unlock returns true because one remains, and
    // the second returns false as the count reaches 0.
    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h)); // not locked any more
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalLock(h), nullptr); // a freed handle is refused, not followed
    // GlobalFree returns null on success and hands the handle back on failure.
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, SIZE_MAX / 2), nullptr);
}

TEST(GlobalMemory, StreamReadsSeeksAndFreesItsBlock)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 5);
    std::memcpy(GlobalLock(h), "hello", 5);
    GlobalUnlock(h);
    IStream* s = nullptr;
    // TRUE passes ownership of the block to the stream.
    ASSERT_EQ(CreateStreamOnHGlobal(h, TRUE, &s), S_OK);
    char buf[8] = {};
    ULONG read = 0;
    EXPECT_EQ(s->Read(buf, 3, &read), S_OK);
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(std::string(buf, 3), "hel");
    EXPECT_EQ(s->Read(buf, 8, &read), S_FALSE); // short read at the end
    EXPECT_EQ(read, 2u);
    ULONGLONG pos = 0;
    // Four back from the end of five bytes is position 1.
    EXPECT_EQ(s->Seek(-4, STREAM_SEEK_END, &pos), S_OK);
    EXPECT_EQ(pos, 1u);
    EXPECT_EQ(s->Seek(-2, STREAM_SEEK_SET, nullptr), E_INVALIDARG);
    IStream* again = nullptr;
    ASSERT_EQ(s->QueryInterface(IID_IStream, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(s->Release(), 1u);
    EXPECT_EQ(GlobalSize(h), 5u); // one reference still holds the block
    EXPECT_EQ(again->Release(), 0u);
    EXPECT_EQ(GlobalSize(h), 0u); // freed with the stream

    HGLOBAL kept = GlobalAlloc(GMEM_MOVEABLE, 1);
    ASSERT_EQ(CreateStreamOnHGlobal(kept, FALSE, &s), S_OK);
    s->Release();
    EXPECT_EQ(GlobalSize(kept), 1u);
    EXPECT_EQ(GlobalFree(kept), nullptr);
    // The block is already freed, so the call refuses its handle and also sets the output pointer
    // to null.
    EXPECT_EQ(CreateStreamOnHGlobal(kept, TRUE, &s), E_INVALIDARG);
    EXPECT_EQ(s, nullptr);
}
