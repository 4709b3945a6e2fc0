/*
 * Tests the parser of the translation file and the lookups on its result. A file first declares
 * its languages, then holds entries: a line tagged with the first language opens an entry and
 * gives its key, and the lines after it add translations. Parse returns false when it refuses a
 * line but keeps the good ones, and the refused lines are listed with their numbers. Lookups name
 * a language by its index in order of declaration, so a test finds or assumes that index before it
 * calls Translate.
 */
#include "platform/l10n/CLanguageFile.h"
#include "tests/common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <malloc.h>
#include <sys/stat.h>

namespace {

// English, German and French get the indices 0, 1 and 2 that the tests pass to Translate. The id
// without 0x is hexadecimal as well: 0407 must come out as 0x0407.
constexpr const char* kHeader = "language en 0x0409 English\nlanguage de 0407 Deutsch\nlanguage fr 0x040C Français\n";

} // namespace

TEST(CLanguageFile, GoodFile)
{
    // The byte order mark, the mixed line endings, the blank line and the comments must leave no
    // trace in keys or translations.
    const std::string text = std::string("\xEF\xBB\xBF# comment\r\n") + kHeader +
                             "\n"
                             "en: Sun\r\n"
                             "de: Sonne\n"
                             "  # a comment inside an entry\n"
                             "fr: Soleil\n"
                             "en: Two\\nlines and a \\\\ and: colon\n"
                             "de:  leading blank kept\n"
                             "en: Moon\n";
    CLanguageFile file;
    ASSERT_TRUE(file.Parse(text));
    ASSERT_EQ(file.Languages().size(), 3u);
    EXPECT_EQ(file.Languages()[1].m_wLangId, 0x0407);
    EXPECT_EQ(file.Languages()[2].m_strName, "Français");
    EXPECT_EQ(file.FindLanguage(0x040C), 2);
    EXPECT_EQ(file.FindTag("de"), 1);
    EXPECT_EQ(file.EntryCount(), 3u);
    EXPECT_EQ(*file.Translate("Sun", 1), "Sonne");
    // The comment between the German and French lines does not end the entry, so the French still
    // belongs to Sun.
    EXPECT_EQ(*file.Translate("Sun", 2), "Soleil");
    // Escapes are resolved before the key is stored, so it is looked up with a real line break and
    // one backslash. Only the first colon ends the tag, and only one blank after it is dropped.
    EXPECT_EQ(*file.Translate("Two\nlines and a \\ and: colon", 1), " leading blank kept");
    // Null means no translation, whether the entry lacks that language, the key is unknown or the
    // index (7 of 3 languages) is out of range.
    EXPECT_EQ(file.Translate("Moon", 1), nullptr);
    EXPECT_EQ(file.Translate("Unknown key", 1), nullptr);
    EXPECT_EQ(file.Translate("Sun", 7), nullptr);
}

