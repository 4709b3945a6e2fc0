/*
 * Checks that strings registered under a number come back through both loaders, cut to the
 * caller's buffer and put into the current language. The registered text and the language outlast
 * a single call, so each test registers its strings before loading them.
 */
#include "platform/ui/StringTable.h"

#include "platform/l10n/LaRuntime.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <fstream>
#include <string>

TEST(StringTable, LoadStringAFillsTheCallersBuffer)
{
    AfxRegisterString(9401, "Planets");
    char buf[8];
    // The filler means the closing zero must come from the call: seven letters and the zero fill
    // all eight bytes.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(LoadStringA(nullptr, 9401, buf, 8), 7);
    EXPECT_STREQ(buf, "Planets");
    EXPECT_EQ(LoadStringA(nullptr, 9401, buf, 4), 3);
    EXPECT_STREQ(buf, "Pla");
    // No string is registered here as 9499, so the "Pla" left by the previous call must be
    // cleared.
    EXPECT_EQ(LoadStringA(nullptr, 9499, buf, 8), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(LoadStringA(nullptr, 9401, buf, 0), 0);
}

TEST(StringTable, LoadsComeInTheCurrentLanguage)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("strings.la").toStdString();
    std::ofstream(path) << "language en 0x0409 English\nlanguage ru 0x0419 Русский\n"
                           "en: Shows the sky \nru: Показывает небо \n"
                           "en: Planets\nru: Планеты\n"
                           "en: Ready\nru: Готово\n";
    // Each line is looked up separately, and the space before the break belongs to the file's
    // entry too.
    AfxRegisterString(9402, "Shows the sky \nPlanets");
    AfxRegisterString(9403, "Ready");
    AfxRegisterString(9404, "Not in the file\nPlanets");
    ASSERT_TRUE(LaInit(path.c_str(), "", 0x0419));
    struct Row {
        const char* name;
        UINT nID;
        const char* expected;
    };
    const Row rows[] = {
        {"prompt and tip each", 9402, "Показывает небо \nПланеты"},
        {"idle text", 9403, "Готово"},
        {"a prompt the file lacks stays English", 9404, "Not in the file\nПланеты"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CString text;
        ASSERT_TRUE(AfxLoadString(row.nID, text));
        EXPECT_EQ(text, row.expected);
        char buf[64];
        // Lengths count UTF-8 bytes, not letters: "Готово" gives 12, and the longest row, 45,
        // fits.
        EXPECT_EQ(LoadStringA(nullptr, row.nID, buf, sizeof buf), static_cast<int>(std::strlen(row.expected)));
        EXPECT_STREQ(buf, row.expected);
    }
    // Seven bytes hold three Cyrillic letters and half of the fourth: the half is left out.
    char buf[8];
    EXPECT_EQ(LoadStringA(nullptr, 9403, buf, 8), 6);
    EXPECT_STREQ(buf, "Гот");

    // The same registration now loads in English, so translation happens at loading.
    LaInit(path.c_str(), "", 0x0409);
    CString text;
    AfxLoadString(9403, text);
    EXPECT_EQ(text, "Ready");
}
