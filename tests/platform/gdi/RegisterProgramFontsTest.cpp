#include "GdiTestSupport.h"

#include "platform/gdi/CFont.h"
#include "tests/common/TestEnvironment.h"

#include <QFont>
#include <QFontInfo>
#include <QRawFont>
#include <QString>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// Every character the shipped translations use (the text after "tag:" of each non-comment line).
std::set<char32_t> TranslationCharacters()
{
    std::ifstream in(KpTestSourcePath("res/lang/kovraplanetarium.la"), std::ios::binary);
    std::set<char32_t> chars;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        if (line.empty() || line[0] == '#' || colon == std::string::npos)
            continue;
        for (const char32_t c : QString::fromUtf8(line.substr(colon + 1)).toStdU32String())
            if (c > U' ')
                chars.insert(c);
    }
    return chars;
}

} // namespace

// The faces the program draws with (the Windows names map to these families) must show every
// letter of every language: Cyrillic, and the Czech, Croatian, French and Portuguese diacritics.
TEST(RegisterProgramFontsTest, EveryFaceShowsEveryTranslatedCharacter)
{
    ASSERT_TRUE(RegisterProgramFonts());
    const std::set<char32_t> chars = TranslationCharacters();
    ASSERT_TRUE(chars.count(U'Ж') && chars.count(U'ř') && chars.count(U'č') && chars.count(U'ç') && chars.count(U'ã'));

    const char* families[] = {"Liberation Sans", "Liberation Serif", "Tahoma", "MS Sans Serif"};
    for (const char* family : families) {
        SCOPED_TRACE(family);
        QFont font(QString::fromLatin1(family));
        font.setPixelSize(13);
        ASSERT_EQ(QFontInfo(font).family(), QString::fromLatin1(family)) << "the face is not installed";
        const QRawFont raw = QRawFont::fromFont(font);
        std::string missing;
        for (const char32_t c : chars)
            if (!raw.supportsCharacter(c))
                missing += QString::fromUcs4(&c, 1).toStdString();
        EXPECT_EQ(missing, "");
    }
}
