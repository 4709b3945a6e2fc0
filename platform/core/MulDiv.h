#pragma once

/// MulDiv: a * b / c through a 64-bit product, rounded to the nearest integer (halves away from
/// zero); -1 when c is 0 or the result does not fit an int.

#include <climits>
#include <cstdint>

constexpr int MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(nNumber) * nNumerator;
    const std::int64_t d = nDenominator;
    const bool negative = (product < 0) != (d < 0);
    const std::int64_t p = product < 0 ? -product : product;
    const std::int64_t q = d < 0 ? -d : d;
    const std::int64_t rounded = (p + q / 2) / q;
    const std::int64_t result = negative ? -rounded : rounded;
    return result > INT_MAX || result < INT_MIN ? -1 : static_cast<int>(result);
}
