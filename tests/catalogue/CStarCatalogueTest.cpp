#include "catalogue/CStarCatalogue.h"

#include <gtest/gtest.h>

#include <memory>

TEST(CStarCatalogue, Smoke)
{
    auto cat = std::make_unique<CStarCatalogue>();
    cat->InitCatalogue();
    EXPECT_EQ(cat->m_nStars, 11043);
}
