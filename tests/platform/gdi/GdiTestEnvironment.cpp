// Registers the program's fonts once the test main has made the application object.

#include "platform/gdi/CFont.h"

#include <gtest/gtest.h>

namespace {

class CFontEnvironment : public ::testing::Environment {
public:
    void SetUp() override { RegisterProgramFonts(); }
};

[[maybe_unused]] ::testing::Environment* const g_pFontEnvironment = ::testing::AddGlobalTestEnvironment(
    new CFontEnvironment);

} // namespace
