// The texts a stopped print's mend and the in-place question show are in every language of the
// language file, each with the places for its names.

#include "app/CKovraPlanetariumApp.h"
#include "platform/l10n/CLanguageFile.h"
#include "platform/ui/CPrintDialogOutput.h"
#include "tests/common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts the places where part stands in text without overlap, since each search goes on behind
// the last match. The part must not be empty: the position would then never advance and the loop
// would not end.
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

} // namespace

TEST(KeptCopyTexts, EachIsInEveryLanguageWithItsPlaces)
{
    CLanguageFile file;
    ASSERT_TRUE(file.Load(KpTestSourcePath("res/lang/kovraplanetarium.la")));
    ASSERT_EQ(file.Languages().size(), 9u);
    // Setting the second flag on a copy gives the other wording of the warning. A default
    // COutputCheck yields a null pointer, which must not become a std::string key.
    COutputCheck lost;
    lost.m_bLosesOldOnFailure = true;
    COutputCheck lostInMemory = lost;
    lostInMemory.m_bCopiesInMemory = true;
    const std::vector<std::string> keys = {KeptCopyText(KpKeptWhy::Changed), KeptCopyText(KpKeptWhy::Unreachable),
                                           KeptCopyText(KpKeptWhy::CannotTell), InPlaceLossWarning(lost),
                                           InPlaceLossWarning(lostInMemory)};
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        for (std::size_t language = 1; language < file.Languages().size(); ++language) {
            SCOPED_TRACE(language);
            const std::string* pText = file.Translate(key, language);
            ASSERT_NE(pText, nullptr);
            // The key is itself a text with its places, so its own number of "%s" is the measure
            // for each translation.
            EXPECT_EQ(Count(*pText, "%s"), Count(key, "%s"));
        }
    }
    EXPECT_EQ(InPlaceLossWarning(COutputCheck{}), nullptr);
}
