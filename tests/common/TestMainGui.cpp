#include "tests/common/CTestProgramFolder.h"
#include "tests/common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <clocale>
#include <cstdlib>

// GUI tests run headless unless the caller chose a platform.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    KpSetTestEnvironment();
    // Made before the toolkit starts and removed after it ends: it reads and writes there too.
    const CTestProgramFolder folder;
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
