#include <gtest/gtest.h>

#include "astro/CCoordTransform.h"

TEST(CCoordTransform, NormalizeDegreesReducesByWholeTurns) { EXPECT_EQ(CCoordTransform::NormalizeDegrees(370), 10); }