TEST(CLanguageFile, MalformedLinesAreReportedAndSkipped)
{
    struct Case {
        const char* name;
        const char* body;
        int line; // within the body; the header has three lines
    };
    const Case cases[] = {
        {"no colon", "en: Sun\nde Sonne\n", 2},
        {"unknown tag", "en: Sun\nit: Sole\n", 2},
        {"upper-case tag", "en: Sun\nDE: Sonne\n", 2},
        {"translation before any key", "de: Sonne\n", 1},
        {"bad escape", "en: Sun\nde: Son\\qne\n", 2},
        {"trailing backslash", "en: Sun\\\n", 1},
        {"empty key", "en:\n", 1},
        {"empty translation", "en: Sun\nde:\n", 2},
        {"duplicate key", "en: Sun\nde: Sonne\nen: Sun\nde: Sonnenschein\n", 3},
        {"second translation", "en: Sun\nde: Sonne\nde: Sonnenschein\n", 3},
        {"language after entries", "en: Sun\nlanguage it 0x0410 Italiano\n", 2},
        {"invalid UTF-8", "en: Sun\nde: So\xFFne\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLanguageFile file;
        EXPECT_FALSE(file.Parse(std::string(kHeader) + c.body));
        ASSERT_EQ(file.Errors().size(), 1u);
        EXPECT_EQ(file.Errors()[0].m_nLine, 3 + c.line);
        EXPECT_FALSE(file.Errors()[0].m_strMessage.empty());
    }
    // What is good around a bad line is kept.
    CLanguageFile file;
    EXPECT_FALSE(file.Parse(std::string(kHeader) + "en: Sun\nde: Son\\qne\nfr: Soleil\nen: Moon\nde: Mond\n"));
    // Only the German line with the bad escape is lost; its entry stays open and takes the French
    // line that follows.
    EXPECT_EQ(file.Translate("Sun", 1), nullptr);
    EXPECT_EQ(*file.Translate("Sun", 2), "Soleil");
    EXPECT_EQ(*file.Translate("Moon", 1), "Mond");
    // The rejected duplicate's own lines raise no further reports, and the first entry holds.
    EXPECT_FALSE(file.Parse(std::string(kHeader) + "en: Sun\nde: Sonne\nen: Sun\nde: Sonnenschein\nfr: Soleil\n"));
    // Parse starts afresh each time: the report from the text before is gone, or there would be
    // two.
    EXPECT_EQ(file.Errors().size(), 1u);
    EXPECT_EQ(*file.Translate("Sun", 1), "Sonne");
}

TEST(CLanguageFile, BadLanguageDeclarations)
{
    // In order: missing fields, an id that is not hexadecimal, one that needs more than 16 bits, a
    // zero id, an upper-case tag, then an id and a tag that are already taken.
    const char* bad[] = {
        "language\n",
        "language en\n",
        "language en 0x0409\n",
        "language en 0xZZ English\n",
        "language en 0x10000 English\n",
        "language en 0 English\n",
        "language EN 0x0409 English\n",
        "language en 0x0409 English\nlanguage de 0x0409 Deutsch\n",
        "language en 0x0409 English\nlanguage en 0x0407 Deutsch\n",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        CLanguageFile file;
        EXPECT_FALSE(file.Parse(text));
        EXPECT_FALSE(file.Errors().empty());
    }
    CLanguageFile empty;
    // An empty text is no error; it just declares nothing.
    EXPECT_TRUE(empty.Parse(""));
    EXPECT_TRUE(empty.Languages().empty());
    EXPECT_FALSE(empty.Load("/no/such/file.la"));
    EXPECT_FALSE(empty.IsLoaded());
}

TEST(CLanguageFile, AnUnreadablePathIsAFailedLoadThatNeverWaits)
{
    // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
    char pattern[] = "/tmp/kp_lang_XXXXXX";
    const std::string root = mkdtemp(pattern);
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // plain open would hang the test.
    ASSERT_EQ(::mkfifo((root + "/fifo.la").c_str(), 0600), 0);
    std::filesystem::create_directory(root + "/folder.la");
    // Opens without trouble, but reading from its start fails because nothing is mapped at address
    // 0: an error that comes only after a good open.
    std::filesystem::create_symlink("/proc/self/mem", root + "/read-error.la");
    for (const std::string& path :
         {root + "/missing.la", root + "/fifo.la", root + "/folder.la", root + "/read-error.la"}) {
        SCOPED_TRACE(path);
        CLanguageFile file;
        // Fills the object first, so that the empty language list below shows a failed Load
        // dropping earlier content too.
        ASSERT_TRUE(file.Parse(kHeader));
        EXPECT_FALSE(file.Load(path));
        EXPECT_FALSE(file.IsLoaded());
        EXPECT_TRUE(file.Languages().empty());
        ASSERT_EQ(file.Errors().size(), 1u);
        EXPECT_EQ(file.Errors()[0].m_strMessage.rfind("cannot read the file: ", 0), 0u)
            << file.Errors()[0].m_strMessage;
    }
    std::filesystem::remove_all(root);
}

TEST(CLanguageFile, ShippedFileIsCleanAndComplete)
{
    CLanguageFile file;
    EXPECT_TRUE(file.Load(KpTestSourcePath("res/lang/kovraplanetarium.la")));
    for (const LanguageFileError& e : file.Errors())
        ADD_FAILURE() << "line " << e.m_nLine << ": " << e.m_strMessage;
    ASSERT_GE(file.Languages().size(), 2u);
    EXPECT_EQ(file.Languages()[0].m_wLangId, 0x0409);
    const int german = file.FindLanguage(0x0407);
    // Index 0 is the language whose text serves as the key, so German has to come after it.
    ASSERT_GT(german, 0);
    const char* keys[] = {"Sun",
                          "Moon",
                          "Tarus",
                          "Capicorn",
                          "Globular Cluster",
                          "Sagittarius - the  Archer",
                          "Ursa Major - the Big Bear",
                          "You should restart this application in order to change the language"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        EXPECT_NE(file.Translate(key, german), nullptr);
    }
}

TEST(CLanguageFile, HostileFileIsBoundedInTimeAndMemory)
{
    // 10,000 languages and 8,000 keys, each key with a translation into a language past the menu's
    // range and one within it: once a slot per language and key, seconds and gigabytes.
    std::string text;
    // The decimal digits are read as hexadecimal, which still keeps the ids distinct: l0 gets
    // 0x1000 and l30 gets 0x1030. From l9000 on they would exceed 16 bits, but those lie far
    // beyond the languages that are taken.
    for (int i = 0; i < 10000; ++i)
        text += "language l" + std::to_string(i) + " 0x" + std::to_string(1000 + i) + " L" + std::to_string(i) + "\n";
    for (int k = 0; k < 8000; ++k)
        text += "l0: k" + std::to_string(k) + "\nl9999: x\nl30: y\n";
    text += "l9999: \\q\n"; // a bad line past the refused languages still counts as refused

    const std::size_t heapBefore = mallinfo2().uordblks;
    const auto t0 = std::chrono::steady_clock::now();
    CLanguageFile file;
    EXPECT_FALSE(file.Parse(text));
    const auto took = std::chrono::steady_clock::now() - t0;
    const std::size_t heapAfter = mallinfo2().uordblks;

    EXPECT_LT(took, std::chrono::seconds(2));
    // Taking the minimum keeps the unsigned difference from wrapping round should the heap have
    // shrunk.
    EXPECT_LT(heapAfter - std::min(heapAfter, heapBefore), 8 * text.size()); // about 300 KB of text
    ASSERT_EQ(file.Languages().size(), CLanguageFile::kMaxLanguages);
    // One report stands for all the refused languages and the lines that use them; a report for
    // each would bring thousands.
    ASSERT_EQ(file.Errors().size(), 1u);
    EXPECT_EQ(file.Errors()[0].m_nLine, 32);
    EXPECT_EQ(file.EntryCount(), 8000u);
    ASSERT_NE(file.Translate("k7999", 30), nullptr);
    EXPECT_EQ(*file.Translate("k7999", 30), "y");
    // Index 29 has no translation, and the lookup must not give out that of its neighbour 30.
    EXPECT_EQ(file.Translate("k7999", 29), nullptr);
}

TEST(CLanguageFile, ReportsAreBounded)
{
    std::string text = kHeader;
    for (int i = 0; i < 1000; ++i)
        text += "no colon here\n";
    CLanguageFile file;
    EXPECT_FALSE(file.Parse(text));
    // One entry more than the limit: the list ends with a last report after kMaxErrors ordinary
    // ones.
    ASSERT_EQ(file.Errors().size(), CLanguageFile::kMaxErrors + 1);
    EXPECT_EQ(file.Errors().back().m_nLine, static_cast<int>(CLanguageFile::kMaxErrors) + 4);
}
