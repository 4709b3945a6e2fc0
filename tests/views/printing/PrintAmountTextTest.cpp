// The print's boxes give sizes and times in the program's language, with the language's decimal
// mark, a number never parted from its unit by a wrapped line, and one period where a sentence ends
// with an abbreviated unit. Sizes follow one rule here and in the file dialog's list.

#include "views/printing/PrintAmountText.h"

#include "platform/ui/impl/CFolderListModel.h"

#include "platform/l10n/CLanguageFile.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/sys/DataPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// Formats sizes and durations under many languages and compares the texts byte by byte. The
// language set by LaInit is shared state, so each loop sets its row's language before it formats
// anything. The teardown sets 0x0409 again, so that a following test does not inherit the last
// row's language.
class PrintAmountTextTest : public ::testing::Test {
protected:
    void TearDown() override { LaInit(GetProgramDataPath("kovraplanetarium.la"), "", 0x0409); }
};

} // namespace

TEST_F(PrintAmountTextTest, SizesAndTimesReadInTheLanguageWithTheirUnitsHeldToTheirNumbers)
{
    using std::chrono::seconds;
    struct Row {
        const char* name;
        WORD wLangId;
        ULONGLONG nBytes;
        seconds time;
        const char* size; // "\u00A0" is the no-break space
        const char* duration;
    };
    // The rows fix the limits and the rounding: 59 s still reads in seconds, 90 s rounds up to 2
    // minutes, and 65 min 10 s drops its 10 s to give 1 h 5 min. A full two hours keeps its "0
    // min".
    const Row rows[] = {
        {"English, kB and s", 0x0409, 67'000, seconds(12), "67.0\u00A0kB", "12\u00A0s"},
        {"English, MB and min", 0x0409, 2'500'000, seconds(22 * 60), "2.5\u00A0MB", "22\u00A0min"},
        {"English, h and min", 0x0409, 1'000'000, seconds(65 * 60 + 10), "1.0\u00A0MB", "1\u00A0h\u00A05\u00A0min"},
        {"German, a decimal comma", 0x0407, 2'500'000, seconds(21 * 60), "2,5\u00A0MB", "21\u00A0min"},
        {"German, h and min", 0x0407, 12'000'000, seconds(2 * 3600), "12,0\u00A0MB", "2\u00A0h\u00A00\u00A0min"},
        {"French, Mo", 0x040C, 3'100'000, seconds(59), "3,1\u00A0Mo", "59\u00A0s"},
        {"Russian, МБ", 0x0419, 1'500'000, seconds(90), "1,5\u00A0МБ", "2\u00A0мин"},
        {"Czech, kB", 0x0405, 2048, seconds(3 * 3600 + 7 * 60), "2,0\u00A0kB", "3\u00A0h\u00A07\u00A0min"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Stops the whole test on failure, since the texts that follow would be compared in the
        // wrong language.
        ASSERT_TRUE(LaInit(GetProgramDataPath("kovraplanetarium.la"), "", row.wLangId));
        EXPECT_EQ(std::string(PrintSizeText(row.nBytes)), row.size);
        EXPECT_EQ(std::string(PrintDurationText(row.time)), row.duration);
    }
}

TEST_F(PrintAmountTextTest, ASentenceEndingInATimeEndsWithOnePeriodInEveryLanguage)
{
    // The close's box's sentences that end with a time; an abbreviation's own period would make two.
    const char* const sentences[] = {"About %s to go at this pace.", "It has received nothing for %s."};
    // One time for each form of the text: seconds, minutes, and hours with minutes.
    const std::chrono::seconds times[] = {std::chrono::seconds(12), std::chrono::seconds(21 * 60),
                                          std::chrono::seconds(3700)};
    // Read separately from LaInit just to list the languages, so one added to the data file is
    // tested without a change here.
    CLanguageFile file;
    ASSERT_TRUE(file.Load(GetProgramDataPath("kovraplanetarium.la").Str()));
    for (const LanguageInfo& language : file.Languages()) {
        SCOPED_TRACE(language.m_strTag);
        ASSERT_TRUE(LaInit(GetProgramDataPath("kovraplanetarium.la"), "", language.m_wLangId));
        for (const char* sentence : sentences)
            for (const auto time : times) {
                CString strText;
                // The translation keeps the %s, which needs a character pointer, hence the cast.
                // The temporary CString lives until the end of this statement, long enough for
                // Format to read it.
                strText.Format(LaGetStr(sentence), static_cast<LPCTSTR>(PrintDurationText(time)));
                EXPECT_EQ(std::string(strText).find(".."), std::string::npos) << strText;
            }
    }
}

TEST_F(PrintAmountTextTest, SizesAreInSiUnitsTrueToTheirNamesAndAlikeInTheFileDialogsList)
{
    struct Row {
        const char* name;
        WORD wLangId;
        ULONGLONG nBytes;
        const char* size;
    };
    // The edges of each unit: 999 is the last size in whole bytes. 999,950 / 1000 is 999.95, which
    // one decimal would show as 1000.0 kB, so it moves up to 1.0 MB. TB is the last unit, so
    // 12,345 of them stay TB.
    const Row rows[] = {
        {"nothing", 0x0409, 0, "0 B"},
        {"the most in bytes", 0x0409, 999, "999 B"},
        {"a kilobyte", 0x0409, 1000, "1.0 kB"},
        {"150,000 bytes", 0x0409, 150'000, "150.0 kB"},
        {"3,000,000 bytes", 0x0409, 3'000'000, "3.0 MB"},
        {"rounded up into the next unit", 0x0409, 999'950, "1.0 MB"},
        {"a large disk image", 0x0409, 4'700'000'000, "4.7 GB"},
        {"larger than any file", 0x0409, 12'345'000'000'000'000, "12345.0 TB"},
        {"Czech, a decimal comma", 0x0405, 150'000, "150,0 kB"},
        {"French, octets", 0x040C, 3'000'000, "3,0 Mo"},
        {"French, bytes", 0x040C, 999, "999 o"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(LaInit(GetProgramDataPath("kovraplanetarium.la"), "", row.wLangId));
        CString strPrinted = PrintSizeText(row.nBytes);
        // The print's text holds a no-break space where the list has a plain one; replacing it
        // lets one expected text serve both.
        strPrinted.Replace("\u00A0", " ");
        EXPECT_EQ(std::string(strPrinted), row.size) << row.nBytes << " bytes in the print's box";
        EXPECT_EQ(AfxFileSizeText(static_cast<qint64>(row.nBytes)).toStdString(), row.size)
            << row.nBytes << " bytes in the file dialog's list";
    }
}
