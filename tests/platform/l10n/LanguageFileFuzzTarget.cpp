// The fuzz target of the language file parser: any bytes as a language file. Built as a libFuzzer
// program with KP_FUZZ=ON (clang); the test below runs a fixed set of mutations in every run.

#include "platform/l10n/CLanguageFile.h"

#include "tests/common/FuzzMutations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Every report names a line of the text; every language and key is usable.
bool CheckOne(const std::string& text)
{
    CLanguageFile file;
    file.Parse(text);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const LanguageFileError& e : file.Errors()) {
        if (e.m_nLine < 1 || e.m_nLine > lines || e.m_strMessage.empty())
            return false;
    }
    for (std::size_t i = 0; i < file.Languages().size(); ++i)
        file.Translate("Sun", i);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!CheckOne(std::string(reinterpret_cast<const char*>(data), size)))
        __builtin_trap();
    return 0;
}

TEST(CLanguageFile, SurvivesMutatedFiles)
{
    const std::string seed = "# file\nlanguage en 0x0409 English\nlanguage de 0x0407 Deutsch\n\n"
                             "en: Sun\nde: Sonne\nen: Two\\nlines\nde: Zwei\\tZeilen\n";
    ASSERT_TRUE(CheckOne(seed));
    const std::string alphabet = "language en de 0x: \\n#\n\r\t\xC3\xA4\xFF";
    ForEachMutation(seed, alphabet, 3000, [](const std::string& text, int round) {
        const bool survived = CheckOne(text);
        EXPECT_TRUE(survived) << "round " << round << ": " << testing::PrintToString(text);
        return survived;
    });
}
