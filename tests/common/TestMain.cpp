/*
 * Runs the GoogleTest tests in the C locale, within a temporary folder that outlives them.
 */
#include "tests/common/CTestProgramFolder.h"
#include "tests/common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C");
    KpSetTestEnvironment();
    const CTestProgramFolder folder;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
