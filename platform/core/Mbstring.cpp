#include "platform/core/Mbstring.h"

#include <cstring>

unsigned char* _mbsnbcpy(unsigned char* dest, const unsigned char* src, std::size_t count)
{
    if (!dest || !src)
        return dest;
    std::size_t n = 0;
    while (n < count && src[n] != 0)
        ++n;
    std::memcpy(dest, src, n);
    std::memset(dest + n, 0, count - n);
    if (n == count && n > 0) {
        // Step back over continuation bytes to the character's first byte and see whether all of
        // its bytes made it in.
        std::size_t start = n - 1;
        while (start > 0 && (src[start] & 0xC0) == 0x80)
            --start;
        const unsigned char lead = src[start];
        const std::size_t length = lead < 0x80             ? 1
                                   : (lead & 0xE0) == 0xC0 ? 2
                                   : (lead & 0xF0) == 0xE0 ? 3
                                   : (lead & 0xF8) == 0xF0 ? 4
                                                           : 1;
        if (start + length > n)
            std::memset(dest + start, 0, n - start);
    }
    return dest;
}
