/*
 * Loads small language files through LaInit and checks what the lookup functions then return. The
 * calls share one current language and one list of languages inside the runtime, so each test
 * starts with its own LaInit, and a later LaInit or LaOnLangSelCmdRange changes what the following
 * lookups give. English texts are the keys: a lookup that finds no translation hands the key back.
 * The fixture clears the locale variables first, so the machine's own language cannot decide a
 * result.
 */
#include "platform/l10n/LaRuntime.h"
#include "tests/common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// A language file of the test's own in a temporary folder; the environment is restored after.
class LaRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/kp_la_XXXXXX";
        m_dir = mkdtemp(pattern);
        m_file = m_dir + "/test.la";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // LaInit reads it. Moon has no French line on purpose.
        std::ofstream(m_file) << "language en 0x0409 English\n"
                                 "language de 0x0407 Deutsch\n"
                                 "language fr 0x040C Français\n"
                                 "en: Sun\nde: Sonne\nfr: Soleil\n"
                                 "en: Moon\nde: Mond\n";
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "KP_PROGRAM_DATA"}) {
            const char* value = std::getenv(name);
            // The value is copied before unsetenv, which may invalidate the pointer from getenv.
            // An empty optional records "was not set", which differs from set to an empty text.
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::filesystem::remove_all(m_dir);
    }

    std::string m_dir;
    std::string m_file;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

} // namespace

TEST_F(LaRuntimeTest, TranslatesIntoTheChosenLanguage)
{
    // The start-up form with the two string loaders.
    const auto loader = [](UINT, CString&) { return TRUE; };
    // The plus turns the captureless lambda into a plain function pointer.
    ASSERT_TRUE(LaInit(m_file.c_str(), "KOVRAP", 0x0407, 0, 0, +loader, nullptr));
    EXPECT_EQ(LaGetCurrentLang(), 0x0407);
    EXPECT_EQ(LaGetStr("Sun"), "Sonne");
    EXPECT_EQ(LaGetStr("Unknown key stays itself"), "Unknown key stays itself");
    EXPECT_EQ(LaGetStr(nullptr), "");

    ASSERT_EQ(LaGetLangCount(), 3);
    EXPECT_EQ(LaGetLang(2), 0x040C);
    EXPECT_EQ(LaGetLangName(1, 0), "Deutsch");
    // Indexes run from 0 to 2 here, so 3 is the first one past the end and yields 0; a negative
    // index yields an empty name.
    EXPECT_EQ(LaGetLang(3), 0);
    EXPECT_EQ(LaGetLangName(-1), "");

    // The argument is an index into the list, not a language number: 2 picks the third line,
    // 0x040C.
    LaOnLangSelCmdRange(2);
    EXPECT_EQ(LaGetCurrentLang(), 0x040C);
    EXPECT_EQ(LaGetStr("Sun"), "Soleil");
    EXPECT_EQ(LaGetStr("Moon"), "Moon"); // no French line: English
    // Index 30 lies outside the list of three and leaves French chosen.
    LaOnLangSelCmdRange(30);
    EXPECT_EQ(LaGetCurrentLang(), 0x040C);
    LaOnLangSelCmdRange(0);
    EXPECT_EQ(LaGetStr("Sun"), "Sun");
}

TEST_F(LaRuntimeTest, StringTableTextsAreTranslatedPieceByPiece)
{
    ASSERT_TRUE(LaInit(m_file.c_str(), "KOVRAP", 0x0407));
    struct Row {
        const char* name;
        const char* text;
        const char* expected;
    };
    const Row rows[] = {
        {"prompt and tip", "Sun\nMoon", "Sonne\nMond"},
        {"one piece", "Moon", "Mond"},
        {"empty pieces stay", "Sun\n\nMoon\n", "Sonne\n\nMond\n"},
        {"a piece the file lacks stays English", "Sun and Moon\nSun", "Sun and Moon\nSonne"},
        {"the whole text is no key", "Sun Moon", "Sun Moon"},
        {"empty", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The text is split at each line feed, and every piece is looked up alone: "Sun\n\nMoon\n"
        // has the pieces Sun, empty, Moon and empty, and the line feeds stay where they were.
        EXPECT_EQ(LaGetResStr(row.text), row.expected);
    }
    EXPECT_EQ(LaGetResStr(nullptr), "");
    LaOnLangSelCmdRange(0);
    EXPECT_EQ(LaGetResStr("Sun\nMoon"), "Sun\nMoon");
}

TEST_F(LaRuntimeTest, LanguageZeroOrUnknownFollowsTheEnvironment)
{
    setenv("LANG", "de_DE.UTF-8", 1);
    ASSERT_TRUE(LaInit(m_file.c_str(), "KOVRAP", 0));
    EXPECT_EQ(LaGetCurrentLang(), 0x0407);
    // LANG still says German here; LC_ALL goes before it, and "C" leads to English.
    setenv("LC_ALL", "C", 1);
    ASSERT_TRUE(LaInit(m_file.c_str(), "KOVRAP", 0x0411)); // Japanese is not in the file
    EXPECT_EQ(LaGetCurrentLang(), 0x0409);
}

TEST_F(LaRuntimeTest, BareNamesComeFromTheProgramDataFolder)
{
    setenv("KP_PROGRAM_DATA", m_dir.c_str(), 1);
    ASSERT_TRUE(LaInit("test.la", "KOVRAP", 0x0407));
    EXPECT_EQ(LaGetStr("Moon"), "Mond");
}

TEST_F(LaRuntimeTest, MissingFileLeavesKeysAndNoList)
{
    // The call reports failure, yet the requested 0x0407 still becomes the current language, only
    // without a list or translations.
    EXPECT_FALSE(LaInit((m_dir + "/missing.la").c_str(), "KOVRAP", 0x0407));
    EXPECT_EQ(LaGetLangCount(), 0);
    EXPECT_EQ(LaGetStr("Sun"), "Sun");
    EXPECT_EQ(LaGetCurrentLang(), 0x0407);
    // Choosing from an empty list must do no harm. The next call has neither file nor language,
    // and with the locale variables cleared it ends at English.
    LaOnLangSelCmdRange(0);
    EXPECT_FALSE(LaInit(nullptr, nullptr, 0));
    EXPECT_EQ(LaGetCurrentLang(), 0x0409);
}

TEST_F(LaRuntimeTest, ShippedFileSpeaksGerman)
{
    ASSERT_TRUE(LaInit(KpTestSourcePath("res/lang/kovraplanetarium.la").c_str(), "KOVRAP", 0x0407));
    EXPECT_EQ(LaGetStr("Moon"), "Mond");
    EXPECT_EQ(LaGetStr("Spiral Galaxy"), "Spiralgalaxie");
    EXPECT_EQ(LaGetResStr("Shows the geocentric view\nGeocentric"), "Zeigt die geozentrische Ansicht\nGeozentrisch");
    EXPECT_EQ(LaGetResStr("Ready"), "Bereit");
    EXPECT_EQ(LaGetLangName(LaGetLangCount() - 1), "Deutsch");
}
